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
        return vector2((r.v0.x + r.v1.x) * 0.5f, (r.v0.y + r.v1.y) * 0.5f);
    }

    RsOnScreenGui* window;
};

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

} // namespace

TEST_F(RsOnScreenGuiTest, ShowBuildsAHiddenPictureAndTheTestText)
{
    ASSERT_NE(nullptr, window);
    EXPECT_FALSE(window->IsMovable() || window->IsResizable() || window->HasCloseButton()
                 || window->HasTitleBar());
    EXPECT_TRUE(window->IsModal());
    EXPECT_STREQ("black_alpha", window->GetDefaultBrush());
    EXPECT_EQ(0.0, window->GetFadeInTime());
    EXPECT_EQ(0.0, window->GetFadeOutTime());
    ExpectRectNear(rectangle(0, 0, 1, 1), window->GetRect(), "window");

    kGuiLabel* image = window->GetImageLabel();
    ASSERT_NE(nullptr, image);
    EXPECT_STREQ("ImageLabel", image->GetName());
    EXPECT_EQ(window->GetFormLayout(), image->GetParent());
    EXPECT_STREQ("rsgetready", image->GetDefaultBrush());
    EXPECT_TRUE(image->IsBackground());
    EXPECT_FALSE(image->IsShown());
    const vector2 size = gui->ComputeScreenSpaceBrushSize("rscloudlord");
    EXPECT_EQ(size, image->GetMinSize());
    EXPECT_EQ(size, image->GetMaxSize());
    // Above the middle of the screen, where the plane starts.
    const vector2 c = Centre(image);
    EXPECT_NEAR(0.5f, c.x, 1e-5f);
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
    EXPECT_NEAR(0.41f, Centre(text).y, 1e-5f);

    // Drawn: the text only, until the rules hide it.
    Step(true);
    ASSERT_EQ(1u, gfx->texts.size());
    EXPECT_EQ("Test", gfx->texts[0].text);
}

TEST_F(RsOnScreenGuiTest, ImageBrushTableWithItsDefault)
{
    for (const auto& m : Messages) {
        EXPECT_STREQ(m.brush, RsOnScreenGui::GetImageBrush(m.message))
            << (m.message ? m.message : "null");
        EXPECT_NE(nullptr, kFindArtBrush(m.brush)) << m.brush;
    }
    EXPECT_NE(nullptr, kFindArtBrush("black_alpha"));
    EXPECT_NE(nullptr, kFindArtFont("FontRsIngame32"));
}

TEST_F(RsOnScreenGuiTest, SetImageTakesTheBrushAndItsSizeCentred)
{
    kGuiLabel* image = window->GetImageLabel();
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
        window->ShowImage(true);
        const vector2 c = Centre(image);
        EXPECT_NEAR(0.5f, c.x, 1e-5f);
        EXPECT_NEAR(0.3f, c.y, 1e-5f);
        EXPECT_NEAR(size.x, image->GetRect().Width(), 1e-5f);
        window->ShowImage(false);
    }
}

TEST_F(RsOnScreenGuiTest, EachTextIsSizedToItselfAndCentred)
{
    // A boss's line is far longer than "Test": it still runs from the
    // middle to both sides.
    kGuiTextLabel* text = window->GetTextLabel();
    for (const char* line : { "The Zeppelin Baron rises!", "Hi", "" }) {
        SCOPED_TRACE(line);
        window->SetText(line);
        EXPECT_EQ(line, TextOf(text));
        const vector2 border(2.0f * text->GetBorder().x, 0.0f);
        EXPECT_EQ(text->GetTextExtent() + border, text->GetMinSize());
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
        int quads; // the window's own brush and the picture
        int texts;
    } frames[] = {
        { true, true, 2, 1 }, { true, true, 2, 1 }, { false, true, 1, 1 },
        { true, false, 2, 0 }, { false, false, 1, 0 },
    };
    for (const auto& f : frames) {
        window->ShowImage(f.image);
        window->ShowText(f.text);
        EXPECT_EQ(f.image, window->GetImageLabel()->IsShown());
        EXPECT_EQ(f.text, window->GetTextLabel()->IsShown());
        gfx->quads.clear();
        gfx->texts.clear();
        Step(true);
        EXPECT_EQ(size_t(f.quads), gfx->quads.size());
        ASSERT_EQ(size_t(f.texts), gfx->texts.size());
        if (f.texts) {
            EXPECT_EQ("Bonus 500", gfx->texts[0].text);
            EXPECT_EQ(vector4(1, 0, 0, 1), gfx->texts[0].color);
        }
    }
}

TEST_F(RsOnScreenGuiTest, HidingHidesTheTextAndLaterCallsDoNothing)
{
    kGuiTextLabel* text = window->GetTextLabel();
    EXPECT_TRUE(text->IsShown());
    window->Hide();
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
    EXPECT_EQ((std::vector<std::string>{ "game_over", "game_over" }), rules->played);
    EXPECT_STREQ("rsgameover", window->GetImageLabel()->GetDefaultBrush());
    // Also while the window is hidden.
    window->Hide();
    window->SetImage("Game Over");
    EXPECT_EQ(3u, rules->played.size());
}

TEST_F(RsOnScreenGuiTest, AnotherOnScreenWindowDismissesTheFirst)
{
    RsOnScreenGui* second = Open<RsOnScreenGui>("rsonscreengui");
    EXPECT_TRUE(window->IsDismissed());
    EXPECT_FALSE(second->IsDismissed());
}
