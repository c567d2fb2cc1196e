// The HUD: its widgets as built on show, the feeding operations of the
// game state, blinking, the level time and the tables behind them, on the
// recording graphics server with the generated game skin.
#include "game/ui/rsstatuswindow.h"
#include "gui/kguiformlayout.h"
#include "gui/kguitextlabel.h"
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"
#include "content/kgameartlist.h"

#include "rsuitestkit.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using UI::RsStatusWindow;

namespace
{

class RsStatusWindowTest : public RsUiFixture
{
protected:
    // The level is set before opening, because the HUD chooses the world colours and whether to
    // show the time from it, as the cases below rely on.
    RsStatusWindow* Show(const char* level = "levels:scrollevel1_part1.xml")
    {
        this->app.SetStartLevel(level);
        this->hud = Open<RsStatusWindow>("rsstatuswindow");
        return this->hud;
    }
    kGuiTextLabel* W(RsStatusWindow::Widget w) const
    {
        kGuiTextLabel* label = this->hud->GetWidget(w);
        // Records a failure but still returns the null, e.g. for a hidden HUD.
        EXPECT_NE(nullptr, label);
        return label;
    }
    std::string Text(RsStatusWindow::Widget w) const
    {
        return TextOf(W(w));
    }
    std::string Brush(RsStatusWindow::Widget w) const
    {
        const char* b = W(w)->GetDefaultBrush();
        // A null brush becomes "", so it compares against std::string expectations.
        return b ? b : "";
    }
    /// The colours the label's text was drawn in over that many frames.
    std::set<std::string> DrawnColours(const std::string& text, int frames)
    {
        std::set<std::string> colours;
        for (int i = 0; i < frames; i++) {
            // Cleared every frame, so only that frame's draw calls are scanned.
            this->gfx->texts.clear();
            this->Step(true);
            for (const auto& t : this->gfx->texts) {
                if (t.text == text) {
                    char buf[64];
                    // Keyed on RGB only, with alpha left out; red is stored as "1 0 0".
                    snprintf(buf, sizeof(buf), "%g %g %g", t.color.x, t.color.y, t.color.z);
                    colours.insert(buf);
                }
            }
        }
        return colours;
    }

    RsStatusWindow* hud = nullptr;
};

// One row per HUD widget. Rows with a brush are image labels, and the others are text labels with
// text, font and alignment. top and left are the expected screen-space origin.
struct WidgetCase
{
    const char* name;
    const char* brush;
    const char* text;
    const char* font;
    kGuiTextLabel::Alignment align;
    float top;
    float left;
};

const kGuiTextLabel::Alignment L = kGuiTextLabel::Left;
const kGuiTextLabel::Alignment C = kGuiTextLabel::Center;
const kGuiTextLabel::Alignment R = kGuiTextLabel::Right;

// Row order must match both the layout's child order and RsStatusWindow::Widget, because the test
// indexes both by position.
const WidgetCase Widgets[] = {
    { "Fuel1BackLabel", "rskanister", nullptr, nullptr, L, 0.01f, 0.2f },
    { "fuel1TextLabel", nullptr, ": 1", "FontRsIngame28", R, 0.013f, 0.185f },
    { "LifeLabel", "rshealth", nullptr, nullptr, L, 0.028f, 0.08f },
    { "lifeLabel", "rsyellowplayer0", nullptr, nullptr, L, 0.008f, 0.02f },
    { "lifeTextLabel", nullptr, "45\xB0", "FontRsIngame28", L, 0.034f, 0.09f },
    { "lifes1Label", "rsyellowlife", nullptr, nullptr, L, 0.095f, 0.03f },
    { "lifes2Label", "rsyellowlife", nullptr, nullptr, L, 0.095f, 0.06f },
    { "lifes3Label", "rsyellowlife", nullptr, nullptr, L, 0.095f, 0.09f },
    { "lifes4Label", "rsyellowlife", nullptr, nullptr, L, 0.095f, 0.12f },
    { "lifes5Label", "rsyellowlife", nullptr, nullptr, L, 0.095f, 0.15f },
    { "weapon2BackLabel", "rsweaponstatus", nullptr, nullptr, L, 0.01f, 0.37f },
    { "Weapon2Label", "rsweaponmglight", nullptr, nullptr, L, 0.0248f, 0.378f },
    { "weapon2TextLabel", nullptr, ": 2", "FontRsIngame28", R, 0.025f, 0.43f },
    { "PointsLabel", "rspointsonly", nullptr, nullptr, L, 0.01f, 0.81f },
    { "PointsTextLabel", nullptr, "0", "FontRsIngame42", C, 0.024f, 0.87f },
    { "timeLabel", "ingametime", nullptr, nullptr, L, 0.02f, 0.5f },
    { "timeTextLabel", nullptr, "20.93", "FontRsIngame28", C, 0.034f, 0.57f },
};

} // namespace

TEST_F(RsStatusWindowTest, ShowBuildsTheWidgetTableOverTheWholeScreen)
{
    Show("levels:scrollevel1_part6.xml");
    ASSERT_NE(nullptr, hud);
    EXPECT_FALSE(hud->IsMovable() || hud->IsResizable() || hud->HasCloseButton()
                 || hud->HasTitleBar());
    EXPECT_TRUE(hud->IsModal());
    EXPECT_STREQ("black_alpha", hud->GetDefaultBrush());
    ExpectRectNear(rectangle(0, 0, 1, 1), hud->GetRect(), "window");

    kGuiFormLayout* layout = hud->GetFormLayout();
    ASSERT_NE(nullptr, layout);
    int i = 0;
    // Walks the layout's children in order. ASSERT_LT stops the loop before an extra child could
    // index past Widgets.
    for (kRoot* o = layout->GetHead(); o; o = o->GetSucc(), i++) {
        ASSERT_LT(i, RsStatusWindow::NumWidgets) << o->GetName();
        const WidgetCase& c = Widgets[i];
        SCOPED_TRACE(c.name);
        ASSERT_STREQ(c.name, o->GetName());
        kGuiTextLabel* label = W(RsStatusWindow::Widget(i));
        EXPECT_EQ(static_cast<kRoot*>(label), o);
        EXPECT_TRUE(label->IsA(kernel->FindClass("kguitextlabel")));
        EXPECT_TRUE(label->IsShown());
        vector2 size;
        if (c.brush) {
            EXPECT_STREQ(c.brush, label->GetDefaultBrush());
            EXPECT_TRUE(label->IsBackground());
            // Image labels must be exactly their brush's screen size.
            size = gui->ComputeScreenSpaceBrushSize(c.brush);
        } else {
            EXPECT_EQ(c.text, TextOf(label));
            EXPECT_STREQ(c.font, label->GetFont());
            EXPECT_EQ(c.align, label->GetAlignment());
            EXPECT_FALSE(label->GetClipping());
            // The score's room is that of "300".
            size = i == RsStatusWindow::PointsTextLabel
                       ? vector2(3 * kRecordingGfxServer::CharWidth, kRecordingGfxServer::LineHeight)
                       : label->GetTextExtent();
        }
        // With the minimum equal to the maximum, the layout cannot stretch a label. The expected
        // rect is the table origin plus that size, e.g. Fuel1BackLabel starts at left 0.2, top
        // 0.01.
        EXPECT_EQ(size, label->GetMinSize());
        EXPECT_EQ(size, label->GetMaxSize());
        ExpectRectNear(rectangle(c.left, c.top, c.left + size.x, c.top + size.y), label->GetRect(),
                       c.name);
    }
    // Also fails when the layout has fewer children than there are widgets.
    EXPECT_EQ(int(RsStatusWindow::NumWidgets), i);

    const vector4 white(1, 1, 1, 1);
    EXPECT_EQ(white, W(RsStatusWindow::Fuel1TextLabel)->GetColor());
    // The fuel text starts white and blinks green.
    EXPECT_EQ(vector4(0, 1, 0, 1), W(RsStatusWindow::Fuel1TextLabel)->GetBlinkColor());
    EXPECT_EQ(white, W(RsStatusWindow::LifeTextLabel)->GetColor());
}

TEST_F(RsStatusWindowTest, TheTimeShowsOnlyOnTheLastPartOfEachWorld)
{
    const struct
    {
        const char* level;
        bool timed;
    } cases[] = {
        { "levels:scrollevel1_part6.xml", true },  { "levels:scrollevel2_part6.xml", true },
        { "levels:scrollevel3_part5.xml", true },  { "levels:scrollevel1_part1.xml", false },
        { "levels:scrollevel1_part5.xml", false }, { "levels:scrollevel3_part6.xml", false },
        { "levels:scrollevel2_part1.xml", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Each case opens a fresh HUD and then dismisses it with a Step, so the next Show starts
        // anew.
        Show(c.level);
        EXPECT_EQ(c.timed, W(RsStatusWindow::TimeLabel)->IsShown());
        Step(true);
        if (c.timed) {
            // After one frame, a timed level reads 00:00, while an untimed one keeps empty text.
            EXPECT_EQ("00:00", Text(RsStatusWindow::TimeTextLabel));
        } else {
            EXPECT_EQ("", Text(RsStatusWindow::TimeTextLabel));
        }
        hud->SetDismissed(true);
        Step();
    }
}

TEST_F(RsStatusWindowTest, TimeTextTable)
{
    const struct
    {
        double seconds;
        const char* text;
    } cases[] = {
        { 7.0, "00:07" },  { 125.0, "02:05" }, { 600.0, "10:00" }, { 0.0, "00:00" },
        { -3.0, "00:00" }, { 59.4, "00:59" },  { 59.6, "01:00" },  { 0.49, "00:00" },
        { 61.0, "01:01" }, { 6000.0, "100:00" },
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.text, RsStatusWindow::TimeText(c.seconds).Get()) << c.seconds;
    }
}

TEST_F(RsStatusWindowTest, HealthPicksPortraitLifeIconsAndText)
{
    const struct
    {
        const char* level; // its table index chooses the world colour
        float hitpoints;
        float maximum;
        const char* portrait;
        const char* life;
        const char* text;
        bool blinking;
    } cases[] = {
        { "levels:scrollevel1_part1.xml", 100, 100, "rsyellowplayer0", "rsyellowlife", "100%", false },
        { "levels:scrollevel1_part1.xml", 91, 100, "rsyellowplayer0", "rsyellowlife", "91%", false },
        { "levels:scrollevel1_part1.xml", 90, 100, "rsyellowplayer1", "rsyellowlife", "90%", false },
        { "levels:scrollevel1_part6.xml", 45, 90, "rsyellowplayer5", "rsyellowlife", "50%", false },
        { "levels:scrollevel2_part1.xml", 11, 100, "rsredplayer8", "rswhitelife", "11%", false },
        { "levels:scrollevel2_part6.xml", 10, 100, "rsredplayer9", "rswhitelife", "10%", true },
        { "levels:scrollevel3_part1.xml", 2, 100, "rswhiteplayer9", "rsredlife", "2%", true },
        { "levels:scrollevel3_part5.xml", 1, 100, "rswhiteplayer10", "rsredlife", "1%", true },
        { "levels:scrollevel3_part5.xml", 0, 100, "rswhiteplayer10", "rsredlife", "0%", true },
        // More than the maximum is capped; no maximum is no health.
        { "levels:scrollevel1_part1.xml", 250, 100, "rsyellowplayer0", "rsyellowlife", "100%", false },
        { "levels:scrollevel1_part1.xml", 50, 0, "rsyellowplayer10", "rsyellowlife", "0%", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + c.text);
        Show(c.level);
        // Fed straight after Show, with no frame in between.
        hud->SetHealth(c.hitpoints, c.maximum);
        EXPECT_EQ(c.portrait, Brush(RsStatusWindow::PortraitLabel));
        for (int i = RsStatusWindow::Lifes1Label; i <= RsStatusWindow::Lifes5Label; i++) {
            EXPECT_EQ(c.life, Brush(RsStatusWindow::Widget(i)));
        }
        EXPECT_EQ(c.text, Text(RsStatusWindow::LifeTextLabel));
        EXPECT_EQ(c.blinking, W(RsStatusWindow::LifeTextLabel)->GetBlinking());
        hud->SetDismissed(true);
        Step();
    }
}

TEST_F(RsStatusWindowTest, LowHealthBlinksRedUntilItRecovers)
{
    Show();
    kGuiTextLabel* text = W(RsStatusWindow::LifeTextLabel);
    hud->SetHealth(10, 100);
    // The blink colour is red as soon as health is low.
    EXPECT_EQ(vector4(1, 0, 0, 1), text->GetBlinkColor());
    // Drawn white and red in turn.
    EXPECT_EQ((std::set<std::string>{ "1 0 0", "1 1 1" }), DrawnColours("10%", 12));

    hud->SetHealth(50, 100);
    EXPECT_FALSE(text->GetBlinking());
    // Recovering stops the blinking but leaves the blink colour red.
    EXPECT_EQ(vector4(1, 0, 0, 1), text->GetBlinkColor());
    EXPECT_EQ((std::set<std::string>{ "1 1 1" }), DrawnColours("50%", 12));

    // Renewed every frame, the 10 s blink never runs out while health is low.
    for (int i = 0; i < 260; i++) {
        // 260 frames of 0.05 s is 13 s, longer than the 10 s blink, so the blink only survives
        // because each call renews it.
        hud->SetHealth(5, 100);
        Step();
    }
    EXPECT_TRUE(text->GetBlinking());
}

TEST_F(RsStatusWindowTest, FuelBlinksWhileRefuellingAndShortlyAfter)
{
    Show();
    Step();
    kGuiTextLabel* text = W(RsStatusWindow::Fuel1TextLabel);
    // 30 of 60 gives 50%. Not refuelling leaves the label still.
    hud->SetFuel(30, 60, false);
    EXPECT_EQ("50%", Text(RsStatusWindow::Fuel1TextLabel));
    EXPECT_FALSE(text->GetBlinking());
    for (int i = 0; i < 10; i++) {
        hud->SetFuel(30.0f + i, 60, true);
        Step();
        EXPECT_TRUE(text->GetBlinking());
    }
    // The last value fed was 39 of 60, which is 65%.
    EXPECT_EQ("65%", Text(RsStatusWindow::Fuel1TextLabel));
    // Frames are 0.05 s: still blinking after 0.2 s, over after 0.35 s.
    for (int i = 0; i < 4; i++) {
        hud->SetFuel(40, 60, false);
        Step();
    }
    EXPECT_TRUE(text->GetBlinking());
    for (int i = 0; i < 3; i++) {
        hud->SetFuel(40, 60, false);
        Step();
    }
    EXPECT_FALSE(text->GetBlinking());

    // A maximum of 0 reads as 0%. 80 of 60 is capped at 100%, and refuelling then alternates green
    // and white.
    hud->SetFuel(5, 0, false);
    EXPECT_EQ("0%", Text(RsStatusWindow::Fuel1TextLabel));
    hud->SetFuel(80, 60, true);
    EXPECT_EQ("100%", Text(RsStatusWindow::Fuel1TextLabel));
    EXPECT_EQ((std::set<std::string>{ "0 1 0", "1 1 1" }), DrawnColours("100%", 12));
}

TEST_F(RsStatusWindowTest, LivesShowThatManyIconsAndOtherCountsChangeNothing)
{
    Show();
    auto shown = [this]() {
        std::string s;
        for (int i = RsStatusWindow::Lifes1Label; i <= RsStatusWindow::Lifes5Label; i++) {
            s += W(RsStatusWindow::Widget(i))->IsShown() ? '1' : '0';
        }
        return s;
    };
    EXPECT_EQ("11111", shown());
    const struct
    {
        int lives;
        const char* icons;
    } cases[] = {
        { 3, "11100" }, { 6, "11100" }, { 0, "00000" }, { -1, "00000" },
        { 5, "11111" }, { 1, "10000" }, { 99, "10000" },
    };
    for (const auto& c : cases) {
        hud->SetLives(c.lives);
        EXPECT_EQ(c.icons, shown()) << c.lives;
    }
}

TEST_F(RsStatusWindowTest, PointsShowTheScore)
{
    Show();
    hud->SetPoints(12345);
    EXPECT_EQ("12345", Text(RsStatusWindow::PointsTextLabel));
    hud->SetPoints(0);
    EXPECT_EQ("0", Text(RsStatusWindow::PointsTextLabel));
}

TEST_F(RsStatusWindowTest, WeaponBrushTable)
{
    const struct
    {
        const char* screenName;
        const char* brush;
    } cases[] = {
        { "PlayerMGleicht Weapon", "rsweaponmglight" }, { "PlayerMGmedium Weapon", "rsweaponcanon" },
        { "PlayerMGschwer Weapon", "rsweaponmgheavy" }, { "PlayerBombe Weapon", "rsweaponbombs" },
        { "PlayerRakete Weapon", "rsweaponrocket" },    { "PlayerRakete", "rsnothing" },
        { "", "rsnothing" },                            { nullptr, "rsnothing" },
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.brush, RsStatusWindow::GetWeaponBrush(c.screenName))
            << (c.screenName ? c.screenName : "null");
    }
}

TEST_F(RsStatusWindowTest, SecondWeaponByPlayerClass)
{
    const struct
    {
        int playerClass;
        const char* weapon2;
        int munition;
        const char* image;
        const char* back;
        const char* text;
    } cases[] = {
        // Class 0 has no class weapon: any munition above 0 is counted.
        { 0, "PlayerRakete Weapon", 12, "rsweaponrocket", "rsweaponstatus", "12" },
        { 0, "PlayerMGmedium Weapon", 30, "rsweaponcanon", "rsweaponstatus", "30" },
        { 0, "PlayerBombe Weapon", 0, "rsweaponbombs", "rsweaponstatus", "" },
        { 0, "", 0, "rsnothing", "rsweaponstatus", "" },
        // Classes 1 and 2 carry theirs without end.
        { 1, "PlayerMGmedium Weapon", 30, "rsweaponcanon", "rsinfinity", "" },
        { 1, "PlayerRakete Weapon", 4, "rsweaponrocket", "rsweaponstatus", "4" },
        { 1, "PlayerMGschwer Weapon", 9, "rsweaponmgheavy", "rsweaponstatus", "9" },
        { 2, "PlayerMGschwer Weapon", 9, "rsweaponmgheavy", "rsinfinity", "" },
        { 2, "PlayerBombe Weapon", 0, "rsweaponbombs", "rsweaponstatus", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.playerClass) + " " + c.weapon2);
        Show();
        // The class is set before SetWeapons, which reads it to decide whether the second weapon
        // is the class weapon.
        rules->SetPlayerClass(c.playerClass);
        // The first weapon and its munition stay fixed; only the second weapon and its munition
        // vary.
        hud->SetWeapons("PlayerMGleicht Weapon", c.weapon2, 99, c.munition);
        EXPECT_EQ(c.image, Brush(RsStatusWindow::Weapon2Label));
        EXPECT_EQ(c.back, Brush(RsStatusWindow::Weapon2BackLabel));
        EXPECT_EQ(c.text, Text(RsStatusWindow::Weapon2TextLabel));
        hud->SetDismissed(true);
        Step();
    }
    // Leaving the class weapon puts the frame back.
    Show();
    rules->SetPlayerClass(1);
    // Class 1's weapon shows the infinity frame, even with no munition.
    hud->SetWeapons("", "PlayerMGmedium Weapon", 0, 0);
    EXPECT_EQ("rsinfinity", Brush(RsStatusWindow::Weapon2BackLabel));
    hud->SetWeapons("", "PlayerRakete Weapon", 0, 5);
    EXPECT_EQ("rsweaponstatus", Brush(RsStatusWindow::Weapon2BackLabel));
    EXPECT_EQ("5", Text(RsStatusWindow::Weapon2TextLabel));
}

TEST_F(RsStatusWindowTest, FeedingAHiddenWindowChangesNothing)
{
    Show();
    hud->Hide();
    // After Hide the widgets are gone. The feeding calls below must leave them alone, and the test
    // passes when none of them fails.
    EXPECT_EQ(nullptr, hud->GetWidget(RsStatusWindow::LifeTextLabel));
    hud->SetPoints(1);
    hud->SetHealth(1, 100);
    hud->SetFuel(1, 100, true);
    hud->SetLives(2);
    hud->SetWeapons("a", "PlayerRakete Weapon", 1, 2);
    hud->OnFrame();
}

TEST_F(RsStatusWindowTest, EveryBrushAndFontTheHudNamesIsGameArt)
{
    // Brushes the HUD uses outside the table: the window background, plus the infinity and empty
    // weapon images.
    std::set<std::string> brushes = { "black_alpha", "rsinfinity", "rsnothing" };
    for (const auto& w : Widgets) {
        if (w.brush) {
            brushes.insert(w.brush);
        } else {
            EXPECT_NE(nullptr, kFindArtFont(w.font)) << w.font;
        }
    }
    for (const char* weapon : { "PlayerMGleicht Weapon", "PlayerMGmedium Weapon",
                                "PlayerMGschwer Weapon", "PlayerBombe Weapon",
                                "PlayerRakete Weapon" }) {
        brushes.insert(RsStatusWindow::GetWeaponBrush(weapon));
    }
    // The three level indices, each with every percentage from 0 to 100, collect the life and
    // portrait brushes the HUD can pick for them.
    for (int level : { 0, 6, 12 }) {
        brushes.insert(RsStatusWindow::LifeBrush(level));
        for (int p = 0; p <= 100; p++) {
            brushes.insert(RsStatusWindow::PortraitBrush(level, p).Get());
        }
    }
    for (const std::string& b : brushes) {
        // Each collected name must resolve to game art; the failure message names the missing one.
        EXPECT_NE(nullptr, kFindArtBrush(b.c_str())) << b;
    }
}
