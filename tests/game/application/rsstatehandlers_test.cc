// The game's state handlers on the GUI tests' recording graphics server and
// an audio server whose sounds play until stopped: the menu states' windows
// and music, the music and engine loop of a level, and the game state's
// windows, pause, resume and escape.
#include "game/application/rsapp.h"
#include "game/application/rsassaymenumainhandler.h"
#include "game/application/rscreditsmenuhandler.h"
#include "game/application/rsgamestatehandler.h"
#include "game/application/rsguipackage.h"
#include "game/application/rshelphandler.h"
#include "game/application/rshighscorehandler.h"
#include "game/application/rslevelendhandler.h"
#include "game/application/rsloadlevelhandler.h"
#include "game/application/rsmainmenuhandler.h"
#include "game/application/rsshutdownhandler.h"
#include "game/audio/jukebox.h"
#include "game/game/rsserver.h"
#include "gui/kguiclientwindow.h"
#include "kernel/kclass.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "physics/server.h"
#include "resource/kresourceserver.h"

#include "engine/gui/guitestkit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

/// A sound that plays from its start until it is stopped.
class RsLoopSound : public kSound3
{
public:
    // Unloads a sound that is still loaded, so freeing it goes through UnloadResource and leaves
    // it marked Unloaded.
    ~RsLoopSound() override
    {
        if (this->IsLoaded()) {
            this->Unload();
        }
    }
    // Reports only the flag that the test audio server's StartSound and StopSound set, so a
    // started sound counts as playing until something stops it.
    bool IsPlaying() override { return this->playing; }
    bool playing = false;
    static const kClassModule Module;

protected:
    // Reads no file: any name becomes Valid at once, and loading never fails.
    bool LoadResource() override
    {
        this->SetState(Valid);
        return true;
    }
    void UnloadResource() override { this->SetState(Unloaded); }
};

/// Its audio server, keeping "start <name>" and "stop <name>".
class RsLoopAudioServer : public kAudioServer3
{
public:
    // Creates the sound through the resource server under the class name "rsloopsound", which
    // RsLoopSound::Module registers. A reference to each sound is kept in made so that Reset can
    // still reach and stop it later.
    kSound3* NewSound() override
    {
        kSound3* sound = static_cast<kSound3*>(kResourceServer::Instance()->NewResource(
            "rsloopsound", nullptr, kResource::SoundInstance));
        this->made.push_back(kRef<kSound3>(sound));
        return sound;
    }
    /// Every sound stops.
    void Reset() override
    {
        // Skips references that are no longer valid; StopSound logs only the sounds that were
        // playing, so a reset with nothing running adds no entries.
        for (kRef<kSound3>& sound : this->made) {
            if (sound.IsValid()) {
                this->StopSound(sound.Get());
            }
        }
    }
    // Logs on every call, so starting a sound that is already playing still adds a second "start"
    // entry.
    void StartSound(kSound3* sound) override
    {
        static_cast<RsLoopSound*>(sound)->playing = true;
        this->log.push_back(std::string("start ") + sound->GetName());
    }
    // Logs only when the sound was playing, so tests see a "stop" entry only for a sound that was
    // running.
    void StopSound(kSound3* sound) override
    {
        if (sound->IsPlaying()) {
            this->log.push_back(std::string("stop ") + sound->GetName());
        }
        static_cast<RsLoopSound*>(sound)->playing = false;
    }
    // Entries in call order; Sounds() empties it.
    std::vector<std::string> log;
    // Every sound made by NewSound, in creation order.
    std::vector<kRef<kSound3>> made;
    static const kClassModule Module;
};

// The constructor function that a kClassModule entry carries; it creates one TYPE with kNew.
template<class TYPE>
kRoot* NewObject()
{
    return kNew(TYPE);
}

// Gives the kernel server the proper name, the instance size and the class name "ksound3", the
// type RsLoopSound derives from.
bool InitLoopSound(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("RsLoopSound");
    cl->SetInstanceSize(sizeof(RsLoopSound));
    ks->AddClass("ksound3", cl);
    return true;
}

bool InitLoopAudio(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("RsLoopAudioServer");
    cl->SetInstanceSize(sizeof(RsLoopAudioServer));
    ks->AddClass("kaudioserver3", cl);
    return true;
}

// The module names must match the names used to create objects: "rsloopsound" in NewSound and
// "rsloopaudioserver" in the fixture's ks->New.
const kClassModule RsLoopSound::Module = { "rsloopsound", InitLoopSound, NewObject<RsLoopSound> };
const kClassModule RsLoopAudioServer::Module = { "rsloopaudioserver", InitLoopAudio,
                                                 NewObject<RsLoopAudioServer> };

/// A plain client window standing in for a game screen not registered.
bool InitScreen(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("RsTestScreen");
    cl->SetInstanceSize(sizeof(kGuiClientWindow));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

const char* const Screens[] = {
    "rsingamemenu",  "rsmainmenu",    "rshighscoregui",  "rscreditmenugui",
    "rsassaymenumaingui", "rshelpmenugui", "rslevelendgui",
};

/// The rules server, noting the named sounds it plays and stops and
/// passing them to the jukebox.
class Rules : public Game::RsServer
{
public:
    // Update runs right after Play, so the audio server logs the start during this call and tests
    // need not update the jukebox themselves.
    void PlayNamedSound(kString name) override
    {
        this->log.push_back(std::string("play ") + name.Get());
        Jukebox::Instance()->Play(name.Get());
        Jukebox::Instance()->Update();
    }
    void StopNamedSound(kString name) override
    {
        this->log.push_back(std::string("stop ") + name.Get());
        Jukebox::Instance()->Stop(name.Get());
        Jukebox::Instance()->Update();
    }
    std::vector<std::string> log;
};

class RsStateHandlerTest : public kGuiFixture
{
protected:
    // The recording audio server is released before the looping one is created at
    // "/sys/servers/audio". Both the audio server and the GUI classes are in place before the
    // jukebox opens and the GUI scripts run.
    RsStateHandlerTest()
    {
        kKernelServer* ks = this->kernel.Get();
        // Sounds that keep playing take the recording audio server's place.
        this->audio->Release();
        this->audio = nullptr;
        // The trailing nullptr ends the list for kAddModules, as it does in one below.
        const kClassModule* const loops[] = { &RsLoopSound::Module, &RsLoopAudioServer::Module,
                                              nullptr };
        kAddModules(ks, loops);
        this->sounds = static_cast<RsLoopAudioServer*>(ks->New("rsloopaudioserver",
                                                                "/sys/servers/audio"));
        RsGuiPackage(ks);
        for (const char* screen : Screens) {
            if (!ks->FindClass(screen)) {
                this->screens.push_back({ screen, InitScreen, NewObject<kGuiClientWindow> });
            }
        }
        // The modules are added only after the vector has stopped growing, so each address passed
        // to kAddModules stays the element the fixture keeps.
        for (const kClassModule& m : this->screens) {
            const kClassModule* const one[] = { &m, nullptr };
            kAddModules(ks, one);
        }
        // Points "data:" at the source tree's data directory before the jukebox opens.
        kFileServer2::Instance()->SetAssign("data", KESTREL_SOURCE_DIR "/data/");
        this->jukebox = kNew(Jukebox);
        EXPECT_TRUE(this->jukebox->Open());
        // Runs the system and game skin scripts, then registers three bold Arial system fonts
        // named FontRsIngame28, FontRsIngame32 and FontRsIngame42.
        this->OpenGui("source {" KESTREL_SOURCE_DIR "/export/gui/systemskin.tcl}\n"
                      "source {" KESTREL_SOURCE_DIR "/export/gui/gameskin.tcl}\n"
                      "/sys/servers/gui.addsystemfont FontRsIngame28 Arial 28 true false false\n"
                      "/sys/servers/gui.addsystemfont FontRsIngame32 Arial 32 true false false\n"
                      "/sys/servers/gui.addsystemfont FontRsIngame42 Arial 42 true false false\n");
        this->MakeRootWindow();
    }

    // Each attached handler is told it is being removed before the jukebox closes.
    ~RsStateHandlerTest() override
    {
        for (Application::StateHandler* handler : this->attached) {
            handler->OnRemoveFromApplication();
        }
        this->jukebox->Close();
    }

    /// A handler of the type attached to the application.
    template<class TYPE>
    TYPE* Attach(const char* name)
    {
        // The handler is added to the fixture's application; its raw pointer is kept in attached
        // so that the destructor can call OnRemoveFromApplication on it.
        Ptr<TYPE> handler = kNew(TYPE);
        handler->SetName(name);
        this->app.AddStateHandler(handler.get());
        this->attached.push_back(handler.get());
        return handler.get();
    }

    /// The windows in the root window, by class name.
    std::vector<std::string> Windows() const
    {
        std::vector<std::string> names;
        // Follows the root window's children from its head through GetSucc, so the names come out
        // in the order the children are linked.
        for (kRoot* o = this->gui->GetRootWindowPointer()->GetHead(); o; o = o->GetSucc()) {
            names.push_back(o->GetClass()->GetName());
        }
        return names;
    }

    /// The audio log since the last call.
    std::vector<std::string> Sounds()
    {
        std::vector<std::string> log;
        // The swap leaves the server's log empty, so each call returns only the entries made since
        // the previous call.
        log.swap(this->sounds->log);
        return log;
    }

    RsLoopAudioServer* sounds = nullptr;
    std::vector<kClassModule> screens;
    std::vector<Application::StateHandler*> attached;
    RsApp app;
    // Records each named sound that a handler asks the rules server to play or stop.
    Ptr<Rules> rules = kNew(Rules);
    Ptr<Jukebox> jukebox;
};

} // namespace

// The table checks both ends of each range: 0–1 for PRRSLevel1, 2–5 for PRRSLevel2, 6–11 for
// PRRSLevel3 and 12–16 for PRRSLevel4. Indices -1 and 17 and above get neither music nor an engine
// loop.
TEST_F(RsStateHandlerTest, LevelMusicAndEngineLoopByStartIndex)
{
    const struct
    {
        int index;
        const char* music;
        const char* engine;
    } cases[] = {
        { -1, nullptr, nullptr },
        { 0, "PRRSLevel1", "plane_red-cycle" },
        { 1, "PRRSLevel1", "plane_red-cycle" },
        { 2, "PRRSLevel2", "plane_red-cycle" },
        { 5, "PRRSLevel2", "plane_red-cycle" },
        { 6, "PRRSLevel3", "plane_yellow-cycle" },
        { 11, "PRRSLevel3", "plane_yellow-cycle" },
        { 12, "PRRSLevel4", "plane_silver-cycle" },
        { 16, "PRRSLevel4", "plane_silver-cycle" },
        { 17, nullptr, nullptr },
        { 100, nullptr, nullptr },
    };
    for (const auto& c : cases) {
        const auto s = Application::RsLoadLevelHandler::GetLevelSounds(c.index);
        EXPECT_STREQ(c.music, s.music) << c.index;
        EXPECT_STREQ(c.engine, s.engineLoop) << c.index;
    }
}

// The title music is playing when the load state is left for Game with scrollevel2_part3. Leaving
// stops the title music and starts PRRSLevel3, then the engine loop through Rules, which is why
// rules->log holds a "play" entry.
TEST_F(RsStateHandlerTest, LeavingTheLoadStartsTheWorldsMusicAndEngineLoop)
{
    auto* load = Attach<Application::RsLoadLevelHandler>("LoadLevel");
    this->jukebox->Play("PRRSTitel");
    this->jukebox->Update();
    Sounds();
    app.SetStartLevel("levels:scrollevel2_part3.xml");
    rules->SetLoading(true);
    load->OnStateLeave("Game");
    EXPECT_EQ((std::vector<std::string>{ "stop PRRSTitel", "start PRRSLevel3",
                                         "start plane_yellow-cycle" }),
              Sounds());
    EXPECT_EQ((std::vector<std::string>{ "play plane_yellow-cycle" }), rules->log);
    EXPECT_FALSE(rules->IsLoading());
    // Leaving the load state sets the application time to 0.0001.
    EXPECT_DOUBLE_EQ(0.0001, app.GetTime());

    // A level outside the table starts neither.
    rules->log.clear();
    // With a level outside the table, leaving still stops the previous level's music and engine
    // loop, but nothing new starts.
    app.SetStartLevel("levels:elsewhere.xml");
    load->OnStateLeave("Game");
    EXPECT_TRUE(rules->log.empty());
    EXPECT_EQ((std::vector<std::string>{ "stop PRRSLevel3", "stop plane_yellow-cycle" }), Sounds());
}

TEST_F(RsStateHandlerTest, MenuStatesShowTheirWindowAndReleaseItOnLeaving)
{
    const struct
    {
        std::function<Application::StateHandler*()> make;
        const char* windowClass;
        const char* sounds; // what entering and leaving did to the jukebox
    } cases[] = {
        { [this] { return Attach<Application::RsMainMenuHandler>("MainMenu"); }, "rsmainmenu",
          "start PRRSTitel|" },
        { [this] { return Attach<Application::RsHighscoreHandler>("Highscore"); }, "rshighscoregui",
          "start PRRSTitel|" },
        { [this] { return Attach<Application::RsAssayMenuMainHandler>("AssayMenuMain"); },
          "rsassaymenumaingui", "stop gun_flame|" },
        { [this] { return Attach<Application::RsLevelEndHandler>("LevelEnd"); }, "rslevelendgui",
          "stop gun_flame|" },
        { [this] { return Attach<Application::RsHelpHandler>("Help"); }, "rshelpmenugui", "" },
        { [this] { return Attach<Application::RsCreditsMenuHandler>("CreditsMenu"); },
          "rscreditmenugui", "" },
    };
    // gun_flame is playing before each handler enters and the cursor is hidden, so the test can
    // see which handlers stop the sound and whether entering shows the system cursor.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windowClass);
        Application::StateHandler* handler = c.make();
        this->jukebox->Play("gun_flame");
        this->jukebox->Update();
        Sounds();
        gfx->SetCursorVisibility(kGfxServer2::None);
        handler->OnStateEnter("Previous");
        ASSERT_EQ((std::vector<std::string>{ c.windowClass }), Windows());
        kGuiWindow* window = static_cast<kGuiWindow*>(gui->GetRootWindowPointer()->GetHead());
        EXPECT_TRUE(window->IsShown());
        EXPECT_EQ(kGfxServer2::System, gfx->GetCursorVisibility());
        handler->OnStateLeave("Next");
        EXPECT_TRUE(Windows().empty());
        std::string log;
        for (const std::string& s : Sounds()) {
            log += s + "|";
        }
        // Stopped on entering or leaving, never both.
        EXPECT_EQ(c.sounds, log);
        // Stops everything, including the title music that some handlers start, so the next case
        // begins silent.
        this->jukebox->StopAll();
        this->jukebox->Stop("PRRSTitel");
        this->jukebox->Update();
    }
}

// Entering a second time without leaving first hits the handler's assertion that its main menu
// reference is still unset.
TEST_F(RsStateHandlerTest, EnteringAMenuTwiceIsFatal)
{
    auto* menu = Attach<Application::RsMainMenuHandler>("MainMenu");
    menu->OnStateEnter("Previous");
    EXPECT_DEATH(menu->OnStateEnter("Previous"), "!this->refMainMenu.isvalid\\(\\)");
}

TEST_F(RsStateHandlerTest, ShutdownEndsTheProgram)
{
    auto* shutdown = Attach<Application::RsShutDownHandler>("Shutdown");
    // OnFrame returns "Exit" as the next state.
    EXPECT_STREQ("Exit", shutdown->OnFrame().Get());
}

class RsGameStateTest : public RsStateHandlerTest
{
protected:
    // The base fixture is built first, so Attach can use its application. The physics server is
    // opened and the start level set before the Game state is entered from LoadLevel.
    RsGameStateTest() :
        physics(kNew(Physics::Server)),
        game(Attach<Application::RsGameStateHandler>("Game"))
    {
        EXPECT_TRUE(physics->Open());
        app.SetStartLevel("levels:scrollevel1_part1.xml");
        game->OnStateEnter("LoadLevel");
    }

    ~RsGameStateTest() override
    {
        physics->Close();
    }

    // Looks up the sound's index in PauseSounds and returns the handler's pause flag at that
    // index; a name not in the table fails the test.
    bool Flag(const char* sound) const
    {
        for (int i = 0; i < Application::RsGameStateHandler::NumPauseSounds; i++) {
            if (0 == strcmp(sound, Application::RsGameStateHandler::PauseSounds[i])) {
                return game->IsPauseFlagSet(i);
            }
        }
        ADD_FAILURE() << sound;
        return false;
    }

    Ptr<Physics::Server> physics;
    Application::RsGameStateHandler* game;
};

TEST_F(RsGameStateTest, EnteringShowsTheHudAndMessagesWithAHiddenPauseMenu)
{
    // The status window, the on-screen messages and the pause menu, in that order in the root
    // window.
    EXPECT_EQ((std::vector<std::string>{ "rsstatuswindow", "rsonscreengui", "rsingamemenu" }),
              Windows());
    ASSERT_NE(nullptr, game->GetStatusWindow());
    EXPECT_TRUE(game->GetStatusWindow()->IsShown());
    EXPECT_TRUE(game->GetOnScreenGui()->IsShown());
    ASSERT_NE(nullptr, game->GetIngameMenu());
    EXPECT_FALSE(game->GetIngameMenu()->IsShown());
    for (const char* sound : Application::RsGameStateHandler::PauseSounds) {
        EXPECT_FALSE(Flag(sound)) << sound;
    }

    // Leaving the state clears all three window pointers.
    game->OnStateLeave("Highscore");
    EXPECT_EQ(nullptr, game->GetStatusWindow());
    EXPECT_EQ(nullptr, game->GetOnScreenGui());
    EXPECT_EQ(nullptr, game->GetIngameMenu());
}

// The level music plays alongside the alarm, so the test checks that pausing stops only the alarm
// from the pause table.
TEST_F(RsGameStateTest, PauseStopsTheLoopingAlarmAndResumePlaysItOnce)
{
    this->jukebox->Play("GUI-alarm2");
    this->jukebox->Play("PRRSLevel1");
    this->jukebox->Update();
    Sounds();

    game->OnPauseKey();
    EXPECT_EQ((std::vector<std::string>{ "stop GUI-alarm2" }), Sounds());
    EXPECT_TRUE(Flag("GUI-alarm2"));
    EXPECT_FALSE(Flag("energy"));
    EXPECT_TRUE(game->GetIngameMenu()->IsShown());
    EXPECT_TRUE(app.IsPaused());
    EXPECT_TRUE(rules->IsPaused());

    game->OnPauseKey();
    // Resuming only asks the jukebox to play; the audio server logs the start at the jukebox's
    // next Update.
    EXPECT_EQ((std::vector<std::string>{}), Sounds());
    this->jukebox->Update();
    EXPECT_EQ((std::vector<std::string>{ "start GUI-alarm2" }), Sounds());
    EXPECT_FALSE(Flag("GUI-alarm2"));
    EXPECT_FALSE(game->GetIngameMenu()->IsShown());
    EXPECT_FALSE(app.IsPaused());
    EXPECT_FALSE(rules->IsPaused());
    EXPECT_EQ(kGfxServer2::None, gfx->GetCursorVisibility());

    // Nothing remembered: a later pause and resume starts nothing.
    this->jukebox->Stop("GUI-alarm2");
    this->jukebox->Update();
    Sounds();
    game->OnPauseKey();
    game->OnPauseKey();
    this->jukebox->Update();
    EXPECT_TRUE(Sounds().empty());
}

// All the table's sounds are playing, so the pause stops each one, in table order, and sets every
// flag.
TEST_F(RsGameStateTest, ResumePlaysEveryRememberedLoopInItsOrder)
{
    for (const char* sound : Application::RsGameStateHandler::PauseSounds) {
        this->jukebox->Play(sound);
    }
    this->jukebox->Update();
    Sounds();
    game->OnPauseKey();
    std::vector<std::string> stopped;
    for (const char* sound : Application::RsGameStateHandler::PauseSounds) {
        stopped.push_back(std::string("stop ") + sound);
        EXPECT_TRUE(Flag(sound)) << sound;
    }
    EXPECT_EQ(stopped, Sounds());
    game->OnPauseKey();
    this->jukebox->Update();
    // The jukebox starts its requests in table order.
    EXPECT_EQ(size_t(Application::RsGameStateHandler::NumPauseSounds), Sounds().size());
}

// After the pause menu is released its getter returns null, and the next pause key builds a new
// menu and shows it.
TEST_F(RsGameStateTest, APauseMenuThatIsGoneIsMadeAgain)
{
    game->GetIngameMenu()->Release();
    EXPECT_EQ(nullptr, game->GetIngameMenu());
    game->OnPauseKey();
    ASSERT_NE(nullptr, game->GetIngameMenu());
    EXPECT_TRUE(game->GetIngameMenu()->IsShown());
    EXPECT_TRUE(app.IsPaused());
}

// Escape during a pause lifts the pause on both the application and the rules server before
// requesting the Highscore state.
TEST_F(RsGameStateTest, EscapeEndsTheGameForTheHighscore)
{
    game->OnPauseKey();
    game->OnEscapeKey();
    EXPECT_FALSE(app.IsPaused());
    EXPECT_FALSE(rules->IsPaused());
    EXPECT_STREQ("Highscore", app.GetRequestedState().Get());
}
