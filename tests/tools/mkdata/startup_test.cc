// The start-up script as the engine runs it: its assigns are the ones the
// game's schema names, and its input mappings give the game its input
// states from keyboard, mouse and a game controller.
#include "engine/input/kinputfixture.h"
#include "content/kgameartlist.h"
#include "game/loader/rsgameschema.h"
#include "gui/kguiclasses.h"
#include "input/kinputstate.h"
#include "kernel/kenv.h"
#include "kernel/kfileserver2.h"
#include "platform/input/dinputtest.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

const std::string Startup = KESTREL_SOURCE_DIR "/data/scripts/startup.tcl";

/// The engine's input server over the input layer with a virtual game
/// controller attached, and the start-up script run.
class StartupScriptTest : public kInputFixture
{
protected:
    StartupScriptTest()
    {
        this->joystick = dinput::test::AttachVirtualJoystick(2, 8, 0, false);
        this->NewServer("kdi8server");
        kString result;
        EXPECT_TRUE(this->tcl->RunScript(Startup.c_str(), result)) << result.Get();
    }
    ~StartupScriptTest() override
    {
        this->kernel.Shutdown();
        if (this->joystick >= 0) {
            dinput::test::DetachVirtualJoystick(this->joystick);
        }
        dinput::test::DiscardSystemEvents();
    }

    /// The key code of a keyboard channel, from its descriptor.
    int Key(const char* channel)
    {
        const std::string path = std::string("/sys/share/input/devs/keyb0/channels/") + channel;
        kEnv* env = static_cast<kEnv*>(this->kernel->Lookup(path.c_str()));
        EXPECT_TRUE(env) << channel;
        int devid = 0;
        int type = 0;
        int key = -1;
        if (env) {
            sscanf(env->GetS(), "devid=%d type=%d key=%d", &devid, &type, &key);
        }
        return key;
    }

    /// A frame in which the key goes down (or up).
    void KeyFrame(const char* channel, bool down)
    {
        this->Push(down ? kInputEvent::KeyDown : kInputEvent::KeyUp, kInputEvent::Keyboard, this->Key(channel));
        this->FlushedFrame();
    }

    int joystick = -1;
};

} // namespace

TEST_F(StartupScriptTest, SetsTheAssignsOfTheSchema)
{
    kFileServer2* fs = kFileServer2::Instance();
    for (const Game::RsAssign& a : Game::RsAssigns) {
        EXPECT_STREQ(a.path, fs->GetAssign(a.name).Get()) << a.name;
    }
    // The framework opens the tables at "proj:data/tables/", the game at "tables:".
    EXPECT_EQ(fs->ManglePath("proj:data/tables/db.xml"), fs->ManglePath("tables:db.xml"));
}

TEST_F(StartupScriptTest, DefinesTheProceduresTheEngineCalls)
{
    for (const char* name : { "OnStartup", "OnShutdown", "OnMapInput", "OnGraphicsStartup", "OnGraphicsShutdown",
                              "OnGuiServerOpen", "OnGuiServerClose" }) {
        EXPECT_EQ(name, this->Run(std::string("info procs ") + name));
    }
    // The framework's procedures run without any server of the game.
    this->Run("OnStartup");
    this->Run("OnShutdown");
}

TEST_F(StartupScriptTest, MapsTheGameStatesAndLeavesTheDebugStatesUnmapped)
{
    ASSERT_GE(this->joystick, 0);
    this->Run("OnMapInput");
    for (const char* state : Game::RsMappedInputStates) {
        EXPECT_TRUE(this->input->GetInputState(state)) << state;
    }
    for (const char* state : Game::RsDebugInputStates) {
        EXPECT_FALSE(this->input->GetInputState(state)) << state;
    }
}

TEST_F(StartupScriptTest, KeysButtonsAndSticksReachTheirStates)
{
    this->Run("OnMapInput");
    struct Press
    {
        const char* key;
        const char* whilePressed;
        const char* onRelease;
    };
    // Fire holds while the key is down and stops on release; the other keys
    // act once, on the press.
    const Press presses[] = {
        { "space", "fireWeapon", "fireWeaponOff" }, { "ctrl", "fireWeaponSlot2", "fireWeaponOffSlot2" },
        { "1", "Slot1", nullptr },   { "2", "Slot2", nullptr },   { "p", "pausekey", nullptr },
        { "esc", "escape", nullptr }, { "return", "enter", nullptr }, { "m", "mute", nullptr },
        { "w", "moveUp", nullptr },  { "shift", "moveDepth", nullptr },
    };
    for (const Press& p : presses) {
        this->KeyFrame(p.key, true);
        EXPECT_TRUE(this->input->GetButton(p.whilePressed)) << p.key;
        this->KeyFrame(p.key, false);
        if (p.onRelease) {
            EXPECT_TRUE(this->input->GetButton(p.onRelease)) << p.key;
            EXPECT_FALSE(this->input->GetButton(p.whilePressed)) << p.key;
        }
    }
    // An arrow key steers like the mouse does.
    this->KeyFrame("left", true);
    EXPECT_GT(this->input->GetSlider("mouseLeft"), 0.0f);
    EXPECT_EQ(0.0f, this->input->GetSlider("mouseRight"));
    this->KeyFrame("left", false);

    this->Push(kInputEvent::ButtonDown, kInputEvent::Mouse, 0);
    this->FlushedFrame();
    EXPECT_TRUE(this->input->GetButton("fireWeapon"));
    this->Push(kInputEvent::ButtonUp, kInputEvent::Mouse, 0);
    this->FlushedFrame();
    EXPECT_TRUE(this->input->GetButton("fireWeaponOff"));

    ASSERT_GE(this->joystick, 0);
    ASSERT_TRUE(dinput::test::SetVirtualButton(this->joystick, 0, true));
    this->FlushedFrame();
    EXPECT_TRUE(this->input->GetButton("fireWeapon"));
    ASSERT_TRUE(dinput::test::SetVirtualAxis(this->joystick, 1, 32767));
    this->FlushedFrame();
    this->FlushedFrame();
    EXPECT_NEAR(1.0f, this->input->GetSlider("mouseDown"), 1e-5);
    EXPECT_EQ(0.0f, this->input->GetSlider("mouseUp"));
}

TEST_F(StartupScriptTest, OpeningTheGuiMakesTheFontsRunsTheSkinsAndMakesTheRootWindow)
{
    // The GUI server's commands stand in as procedures that note their calls.
    kAddModules(this->kernel.Get(), kGuiClasses);
    this->kernel->New("kroot", "/res/gui");
    this->Run("proc /sys/servers/gui.addsystemfont {name face height bold italic underline} {"
              "lappend ::fonts \"$name $face $height $bold\" }");
    this->Run("proc /sys/servers/gui.getrootpath {} { return /res/gui }");
    kTestTempDir home;
    // Each stand-in ends as a skin script does, with the skin it made.
    home.Write("export/gui/gameskin.tcl", "lappend ::skins game\nnew kroot /skins/game");
    home.Write("export/gui/systemskin.tcl", "lappend ::skins system\nnew kroot /skins/system");
    kFileServer2::Instance()->SetAssign("home", (home.Path() + "/").c_str());
    this->Run("sel /sys");

    this->Run("OnGuiServerOpen");
    std::string fonts;
    for (int i = 0; i < kArtFontsSize; i++) {
        const kArtFont& f = kArtFonts[i];
        fonts += std::string(fonts.empty() ? "" : " ") + "{" + f.name + " " + f.typeface + " " +
                 std::to_string(f.height) + " " + (f.bold ? "true" : "false") + "}";
    }
    EXPECT_EQ(fonts, this->Run("set ::fonts"));
    EXPECT_EQ("system game", this->Run("set ::skins"));
    kRoot* root = this->kernel->Lookup("/res/gui/RootWindow");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->IsA(this->kernel->FindClass("kguiwindow")));
    EXPECT_EQ("/sys", this->Run("psel"));

    this->Run("OnGuiServerClose");
    EXPECT_FALSE(this->kernel->Lookup("/res/gui/RootWindow"));
}
