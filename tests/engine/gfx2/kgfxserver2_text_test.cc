#include "gfx2/kgfxserver2.h"
#include "gfxtestkit.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

const char* const Warning =
    "kGfxServer2::BreakLines(): found a part in the text that don't fit into one line. "
    "Please insert a new line manual!\n"
    "                             Text: '";

class kBreakLinesTest : public kGfxFixture
{
protected:
    void SetUp() override
    {
        kGfxFixture::SetUp();
        gfx->SetFont(MakeFont());
        kernel.log.Mute();
    }

    /// The text broken for a rectangle as wide as chars characters and a half.
    std::string Break(const char* text, int chars)
    {
        const float width = (chars + 0.5f) * kTestGfxServer::CharWidth;
        kString out;
        gfx->BreakLines(text, vector4(0.2f, 0.1f, 0.2f + width, 0.9f), out);
        return out.Get();
    }

    int Warnings() const
    {
        const std::string& log = kernel.log.GetText();
        int n = 0;
        for (size_t at = log.find(Warning); std::string::npos != at; at = log.find(Warning, at + 1)) {
            n++;
        }
        return n;
    }
};

typedef kBreakLinesTest kBreakLinesDeathTest;

TEST_F(kBreakLinesTest, BreaksAtTheLastBlankThatFits)
{
    const struct
    {
        const char* text;
        int chars;
        const char* broken;
    } cases[] = {
        { "aa bb cc", 5, "aa bb\ncc" },
        { "aa bb cc", 8, "aa bb cc" },
        { "aa bb cc", 7, "aa bb\ncc" },
        { "a b c d e f g", 3, "a b\nc d\ne f\ng" },
        { "one two three four", 9, "one two\nthree\nfour" },
        // A leading blank is part of the first line, not a place to break.
        { " aa bb cc", 6, " aa bb\ncc" },
        { "aa bb ", 6, "aa bb " },
        { "aa bb  cc", 6, "aa bb \ncc" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.broken, Break(c.text, c.chars)) << c.text << " in " << c.chars;
    }
    EXPECT_EQ(0, Warnings());
}

TEST_F(kBreakLinesTest, ALeadingBlankBreaksLikeTheTextWithout)
{
    EXPECT_EQ("aa bb\ncc", Break("aa bb cc", 6));
    EXPECT_EQ(" aa bb\ncc", Break(" aa bb cc", 6));
}

TEST_F(kBreakLinesTest, AWordTooWideStaysWholeWithAWarning)
{
    EXPECT_EQ("abcdefgh", Break("abcdefgh", 5));
    EXPECT_EQ(1, Warnings());
    EXPECT_TRUE(kernel.log.Contains("Text: 'abcdefgh'\n"));

    // The word gets a line of its own; the words after it fill lines again.
    kernel.log.Clear();
    EXPECT_EQ("abcdefghij\nbb cc\ndd", Break("abcdefghij bb cc dd", 6));
    EXPECT_EQ(1, Warnings());
    kernel.log.Clear();
    EXPECT_EQ("aa\nabcdefghij\nbb", Break("aa abcdefghij bb", 6));
    EXPECT_EQ(1, Warnings());
    kernel.log.Clear();
    EXPECT_EQ("aa bb\nabcdefghij", Break("aa bb abcdefghij", 6));
    EXPECT_EQ(1, Warnings());
    // The warning shows the text as broken so far.
    EXPECT_TRUE(kernel.log.Contains("Text: 'aa bb\nabcdefghij'\n"));
}

TEST_F(kBreakLinesTest, MeasuresThroughTheDevice)
{
    gfx->measured.clear();
    Break("aa bb cc", 5);
    // Every measurement is a prefix of the line being filled.
    ASSERT_FALSE(gfx->measured.empty());
    EXPECT_EQ("aa", gfx->measured.front());
    EXPECT_EQ("cc", gfx->measured.back());
}

TEST_F(kBreakLinesDeathTest, NeedsATextAndALoadedFont)
{
    kString out;
    EXPECT_DEATH(gfx->BreakLines("", vector4(0.0f, 0.0f, 1.0f, 1.0f), out), "IsEmpty");
    gfx->GetFont()->Unload();
    EXPECT_DEATH(gfx->BreakLines("a b", vector4(0.0f, 0.0f, 1.0f, 1.0f), out), "IsValid");
    gfx->SetFont(nullptr);
    EXPECT_DEATH(gfx->BreakLines("a b", vector4(0.0f, 0.0f, 1.0f, 1.0f), out), "");
}

} // namespace
