// The game's application before it is opened: its options and display, the
// menu textures, the loading text, a new game and the direct level load,
// on the GUI tests' recording graphics server.
#include "game/application/rsapp.h"
#include "game/game/rsserver.h"
#include "gfx2/ktexture2.h"
#include "util/kcmdlineargs.h"

#include "engine/gui/guitestkit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Each test gets a new application and a new rules server; the application is never opened, so
// Setup and the calls a test makes are its only configuration.
class RsAppFixture : public kGuiFixture
{
protected:
    /// The display defaults and the options of that command line.
    void Setup(const char* cmdLine)
    {
        // Several tests call Setup more than once on the same application, so each call must start
        // from the defaults again.
        kCmdLineArgs args(cmdLine);
        // The display defaults come before the options so that the command line can override them.
        // OptionsTable depends on this call restoring 1024 x 768 after the "-w 800 -h 600" case.
        this->app.SetupDisplayMode();
        this->app.SetupFromCmdLineArgs(args);
    }

    /// Which menu textures are held, as "10101".
    std::string Held() const
    {
        // One character per menu texture index: '1' when GetMenuTexture returns a texture, '0'
        // when it returns null. For example, only textures 0 and 2 held of five gives "10100".
        std::string held;
        for (int i = 0; i < RsApp::NumMenuTextures; i++) {
            held += this->app.GetMenuTexture(i) ? '1' : '0';
        }
        return held;
    }

    // The tests call the rules server directly, for loading levels, difficulty and pausing, and
    // read the results back from both it and the application.
    Game::RsServer& Rules() { return *this->rules; }

    // The application under test. Between tests, only the fixture's lifetime resets its state.
    RsApp app;
    /// The rules server the opened application would make.
    Ptr<Game::RsServer> rules = kNew(Game::RsServer);
};

} // namespace

// An empty command line leaves every default in place. The window title is the vendor name and the
// application name joined by " - ", and the first level has index 0.
TEST_F(RsAppFixture, NamesAndDisplayDefaults)
{
    this->Setup("");
    EXPECT_STREQ("Pennyroyal - Gale Rigs", this->app.GetAppName().Get());
    EXPECT_STREQ("0.01", this->app.GetAppVersion().Get());
    EXPECT_STREQ("Veridane", this->app.GetVendorName().Get());
    const kDisplayMode2& mode = this->app.GetDisplayMode();
    EXPECT_STREQ("Veridane - Pennyroyal - Gale Rigs", mode.GetWindowTitle().Get());
    EXPECT_EQ(kDisplayMode2::Fullscreen, mode.GetType());
    EXPECT_EQ(0, mode.GetXPos());
    EXPECT_EQ(0, mode.GetYPos());
    EXPECT_EQ(1024, mode.GetWidth());
    EXPECT_EQ(768, mode.GetHeight());
    EXPECT_STREQ("Icon", mode.GetIconName());
    EXPECT_STREQ("levels:scrollevel1_part1.xml", this->app.GetStartLevel().Get());
    EXPECT_TRUE(this->app.IsStartLevelSet());
    EXPECT_FALSE(this->app.IsMenuGameStarted());
    EXPECT_STREQ("dx7", this->app.GetFeatureSet().Get());
    EXPECT_EQ(0, this->Rules().GetCurrentLevelIndex());
}

// All cases run on one application, one after another. A case only passes if Setup leaves nothing
// from the case before it.
TEST_F(RsAppFixture, OptionsTable)
{
    const struct
    {
        const char* cmdLine;
        int difficulty;
        int width, height;
        const char* featureSet;
        const char* level;
        // The index the rules server gives the start level: 6 for scrollevel2_part1, 16 for
        // scrollevel3_part5, and -1 for a name it does not know.
        int levelIndex;
    } cases[] = {
        { "-level levels:scrollevel2_part1.xml", 0, 1024, 768, "dx7", "levels:scrollevel2_part1.xml", 6 },
        { "-difficulty 1", 1, 1024, 768, "dx7", "levels:scrollevel1_part1.xml", 0 },
        { "-w 800 -h 600 -fullscreen", 0, 800, 600, "dx7", "levels:scrollevel1_part1.xml", 0 },
        { "-featureset dx9flt -difficulty", 0, 1024, 768, "dx9flt", "levels:scrollevel1_part1.xml", 0 },
        { "-level levels:scrollevel3_part5.xml -difficulty 2", 2, 1024, 768, "dx7",
          "levels:scrollevel3_part5.xml", 16 },
        { "-level levels:elsewhere.xml", 0, 1024, 768, "dx7", "levels:elsewhere.xml", -1 },
    };
    // "-difficulty" with no value leaves the difficulty at 0, and "-fullscreen" changes nothing,
    // because the mode is already full screen.
    for (const auto& c : cases) {
        this->Setup(c.cmdLine);
        EXPECT_EQ(c.difficulty, this->app.GetCmdLineDifficulty()) << c.cmdLine;
        // Full screen stays: the options can only switch it on.
        EXPECT_EQ(kDisplayMode2::Fullscreen, this->app.GetDisplayMode().GetType()) << c.cmdLine;
        EXPECT_EQ(c.width, this->app.GetDisplayMode().GetWidth()) << c.cmdLine;
        EXPECT_EQ(c.height, this->app.GetDisplayMode().GetHeight()) << c.cmdLine;
        EXPECT_STREQ(c.featureSet, this->app.GetFeatureSet().Get()) << c.cmdLine;
        EXPECT_STREQ(c.level, this->app.GetStartLevel().Get()) << c.cmdLine;
        EXPECT_EQ(c.levelIndex, this->Rules().GetCurrentLevelIndex()) << c.cmdLine;
    }
}

// The difficulty a directly loaded level gets: the command line's, unless a
// game was started from the menus or the value is no difficulty.
TEST_F(RsAppFixture, DirectLoadTakesTheCommandLineDifficulty)
{
    // Difficulties 3 and -1 are outside the accepted range, so the loaded level gets
    // DifficultyNotSet rather than the number given.
    const struct
    {
        const char* cmdLine;
        bool menuGame;
        int difficulty;
    } cases[] = {
        { "-difficulty 1", false, 1 },
        { "", false, 0 },
        { "-difficulty 1", true, Game::RsServer::DifficultyNotSet },
        { "-difficulty 3", false, Game::RsServer::DifficultyNotSet },
        { "-difficulty -1", false, Game::RsServer::DifficultyNotSet },
    };
    for (const auto& c : cases) {
        // Every case starts from a reset rules server, so the difficulty checked is the one this
        // load set, not one left by an earlier case.
        this->Rules().ResetForNewGame();
        this->Setup(c.cmdLine);
        this->app.SetMenuGameStarted(c.menuGame);
        // A direct load also sets the application's start level and requests its LoadLevel state,
        // as the next three checks show.
        this->Rules().LoadLevel("levels:scrollevel2_part1.xml");
        EXPECT_EQ(c.difficulty, this->Rules().GetDifficulty()) << c.cmdLine << " " << c.menuGame;
        EXPECT_EQ(6, this->Rules().GetLevelIndex());
        EXPECT_STREQ("levels:scrollevel2_part1.xml", this->app.GetStartLevel().Get());
        EXPECT_STREQ("LoadLevel", this->app.GetRequestedState().Get());
    }
}

// StartNewGame ignores both command-line options: the level goes back to the first one and the
// difficulty is 2 instead of 1.
TEST_F(RsAppFixture, StartNewGameBeginsAtTheFirstLevelAtDifficultyTwo)
{
    this->Setup("-level levels:scrollevel2_part3.xml -difficulty 1");
    // The textures are loaded first, so that the "00000" check shows StartNewGame releasing them,
    // rather than them never having been held.
    this->app.PreloadTextures();
    // The time factor, time, pause and return state are all set away from their defaults, so each
    // check below shows a reset done by StartNewGame.
    this->app.SetTimeFactor(0.25f);
    this->app.SetTime(12.0);
    this->Rules().SetPaused(true);
    this->Rules().SetReturnState("Highscore");

    this->app.StartNewGame();
    EXPECT_EQ(2, this->Rules().GetDifficulty());
    EXPECT_FLOAT_EQ(1.0f, this->app.GetTimeFactor());
    EXPECT_DOUBLE_EQ(0.0, this->app.GetTime());
    EXPECT_FALSE(this->Rules().IsPaused());
    EXPECT_STREQ("MainMenu", this->Rules().GetReturnState().Get());
    EXPECT_TRUE(this->app.IsMenuGameStarted());
    EXPECT_STREQ("levels:scrollevel1_part1.xml", this->app.GetStartLevel().Get());
    EXPECT_STREQ("LoadLevel", this->app.GetRequestedState().Get());
    EXPECT_EQ("00000", this->Held());

    // From now on the command line's difficulty no longer applies.
    this->Rules().LoadLevel("levels:scrollevel1_part2.xml");
    EXPECT_EQ(2, this->Rules().GetDifficulty());
}

// The same application moves through a series of requested states. Each one either keeps, releases
// or reloads the five menu textures.
TEST_F(RsAppFixture, MenuTexturesAreHeldExceptWhileALevelLoadsOrEnds)
{
    this->Setup("");
    this->app.PreloadTextures();
    ASSERT_EQ("11111", this->Held());
    kTexture2* first = this->app.GetMenuTexture(0);
    EXPECT_STREQ("textures:gui/MenuInOut.dds", first->GetFilename().Get());
    EXPECT_STREQ("textures:gui/MenuCredits.dds", this->app.GetMenuTexture(4)->GetFilename().Get());
    EXPECT_TRUE(first->IsLoaded());
    // The lookup's reference and the pointer's.
    EXPECT_EQ(2, first->GetRefCount());

    const struct
    {
        const char* state;
        const char* held;
        bool sameTexture;
    } steps[] = {
        { "Help", "11111", true },    // held already: nothing changes
        { "LoadLevel", "00000", false },
        { "Game", "11111", false },   // loaded again
        { "LevelEnd", "00000", false },
        { "LevelEnd", "00000", false },
        { "MainMenu", "11111", false },
        { "Highscore", "11111", true },
    };
    kTexture2* before = first;
    // sameTexture marks the steps where the earlier texture object must survive. A step that
    // reloads after a release gets a different object.
    for (const auto& s : steps) {
        this->app.SetRequestedState(s.state);
        EXPECT_STREQ(s.state, this->app.GetRequestedState().Get());
        EXPECT_EQ(s.held, this->Held()) << s.state;
        kTexture2* held = this->app.GetMenuTexture(0);
        if (s.sameTexture) {
            EXPECT_EQ(before, held) << s.state;
        }
        if (held) {
            EXPECT_EQ(2, held->GetRefCount()) << s.state;
            // A count of 1 shows each texture object was loaded exactly once, so holding the
            // textures again never loads an old object a second time.
            EXPECT_EQ(1, static_cast<kTestTexture*>(held)->loads) << s.state;
        }
        before = held;
        if (!held) {
            // Both references given back: the next lookup makes a new texture.
            kTexture2* probe = this->gfx->NewTexture("textures:gui/MenuInOut.dds");
            EXPECT_FALSE(probe->IsLoaded()) << s.state;
            // A reference count of 1 shows that nothing but the probe holds the texture.
            EXPECT_EQ(1, probe->GetRefCount()) << s.state;
            probe->Release();
        }
    }
    this->app.ReleaseTextures();
    EXPECT_EQ("00000", this->Held());
}

// The percentage is current * 100 / total, shown as a whole number: 1 of 3 gives 33 and 1 of 4
// gives 25. A total of 0 gives 0.
TEST_F(RsAppFixture, LoadProgressText)
{
    const struct
    {
        int level, current, total;
        const char* text;
    } cases[] = {
        { 1, 1, 4, "Loading Level 1 (25% / 100%)" },
        { 7, 3, 3, "Loading Level 7 (100% / 100%)" },
        { 1, 1, 3, "Loading Level 1 (33% / 100%)" },
        { 2, 7, 7, "Loading Level 2 (100% / 100%)" },
        { 1, 0, 5, "Loading Level 1 (0% / 100%)" },
        // No objects at all: nothing divides by zero.
        { 1, 0, 0, "Loading Level 1 (0% / 100%)" },
        // A level outside the table is level 0.
        { 0, 1, 2, "Loading Level 0 (50% / 100%)" },
    };
    // The level number is printed exactly as passed in.
    for (const auto& c : cases) {
        EXPECT_STREQ(c.text, RsApp::LoadProgressText(c.level, c.current, c.total).Get());
    }
}

TEST_F(RsAppFixture, TheSmallestFontHeightShrinksWithSmallDisplaysOnly)
{
    const struct
    {
        // Worked example: 320 x 240 gives ratios 320/1024 and 240/768, both 0.3125. Multiplied by
        // 12 that is 3.75, which is shown as 4. Large displays stay at 12, and the smallest result
        // is 1.
        int width, height, expected;
    } cases[] = {
        { 1024, 768, 12 }, { 1920, 1080, 12 },
        // The smaller ratio counts, as for the game's fonts.
        { 320, 240, 4 }, { 512, 768, 6 }, { 1024, 384, 6 },
        { 64, 48, 1 }, { 1, 1, 1 },
        // No display mode: left as it is.
        { 0, 0, 12 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, RsApp::ScaledFontMinHeight(12, c.width, c.height)) << c.width << "x" << c.height;
    }
}

TEST_F(RsAppFixture, OnLoadProgressDrawsOneFrameOfTheLoadingText)
{
    this->Setup("");
    ASSERT_TRUE(this->gfx->OpenDisplay());
    // Start level 1 with 1 of 4 objects gives the 25% text. It is drawn white, left-aligned at
    // (0.4, 0.5), CharWidth wide per character and vertically centred.
    this->app.OnLoadProgress(1, 4);
    ASSERT_EQ(1u, this->gfx->texts.size());
    const kRecordingGfxServer::Text& t = this->gfx->texts[0];
    EXPECT_EQ("Loading Level 1 (25% / 100%)", t.text);
    EXPECT_FLOAT_EQ(1.0f, t.color.x);
    EXPECT_FLOAT_EQ(1.0f, t.color.y);
    EXPECT_FLOAT_EQ(1.0f, t.color.z);
    EXPECT_FLOAT_EQ(1.0f, t.color.w);
    const float w = kRecordingGfxServer::CharWidth * float(t.text.size());
    EXPECT_FLOAT_EQ(0.4f, t.rect.x);
    EXPECT_FLOAT_EQ(0.5f, t.rect.y);
    EXPECT_FLOAT_EQ(0.4f + w, t.rect.z);
    EXPECT_FLOAT_EQ(0.5f + kRecordingGfxServer::LineHeight, t.rect.w);
    EXPECT_EQ(uint(kGfxServer2::VCenter), t.flags);

    // The level number follows the start level.
    this->Setup("-level levels:scrollevel2_part1.xml");
    this->app.OnLoadProgress(2, 2);
    ASSERT_EQ(2u, this->gfx->texts.size());
    EXPECT_EQ("Loading Level 7 (100% / 100%)", this->gfx->texts[1].text);
    this->gfx->CloseDisplay();
}

TEST_F(RsAppFixture, OnLoadProgressDrawsOnlyWhenTheTextChanges)
{
    this->Setup("");
    ASSERT_TRUE(this->gfx->OpenDisplay());
    // Of 400 objects the first four read 0 % and the fourth 1 %; a new load
    // draws its first object even when its text was the last one drawn.
    const struct {
        int current;
        int total;
        const char* drawn;
    } cases[] = {
        { 1, 400, "Loading Level 1 (0% / 100%)" },
        { 2, 400, nullptr },
        { 3, 400, nullptr },
        { 4, 400, "Loading Level 1 (1% / 100%)" },
        { 400, 400, "Loading Level 1 (100% / 100%)" },
        { 1, 1, "Loading Level 1 (100% / 100%)" },
    };
    // A call that is not drawn adds nothing to the recorded texts. A call that is drawn adds
    // exactly one, the text expected.
    for (const auto& c : cases) {
        const size_t before = this->gfx->texts.size();
        this->app.OnLoadProgress(c.current, c.total);
        if (nullptr == c.drawn) {
            EXPECT_EQ(before, this->gfx->texts.size()) << c.current << " of " << c.total;
        } else {
            ASSERT_EQ(before + 1, this->gfx->texts.size()) << c.current << " of " << c.total;
            EXPECT_EQ(c.drawn, this->gfx->texts.back().text);
        }
    }
    this->gfx->CloseDisplay();
}

TEST_F(RsAppFixture, LoadingALevelOutsideTheGameIsFatal)
{
    this->Setup("");
    // EXPECT_DEATH runs the load in a child process and matches the message as a regular
    // expression. The message names the level and says it does not begin with scrollevel.
    EXPECT_DEATH(this->Rules().LoadLevel("levels:bonus.xml"),
                 "Could not load level 'levels:bonus.xml'! Doesn't begin with scrollevel.");
}
