// The on-screen message window: what show builds, the message pictures,
// the text and the per-frame visibility, on the recording graphics server
// with the generated game skin.
#include "game/ui/rsonscreengui.h"
#include "content/kgameartlist.h"
#include "gui/kguiformlayout.h"
#include "gui/kguilabel.h"
#include "gui/kguitextlabel.h"

#include "rsuitestkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

using UI::RsOnScreenGui;

namespace
{

class RsOnScreenGuiTest : public RsUiFixture
{
protected:
    RsOnScreenGuiTest() :
        window(Open<RsOnScreenGui>("rsonscreengui"))
    {
    }

    /// The centre of a widget's rectangle.
    static vector2 Centre(const kGuiWidget* w)
    {
        const rectangle& r = w->GetRect();
        // The midpoint of the two corners: a rectangle from x 0.4 to 0.6 and y 0.25 to 0.35 gives
        // (0.5, 0.3).
        return vector2((r.v0.x + r.v1.x) * 0.5f, (r.v0.y + r.v1.y) * 0.5f);
    }

    // Set once per test, because gtest builds a new fixture for each test. It may be null if
    // opening fails, which the first test asserts against before using it.
    RsOnScreenGui* window;
};

// Each message is paired with the brush GetImageBrush must return. Several messages share a brush,
// such as "Turbo Boost" and "Item1" with rsspeedup. The last four rows cover an unknown item
// number, a lower-case spelling, the empty string and a null pointer, and all four fall back to
// rsbonuspoints.
const struct
{
    const char* message;
    const char* brush;
} Messages[] = {
    { "Knife Weapon", "ingameknife" },  { "Rock Weapon", "ingamestone" },
    { "Tankstelle", "rsfuelkan" },      { "Game Over", "rsgameover" },
    { "Cloudlord", "rscloudlord" },     { "GetReady", "rsgetready" },
    { "LevelComplete", "rslevelcom" },  { "Bonus Time", "rsbonustime" },
    { "Extra Power", "rspowershot" },   { "Turbo Boost", "rsspeedup" },
    { "Bonus Points", "rsbonuspoints" }, { "Item0", "rsrepairkit" },
    { "Item1", "rsspeedup" },           { "Item2", "rsslowmo" },
    { "Item3", "rsbonuspoints" },       { "Item4", "rsbonuspoints" },
    { "Item5", "rsbonuspoints" },       { "Item6", "rsmultishot" },
    { "Item7", "rsrapidfire" },         { "Item8", "rspowershot" },
    { "Item9", "rslightmg" },           { "Item10", "rslightmg" },
    { "Item11", "rsheavymg" },          { "Item12", "rsrocket" },
    { "Item13", "rsdabomb" },           { "Item14", "rsrefuel" },
    { "Extralife", "rsextralife" },     { "TimeIsRunning", "rstimerunning" },
    { "OutOfTime", "rsoutoftime" },     { "HurryUp", "rshurryup" },
    // Anything else: the bonus-points picture.
    { "Item15", "rsbonuspoints" },      { "item0", "rsbonuspoints" },
    { "", "rsbonuspoints" },            { nullptr, "rsbonuspoints" },
};

/// The line's outline: copies of it in all eight directions, in the dark
/// of the message pictures' lettering outline.
const size_t OutlineCopies = 8;
// Compared with exact equality against each drawn copy's colour, so it must match the window's
// outline colour to the last bit.
const vector4 OutlineColour(0x2A / 255.0f, 0x1A / 255.0f, 0x08 / 255.0f, 1.0f);

} // namespace

// Checks what a freshly shown window holds before any message arrives.
TEST_F(RsOnScreenGuiTest, ShowBuildsAHiddenPictureAndTheTestText)
{
    ASSERT_NE(nullptr, window);
    // No chrome at all, so the player cannot move, resize or close the message.
    EXPECT_FALSE(window->IsMovable() || window->IsResizable() || window->HasCloseButton()
                 || window->HasTitleBar());
    EXPECT_TRUE(window->IsModal());
    EXPECT_STREQ("black_alpha", window->GetDefaultBrush());
    // Zero fades make a message appear and vanish on the frame it is set.
    EXPECT_EQ(0.0, window->GetFadeInTime());
    EXPECT_EQ(0.0, window->GetFadeOutTime());
    // The window spans the whole screen in normalised units, so its children's centres read
    // directly as screen fractions.
    ExpectRectNear(rectangle(0, 0, 1, 1), window->GetRect(), "window");

    kGuiLabel* image = window->GetImageLabel();
    ASSERT_NE(nullptr, image);
    EXPECT_STREQ("ImageLabel", image->GetName());
    EXPECT_EQ(window->GetFormLayout(), image->GetParent());
    EXPECT_STREQ("rsgetready", image->GetDefaultBrush());
    EXPECT_TRUE(image->IsBackground());
    EXPECT_FALSE(image->IsShown());
    // The picture label is pinned to the screen-space size of the "rscloudlord" brush, with min
    // equal to max, while its brush is "rsgetready".
    const vector2 size = gui->ComputeScreenSpaceBrushSize("rscloudlord");
    EXPECT_EQ(size, image->GetMinSize());
    EXPECT_EQ(size, image->GetMaxSize());
    // Above the middle of the screen, where the plane starts.
    const vector2 c = Centre(image);
    EXPECT_NEAR(0.5f, c.x, 1e-5f);
    // Horizontally centred, at 30% down the screen.
    EXPECT_NEAR(0.3f, c.y, 1e-5f);

    kGuiTextLabel* text = window->GetTextLabel();
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("PointsTextLabel", text->GetName());
    EXPECT_EQ("Test", TextOf(text));
    EXPECT_STREQ("FontRsIngame32", text->GetFont());
    EXPECT_EQ(kGuiTextLabel::Left, text->GetAlignment());
    EXPECT_EQ(vector4(1, 0, 0, 1), text->GetColor());
    EXPECT_FALSE(text->GetClipping());
    EXPECT_TRUE(text->IsShown());
    // The text's size with its border at both sides, below the picture.
    const vector2 border(2.0f * text->GetBorder().x, 0.0f);
    EXPECT_EQ(text->GetTextExtent() + border, text->GetMinSize());
    EXPECT_NEAR(0.5f, Centre(text).x, 1e-5f);
    // Below the picture's centre at 0.3, still horizontally centred.
    EXPECT_NEAR(0.41f, Centre(text).y, 1e-5f);

    // Drawn: the text (over its outline) only, until the rules hide it.
    Step(true);
    // One frame records eight outline copies and then the red line, so the line is the last
    // record.
    ASSERT_EQ(1u + OutlineCopies, gfx->texts.size());
    EXPECT_EQ("Test", gfx->texts.back().text);
}

TEST_F(RsOnScreenGuiTest, ImageBrushTableWithItsDefault)
{
    for (const auto& m : Messages) {
        // A null message is streamed as "null", since writing a null char pointer into a stream is
        // undefined.
        EXPECT_STREQ(m.brush, RsOnScreenGui::GetImageBrush(m.message))
            << (m.message ? m.message : "null");
        // The expected brush must also exist in the generated art list, or the picture would draw
        // nothing.
        EXPECT_NE(nullptr, kFindArtBrush(m.brush)) << m.brush;
    }
    EXPECT_NE(nullptr, kFindArtBrush("black_alpha"));
    EXPECT_NE(nullptr, kFindArtFont("FontRsIngame32"));
}

TEST_F(RsOnScreenGuiTest, SetImageTakesTheBrushAndItsSizeCentred)
{
    kGuiLabel* image = window->GetImageLabel();
    // A named message, an item number and an unknown message that takes the default brush.
    for (const char* message : { "Tankstelle", "Item13", "no such message" }) {
        SCOPED_TRACE(message);
        window->SetImage(message);
        const char* brush = RsOnScreenGui::GetImageBrush(message);
        EXPECT_STREQ(brush, image->GetDefaultBrush());
        const vector2 size = gui->ComputeScreenSpaceBrushSize(brush);
        EXPECT_EQ(size, image->GetMinSize());
        EXPECT_EQ(size, image->GetMaxSize());
        // Setting the image does not show it: the rules' flag does.
        EXPECT_FALSE(image->IsShown());
        // Shown only so the layout places it, then hidden again at the end of the loop, so the
        // next message's hidden check starts from false.
        window->ShowImage(true);
        const vector2 c = Centre(image);
        EXPECT_NEAR(0.5f, c.x, 1e-5f);
        EXPECT_NEAR(0.3f, c.y, 1e-5f);
        // The laid-out width is the brush's width, so the label is not stretched by the form
        // layout.
        EXPECT_NEAR(size.x, image->GetRect().Width(), 1e-5f);
        window->ShowImage(false);
    }
}

TEST_F(RsOnScreenGuiTest, EachTextIsSizedToItselfAndCentred)
{
    // A boss's line is far longer than "Test": it still runs from the
    // middle to both sides.
    kGuiTextLabel* text = window->GetTextLabel();
    // A long line, a short one and the empty string, which must still size and centre without
    // failing.
    for (const char* line : { "The Zeppelin Baron rises!", "Hi", "" }) {
        SCOPED_TRACE(line);
        window->SetText(line);
        EXPECT_EQ(line, TextOf(text));
        const vector2 border(2.0f * text->GetBorder().x, 0.0f);
        EXPECT_EQ(text->GetTextExtent() + border, text->GetMinSize());
        // Min equal to max pins the label to its text, so the layout cannot widen it and shift the
        // text off centre.
        EXPECT_EQ(text->GetMinSize(), text->GetMaxSize());
        EXPECT_NEAR(text->GetMinSize().x, text->GetRect().Width(), 1e-5f);
        EXPECT_NEAR(0.5f, Centre(text).x, 1e-5f);
        EXPECT_NEAR(0.41f, Centre(text).y, 1e-5f);
    }
}

TEST_F(RsOnScreenGuiTest, ShowImageAndShowTextFollowTheFlagsEveryFrame)
{
    window->SetText("Bonus 500");
    window->SetImage("LevelComplete");
    const struct
    {
        bool image;
        bool text;
        int quads; // the picture: the window's own brush is clear and draws none
        int texts;
    } frames[] = {
        { true, true, 1, 1 }, { true, true, 1, 1 }, { false, true, 0, 1 },
        { true, false, 1, 0 }, { false, false, 0, 0 },
    };
    for (const auto& f : frames) {
        window->ShowImage(f.image);
        window->ShowText(f.text);
        EXPECT_EQ(f.image, window->GetImageLabel()->IsShown());
        EXPECT_EQ(f.text, window->GetTextLabel()->IsShown());
        // Cleared before each frame so the counts below belong to that frame alone.
        gfx->quads.clear();
        gfx->texts.clear();
        Step(true);
        EXPECT_EQ(size_t(f.quads), gfx->quads.size());
        // Each shown line adds nine text records, the eight copies and the line, so zero or nine
        // are expected.
        ASSERT_EQ(size_t(f.texts) * (1u + OutlineCopies), gfx->texts.size());
        if (f.texts) {
            EXPECT_EQ("Bonus 500", gfx->texts.back().text);
            EXPECT_EQ(vector4(1, 0, 0, 1), gfx->texts.back().color);
        }
    }
}

TEST_F(RsOnScreenGuiTest, TheLineIsOutlinedInStepWithIt)
{
    // Behind the red line, its copies in the outline's colour, one pixel
    // or more away in all eight directions at one distance: each with the
    // line's text, size and flags, drawn, moved and hidden with it.
    const vector2 pixel = gui->GetPixelSize();
    // Steps one frame and checks that the last record is the red line and the eight before it are
    // its copies.
    auto expectOutlined = [&](const std::string& line) {
        gfx->texts.clear();
        Step(true);
        ASSERT_EQ(1u + OutlineCopies, gfx->texts.size());
        const kRecordingGfxServer::Text& red = gfx->texts.back();
        EXPECT_EQ(line, red.text);
        EXPECT_EQ(vector4(1, 0, 0, 1), red.color);
        // The sign of each copy's offset per axis. Eight distinct sign pairs from eight copies
        // means no two copies share a direction.
        std::set<std::pair<int, int>> steps;
        int reach = 0;
        for (size_t i = 0; i < OutlineCopies; i++) {
            const kRecordingGfxServer::Text& copy = gfx->texts[i];
            EXPECT_EQ(line, copy.text);
            EXPECT_EQ(OutlineColour, copy.color);
            EXPECT_EQ(red.flags, copy.flags);
            EXPECT_NEAR(red.rect.z - red.rect.x, copy.rect.z - copy.rect.x, 1e-5f);
            EXPECT_NEAR(red.rect.w - red.rect.y, copy.rect.w - copy.rect.y, 1e-5f);
            // Offsets converted to pixels: a copy two pixels right of the line gives dx 2.0,
            // lround gives x 2.
            const float dx = (copy.rect.x - red.rect.x) / pixel.x, dy = (copy.rect.y - red.rect.y) / pixel.y;
            const int x = int(std::lround(dx)), y = int(std::lround(dy));
            // Each offset must fall within a hundredth of a whole pixel.
            EXPECT_NEAR(float(x), dx, 1e-2f);
            EXPECT_NEAR(float(y), dy, 1e-2f);
            reach = std::max({ reach, std::abs(x), std::abs(y) });
            steps.insert({ x == 0 ? 0 : (x > 0 ? 1 : -1), y == 0 ? 0 : (y > 0 ? 1 : -1) });
            if (x != 0 && y != 0) {
                // A diagonal copy moves equally on both axes, for example (1, -1) and not (2, -1).
                EXPECT_EQ(std::abs(x), std::abs(y));
            }
        }
        EXPECT_EQ(OutlineCopies, steps.size()) << "eight directions";
        EXPECT_GE(reach, 1);
        for (size_t i = 0; i < OutlineCopies; i++) {
            const float dx = (gfx->texts[i].rect.x - red.rect.x) / pixel.x;
            const float dy = (gfx->texts[i].rect.y - red.rect.y) / pixel.y;
            // Every copy sits at the same Chebyshev distance. With reach 1 the offsets (1, 1) and
            // (0, -1) both have a larger component of 1.
            EXPECT_NEAR(float(reach), std::max(std::fabs(dx), std::fabs(dy)), 1e-2f);
        }
    };
    expectOutlined("Test");
    for (const char* line : { "The Cloudlord himself!", "Hi" }) {
        SCOPED_TRACE(line);
        window->SetText(line);
        expectOutlined(line);
    }
    // Hiding the line must remove its copies too, so the frame records no text at all.
    window->ShowText(false);
    gfx->texts.clear();
    Step(true);
    EXPECT_TRUE(gfx->texts.empty());
    window->ShowText(true);
    expectOutlined("Hi");
    // Closing the window draws nothing either.
    window->Hide();
    gfx->texts.clear();
    Step(true);
    EXPECT_TRUE(gfx->texts.empty());
}

TEST_F(RsOnScreenGuiTest, HidingHidesTheTextAndLaterCallsDoNothing)
{
    kGuiTextLabel* text = window->GetTextLabel();
    EXPECT_TRUE(text->IsShown());
    window->Hide();
    // After Hide the window holds no labels, so the four calls below must tolerate the missing
    // labels and do nothing.
    EXPECT_EQ(nullptr, window->GetImageLabel());
    EXPECT_EQ(nullptr, window->GetTextLabel());
    window->ShowImage(true);
    window->ShowText(true);
    window->SetImage("GetReady");
    window->SetText("x");
    // Shown again, it starts over.
    window->Show();
    EXPECT_EQ("Test", TextOf(window->GetTextLabel()));
    EXPECT_FALSE(window->GetImageLabel()->IsShown());
}

TEST_F(RsOnScreenGuiTest, RegistersWithTheRulesWhichHandItsMessages)
{
    // The window registered itself with the rules, which forward the message to it and record the
    // shown flag.
    rules->OnScreenImage("Item7");
    EXPECT_STREQ("rsrapidfire", window->GetImageLabel()->GetDefaultBrush());
    EXPECT_TRUE(rules->IsImageShown());
    rules->OnScreenText("Bonus 300");
    EXPECT_EQ("Bonus 300", TextOf(window->GetTextLabel()));
    EXPECT_TRUE(rules->IsTextShown());
}

TEST_F(RsOnScreenGuiTest, GameOverPlaysItsSoundEveryTime)
{
    window->SetImage("GetReady");
    EXPECT_TRUE(rules->played.empty());
    window->SetImage("Game Over");
    window->SetImage("Game Over");
    // Each "Game Over" plays the sound again, in call order, and another picture plays nothing.
    EXPECT_EQ((std::vector<std::string>{ "game_over", "game_over" }), rules->played);
    EXPECT_STREQ("rsgameover", window->GetImageLabel()->GetDefaultBrush());
    // Also while the window is hidden.
    window->Hide();
    // The sound also plays while the window is hidden and its labels are gone.
    window->SetImage("Game Over");
    EXPECT_EQ(3u, rules->played.size());
}

TEST_F(RsOnScreenGuiTest, AnotherOnScreenWindowDismissesTheFirst)
{
    // Opening a second window of the same class dismisses the first and leaves the newer one
    // active.
    RsOnScreenGui* second = Open<RsOnScreenGui>("rsonscreengui");
    EXPECT_TRUE(window->IsDismissed());
    EXPECT_FALSE(second->IsDismissed());
}
