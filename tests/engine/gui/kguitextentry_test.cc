/*
 * Tests a text entry and its address subclass by feeding key and character events through the
 * fixture's input queue. The entry's command stores its text in the script variable ::committed,
 * so Committed returns what was last committed, or an empty string when nothing has been. Tests
 * cover activation and commit by Return, by a click elsewhere and by hiding, the editing keys,
 * upper-case and password drawing with the cursor cell, script commands, and character filtering.
 */
#include "guitestkit.h"
#include "gui/keditline.h"
#include "gui/kguiipaddressentry.h"
#include "gui/kguitextentry.h"
#include "input/kinputevent.h"

#include <string>

namespace
{

const int KeyBack = 4;
const int KeyReturn = 6;
const int KeyEnd = 16;
const int KeyHome = 17;
const int KeyLeft = 18;
const int KeyInsert = 26;
const int KeyDelete = 27;

class kGuiTextEntryTest : public kGuiWidgetFixture
{
protected:
    kGuiTextEntryTest()
    {
        this->entry = Add<kGuiTextEntry>("kguitextentry", "entry",
                                         rectangle(0.1f, 0.1f, 0.5f, 0.2f));
        // The leading dot makes .gettext refer to the entry itself, so each commit copies the
        // entry's text into ::committed.
        this->entry->SetCommand("set ::committed [.gettext]");
        kGuiSetBrushesForTest(this->entry);
        this->entry->SetCursorBrush("textcursor");
        this->entry->SetAlignment(kGuiTextLabel::Left);
    }

    static void kGuiSetBrushesForTest(kGuiWidget* w)
    {
        w->SetDefaultBrush("textentry_n");
        w->SetPressedBrush("textentry_p");
        w->SetHighlightBrush("textentry_h");
    }

    void Type(const std::string& chars)
    {
        for (char c : chars) {
            // Casting to uchar keeps bytes above 127 from turning into negative codes.
            PushKey(kInputEvent::Char, uchar(c));
        }
    }

    void Key(int code)
    {
        PushKey(kInputEvent::KeyDown, code);
    }

    std::string Committed()
    {
        // When no commit has happened, the else branch answers with an empty string, so
        // Committed() never fails on a missing variable.
        return Run("if {[info exists ::committed]} {set ::committed} else {set x {}}");
    }

    kGuiTextEntry* entry = nullptr;
};

} // namespace

TEST_F(kGuiTextEntryTest, ClickActivatesAReturnOfTheSameFrameIsNotTakenTheNextCommits)
{
    Press(0.2f, 0.15f);
    EXPECT_TRUE(entry->IsActive());
    // Activating by a click puts the cursor at the end of the line.
    EXPECT_EQ(entry->GetLineEditor()->GetLength(), entry->GetLineEditor()->GetCursorPos());
    Type("hi");
    Key(KeyReturn);
    // A Return in the same frame as the activating click is not taken; after gui->Render() ends
    // that frame, the next Return commits, deactivates and sends one Action event.
    Trigger();
    EXPECT_TRUE(entry->IsActive());
    EXPECT_EQ("", Committed());
    gui->Render();
    Key(KeyReturn);
    Trigger();
    EXPECT_FALSE(entry->IsActive());
    EXPECT_EQ("hi", Committed());
    EXPECT_EQ(std::vector<std::string>{ "entry" }, listener->Of(kGuiEvent::Action));
    // Inactive, it takes neither characters nor keys.
    Type("x");
    Key(KeyBack);
    Trigger();
    // The text keeps "hi" because neither the typed x nor the Back key reached the inactive entry.
    EXPECT_STREQ("hi", entry->GetText());
}

TEST_F(kGuiTextEntryTest, AClickElsewhereAndHidingCommitAndAnEmptyLineGetsTheEmptyText)
{
    Run(std::string(entry->GetFullName().Get()) + ".setemptytext NONAME");
    entry->SetActive(true);
    // A click outside the entry commits an empty line as the empty text set just before.
    Click(0.8f, 0.8f);
    EXPECT_FALSE(entry->IsActive());
    EXPECT_EQ("NONAME", Committed());

    entry->SetText("abc");
    entry->SetActive(true);
    // Hiding the window commits the entry too, which makes two Action events in this test.
    window->Hide();
    EXPECT_FALSE(entry->IsActive());
    EXPECT_EQ("abc", Committed());
    EXPECT_EQ(2u, listener->Of(kGuiEvent::Action).size());
}

TEST_F(kGuiTextEntryTest, EditingKeysMoveTheCursorAndChangeTheLine)
{
    entry->SetText("abcd");
    entry->SetActive(true);
    gui->Render();
    Key(KeyBack);        // abc|
    Key(KeyHome);        // |abc
    Key(KeyDelete);      // |bc
    Key(KeyEnd);
    Key(KeyLeft);        // b|c
    Type("X");           // bX|c
    Key(KeyInsert);
    Type("YZ");          // bXYZ|
    Trigger();
    EXPECT_STREQ("bXYZ", entry->GetText());
    EXPECT_EQ(4, entry->GetLineEditor()->GetCursorPos());
    // The entry does not handle key code 40 and reports that with false.
    EXPECT_FALSE(entry->OnKeyDown(40));
    // In file name mode the characters '/' and '.' are dropped, so only q is appended.
    entry->SetFileNameMode(true);
    Type("/.q");
    Trigger();
    EXPECT_STREQ("bXYZq", entry->GetText());
}

TEST_F(kGuiTextEntryTest, ShowsUpperCaseOrMaskedTextWithTheCursorCellAfterTheTextBeforeIt)
{
    // The text is drawn upper-cased, byte by byte as the expected string shows, left aligned and
    // vertically centred.
    entry->SetText("ab\xe4z");
    RenderOnly();
    ASSERT_EQ(1u, gfx->texts.size());
    EXPECT_EQ("AB\xc4Z", gfx->texts[0].text);
    EXPECT_EQ(uint(kGfxServer2::Left | kGfxServer2::VCenter), gfx->texts[0].flags);
    // While inactive only the background quad is drawn.
    EXPECT_EQ(1u, gfx->quads.size()) << "no cursor while inactive";

    entry->SetPasswordMode(true);
    entry->SetActive(true);
    // After CursorLeft the cursor stands on the last of the four characters, index 3.
    entry->GetLineEditor()->CursorLeft();
    RenderOnly();
    ASSERT_EQ(1u, gfx->texts.size());
    EXPECT_EQ("####", gfx->texts[0].text);
    ASSERT_EQ(2u, gfx->quads.size());
    // The text rectangle is the entry less its border (0.005, 0); the cell
    // covers the fourth character, one extent high, centred vertically.
    const float w = kRecordingGfxServer::CharWidth;
    const float h = kRecordingGfxServer::LineHeight;
    // 0.105 is the entry's left edge 0.1 plus the 0.005 border, and 0.15 is the middle of the
    // entry's height from 0.1 to 0.2.
    ExpectRectNear(rectangle(0.105f + 3 * w, 0.15f - h / 2, 0.105f + 4 * w, 0.15f + h / 2),
                   gfx->quads[1].rect, "cursor");
    // At the end of the text the cell has the width of a blank.
    entry->GetLineEditor()->CursorEnd();
    RenderOnly();
    EXPECT_NEAR(w, gfx->quads[1].rect.Width(), 1e-6f);
}

TEST_F(kGuiTextEntryTest, CommandsSetTheEntryAndAMaximumBelowOneIsRefused)
{
    const std::string e = entry->GetFullName().Get();
    // Defaults: the cursor brush set in the constructor, a maximum length of 48, and inactive.
    EXPECT_EQ("textcursor 48 false", Run("list [" + e + ".getcursorbrush] [" + e + ".getmaxlength] ["
                                     + e + ".getactive]"));
    Run(e + ".setmaxlength 4\n" + e + ".setactive true\n" + e + ".settext toolong");
    // A maximum length of 4 leaves three characters of "toolong".
    EXPECT_STREQ("too", entry->GetText());
    EXPECT_EQ("4 true", Run("list [" + e + ".getmaxlength] [" + e + ".getactive]"));
    Run(e + ".setmaxlength 0");
    EXPECT_TRUE(kernel.log.Contains("setmaxlength: invalid length 0"));
    EXPECT_EQ(4, entry->GetMaxLength());
    Run(e + ".setemptytext {}\n" + e + ".setcursorbrush {}");
    // An empty cursor brush reads back as ":null:".
    EXPECT_EQ(":null:", Run(e + ".getcursorbrush"));
}

TEST_F(kGuiTextEntryTest, AddressEntryTakesOnlyDigitsAndDots)
{
    kGuiIpAddressEntry* ip = Add<kGuiIpAddressEntry>("kguiipaddressentry", "ip",
                                                     rectangle(0.1f, 0.3f, 0.5f, 0.4f));
    ip->SetFileNameMode(true);
    ip->SetActive(true);
    // The address entry keeps only digits and dots, so "1a2.3 /4" becomes "12.34", and its dot
    // survives file name mode.
    Type("1a2.3 /4");
    Trigger();
    EXPECT_STREQ("12.34", ip->GetText());
}
