// The menu pages driven by synthetic mouse input: what each button of the
// main, help and credits pages asks of the game, the difficulty choice and
// the pause picture.
#include "rsscreentestkit.h"
#include "gui/kguiclientwindow.h"
#include "gui/kguiformlayout.h"
#include "gui/kguiskin.h"
#include "gui/kguitextbutton.h"

#include <gtest/gtest.h>

namespace
{

using Log = std::vector<std::string>;

// StartStop is expected only on start buttons, where it comes before Select, the sound every
// acting button plays before it asks anything of the game.
const char* const StartStop = "StopNamedSound PRRSTitel";
const char* const Select = "PlayNamedSound button_select";

class RsMenuTest : public RsScreenFixture
{
};

// Each case names a page class, the button to click on it, and the exact calls that click makes.
struct MenuCase
{
    const char* page;
    const char* button;
    /// Every call the click makes, in order; empty for a button that does nothing.
    Log calls;
};

/// The window is gone or leaving.
bool IsClosed(const kRef<kGuiClientWindow>& ref)
{
    // A window counts as closed when it has been released, has asked to close, or has been
    // dismissed.
    return !ref.IsValid() || ref->IsCloseRequested() || ref->IsDismissed();
}

} // namespace

TEST_F(RsMenuTest, EachPageButtonPlaysActsAndClosesAsItsTableSays)
{
    // A page's own button does nothing and leaves the page open. The return state follows the
    // page: Help from the help page, MainMenu from the credits and main pages. The credits button
    // sets no return state.
    const MenuCase cases[] = {
        { "rsmainmenu", "startbutton", { StartStop, Select, "StartNewGame" } },
        { "rsmainmenu", "highscorebutton",
          { Select, "SetReturnState MainMenu", "LoadHighscore", "SetRequestedState Highscore" } },
        { "rsmainmenu", "helpbutton", { Select, "SetReturnState MainMenu", "SetRequestedState Help" } },
        { "rsmainmenu", "creditsbutton", { Select, "SetRequestedState CreditsMenu" } },
        { "rsmainmenu", "quitbutton",
          { Select, "SetReturnState MainMenu", "SetRequestedState Shutdown" } },
        { "rshelpmenugui", "startbutton", { StartStop, Select, "StartNewGame" } },
        { "rshelpmenugui", "highscorebutton",
          { Select, "SetReturnState Help", "LoadHighscore", "SetRequestedState Highscore" } },
        { "rshelpmenugui", "helpbutton", {} },
        { "rshelpmenugui", "creditsbutton", { Select, "SetRequestedState CreditsMenu" } },
        { "rshelpmenugui", "quitbutton", { Select, "SetReturnState Help", "SetRequestedState Shutdown" } },
        { "rscreditmenugui", "startbutton", { StartStop, Select, "StartNewGame" } },
        { "rscreditmenugui", "highscorebutton",
          { Select, "SetReturnState MainMenu", "LoadHighscore", "SetRequestedState Highscore" } },
        { "rscreditmenugui", "helpbutton",
          { Select, "SetReturnState MainMenu", "SetRequestedState Help" } },
        { "rscreditmenugui", "creditsbutton", {} },
        { "rscreditmenugui", "quitbutton",
          { Select, "SetReturnState MainMenu", "SetRequestedState Shutdown" } },
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.button);
        // highscoreLoaded is reset in each case, so the highscore button always shows its
        // LoadHighscore call.
        rules.highscoreLoaded = false;
        kRef<kGuiClientWindow> page(Open(c.page));
        Trigger();
        kGuiWidget* button = Child(page.Get(), c.button);
        ASSERT_NE(nullptr, button);
        // Take drops the calls made when the page opened, so only the click's calls are compared
        // with the table.
        rules.Take();
        Click(button);
        EXPECT_EQ(c.calls, rules.Take());
        EXPECT_EQ(!c.calls.empty(), IsClosed(page));
        // A page whose button did nothing is still open and is closed here; after two triggers
        // every page must be released.
        if (page.IsValid()) {
            page->Close();
        }
        Trigger();
        Trigger();
        EXPECT_FALSE(page.IsValid()) << "released once closed";
    }
}

TEST_F(RsMenuTest, ALoadedListIsNotLoadedAgainAndCreditsKeepTheReturnState)
{
    rules.highscoreLoaded = true;
    rules.returnState = "Help";
    kRef<kGuiClientWindow> credits(Open("rscreditmenugui"));
    Trigger();
    Click(Child(credits.Get(), "creditsbutton"));
    Click(Child(credits.Get(), "highscorebutton"));
    // The credits button on its own page adds nothing. Because the list is already loaded,
    // LoadHighscore is left out, and the return state Help is overwritten with MainMenu.
    const Log expected = { Select, "SetReturnState MainMenu", "SetRequestedState Highscore" };
    EXPECT_EQ(expected, rules.Take());

    // Credits from the main menu leaves the return state alone.
    rules.returnState = "Help";
    kRef<kGuiClientWindow> menu(Open("rsmainmenu"));
    Trigger();
    Click(Child(menu.Get(), "creditsbutton"));
    EXPECT_EQ("Help", rules.returnState);
    EXPECT_EQ("CreditsMenu", rules.requestedState);
}

TEST_F(RsMenuTest, ARightButtonReleaseDoesNothing)
{
    kRef<kGuiClientWindow> menu(Open("rsmainmenu"));
    Trigger();
    rules.Take();
    // The extra argument 1 clicks with the button that the test name calls the right button; it
    // must neither act nor close the menu.
    Click(Child(menu.Get(), "quitbutton"), 1);
    EXPECT_TRUE(rules.Take().empty());
    EXPECT_FALSE(IsClosed(menu));
}

TEST_F(RsMenuTest, PagesCoverTheScreenWithTheirBackgroundAndTheButtonsAlongTheBottom)
{
    struct Page
    {
        const char* className;
        const char* background;
    };
    const Page pages[] = {
        { "rsmainmenu", "mainmenu_bg" },
        { "rshelpmenugui", "help_bg" },
        { "rscreditmenugui", "credits_bg" },
    };
    struct Button
    {
        const char* name;
        const char* normal;
        const char* pressed;
        float left;
    };
    // Every page puts the same five buttons at these left edges, with their bottoms on the screen
    // edge and their sizes taken from the normal brush.
    const Button buttons[] = {
        { "startbutton", "btnmmstart_n", "btnmmstart_p", 0.063f },
        { "highscorebutton", "btnmmhighscore_n", "btnmmhighscore_p", 0.229f },
        { "helpbutton", "btnmmhelp_n", "btnmmhelp_p", 0.4235f },
        { "creditsbutton", "btnmmcredits_n", "btnmmcredits_p", 0.589f },
        { "quitbutton", "btnmmexit_n", "btnmmexit_p", 0.764f },
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.className);
        kRef<kGuiClientWindow> page(Open(p.className));
        Trigger();
        EXPECT_STREQ(p.background, page->GetDefaultBrush());
        EXPECT_TRUE(page->IsModal());
        EXPECT_FALSE(page->HasTitleBar());
        EXPECT_FALSE(page->HasCloseButton());
        EXPECT_FALSE(page->IsResizable());
        EXPECT_FALSE(page->IsMovable());
        EXPECT_DOUBLE_EQ(0.0, page->GetFadeInTime());
        ExpectRectNear(rectangle(0.0f, 0.0f, 1.0f, 1.0f), page->GetRect(), "window");
        for (const Button& b : buttons) {
            SCOPED_TRACE(b.name);
            auto* button = static_cast<kGuiTextButton*>(Child(page.Get(), b.name));
            ASSERT_NE(nullptr, button);
            EXPECT_TRUE(button->IsShown());
            EXPECT_STREQ(b.normal, button->GetDefaultBrush());
            EXPECT_STREQ(b.pressed, button->GetPressedBrush());
            // The pressed brush also serves as the highlight, and the normal brush also serves as
            // the disabled look.
            EXPECT_STREQ(b.pressed, button->GetHighlightBrush());
            EXPECT_STREQ(b.normal, button->GetDisabledBrush());
            EXPECT_STREQ("FontRsIngame28", button->GetFont());
            const vector2 size = gui->ComputeScreenSpaceBrushSize(b.normal);
            const rectangle r = button->GetRect();
            EXPECT_NEAR(1.0f, r.v1.y, 1e-5f);
            EXPECT_NEAR(b.left, r.v0.x, 1e-5f);
            EXPECT_NEAR(size.x, r.Width(), 1e-5f);
            EXPECT_NEAR(size.y, r.Height(), 1e-5f);
        }
        EXPECT_NE(nullptr, Child(page.Get(), "menulabel"));
        page->Close();
        Trigger();
    }
}

TEST_F(RsMenuTest, AnotherPageOfTheSameClassDismissesTheFirst)
{
    kRef<kGuiClientWindow> first(Open("rsmainmenu"));
    Trigger();
    // After the trigger, opening a second main menu has released the first one.
    kRef<kGuiClientWindow> second(Open("rsmainmenu"));
    Trigger();
    EXPECT_FALSE(first.IsValid());
    EXPECT_TRUE(second.IsValid());
}

TEST_F(RsMenuTest, TheDifficultyButtonsSetTheirLevelAndLoadTheGame)
{
    const char* const names[] = { "easyButton", "mediumButton", "hardButton" };
    for (int d = 0; d < 3; d++) {
        SCOPED_TRACE(names[d]);
        rules.highscoreLoaded = false;
        kRef<kGuiClientWindow> menu(Open("rsmissionoptionmenu"));
        Trigger();
        EXPECT_STREQ("mission_options_bg", menu->GetDefaultBrush());
        kGuiWidget* button = Child(menu.Get(), names[d]);
        ASSERT_NE(nullptr, button);
        const vector2 size = gui->ComputeScreenSpaceBrushSize(button->GetDefaultBrush());
        EXPECT_NEAR(0.5f, button->GetRect().Midpoint().x, 1e-5f);
        // The buttons are centred across the screen, one below another, at heights 0.6, 0.7 and
        // 0.8 for d = 0, 1 and 2.
        EXPECT_NEAR(0.6f + 0.1f * float(d), button->GetRect().Midpoint().y, 1e-5f);
        EXPECT_NEAR(size.x, button->GetRect().Width(), 1e-5f);
        rules.Take();
        Click(button);
        // The difficulty index comes first, followed by the state changes that start the game from
        // the between-levels screen.
        const Log expected = {
            "SetDifficulty " + std::to_string(d), "SetReturnState AssayMenuMain",
            "SetMenuGameStarted true", "LoadHighscore", "SetRequestedState LoadLevel",
            "SetAppTime 0",
        };
        EXPECT_EQ(expected, rules.Take());
        EXPECT_TRUE(IsClosed(menu));
        Trigger();
    }
}

TEST_F(RsMenuTest, EscapeHidesTheDifficultyChoice)
{
    kRef<kGuiClientWindow> menu(Open("rsmissionoptionmenu"));
    Trigger();
    // Escape is marked active, then a mouse move and a press are queued so that the trigger
    // handles input. The press has no release, so no button acts.
    rules.activeInputs.insert("escape");
    // Any event will do: a press without its release acts on nothing.
    const vector2 mid = Child(menu.Get(), "easyButton")->GetScreenSpaceRect().Midpoint();
    PushMouseMove(mid.x, mid.y);
    PushButton(true, 0, mid.x, mid.y);
    Trigger();
    ASSERT_TRUE(menu.IsValid());
    // The escape key hides the menu but does not release it, and no calls reach the rules.
    EXPECT_FALSE(menu->IsShown());
    EXPECT_TRUE(rules.Take().empty());
}

TEST_F(RsMenuTest, ThePausePictureIsCentredOverHalfTransparentBlack)
{
    kRef<kGuiClientWindow> pause(Open("rsingamemenu"));
    Trigger();
    EXPECT_STREQ("rspauseveil", pause->GetDefaultBrush());
    kGuiWidget* image = Child(pause.Get(), "ImageLabel");
    ASSERT_NE(nullptr, image);
    EXPECT_STREQ("rspause", image->GetDefaultBrush());
    const vector2 size = gui->ComputeScreenSpaceBrushSize("rspause");
    EXPECT_NEAR(size.x, image->GetRect().Width(), 1e-5f);
    EXPECT_NEAR(0.5f, image->GetRect().Midpoint().x, 1e-5f);
    // The picture is centred across the screen at 0.4 of its height, with its width taken from its
    // brush; after closing, two triggers release the window.
    EXPECT_NEAR(0.4f, image->GetRect().Midpoint().y, 1e-5f);
    pause->Close();
    Trigger();
    Trigger();
    EXPECT_FALSE(pause.IsValid());
}
