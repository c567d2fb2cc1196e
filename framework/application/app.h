#ifndef TOLL_APPLICATION_APP_H
#define TOLL_APPLICATION_APP_H
//------------------------------------------------------------------------------
/**
    @class Application::App
    The base of the program's application object, a singleton that the
    program entry drives in four steps: PreOpen with the command line (the
    checks for a graphics device, a sound device and a single instance, the
    display defaults and the options), Open (the foundation server, which
    opens the engine, and the eleven framework servers), Run (the state
    machine's main loop) and Close. When PreOpen or Open fails, Run and
    Close are skipped.

    Every screen or phase of the program is a state with a name, run by the
    state handler of that name. Run asks the current handler for the next
    state's name every frame and switches handlers when the name changes;
    a requested state overrides the handler's answer until it is current.
    The state "Exit" ends the loop and needs no handler.

    The application clock runs on the time server: each frame advances it
    by the real time passed times the time factor, clamped to at most 0.5 s
    and at least 0.0001 s; while paused it stands still.

    Subclasses replace the Create operations to put derived servers in
    place and the Setup and Cleanup operations to change how a server is
    opened and closed.
*/
#include "application/statehandler.h"
#include "foundation/ptr.h"
#include "gfx2/kdisplaymode2.h"
#include "platform/os/osinstance.h"
#include "util/karray.h"
#include "util/kstring.h"

class kCmdLineArgs;

namespace Foundation { class Server; }
namespace Game { class Server; }
namespace Graphics { class Server; }
namespace Physics { class Server; }
namespace Input { class Server; }
namespace Loader { class Server; }
namespace Message { class Server; }
namespace Audio { class Server; }
namespace Navigation { class Server; }
namespace VFX { class Server; }
namespace Db { class Server; }
namespace UI { class UIServer; }

namespace Application
{

class App
{
public:
    /// Registers the singleton (asserts that there is none).
    App();
    /// Asserts that the application is closed; clears the singleton.
    virtual ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// The singleton; asserts that it exists.
    static App* Instance();

    //--- the four steps of a run ----------------------------------------------
    /// Start-up checks, display defaults, command-line options; false when
    /// a check failed (nothing is opened then).
    virtual bool PreOpen(const kCmdLineArgs& args);
    /// Creates and sets up the foundation and the framework servers; true.
    virtual bool Open();
    /// Cleans everything up again.
    virtual void Close();
    /// The main loop, until the current state is "Exit".
    virtual void Run();

    //--- the program's identity -----------------------------------------------
    virtual kString GetAppName() const;
    virtual kString GetAppVersion() const;
    virtual kString GetVendorName() const;

    //--- state and time -------------------------------------------------------
    /// A state that overrides the handlers' answers until it is current.
    virtual void SetRequestedState(const kString& state);
    /// True makes the display full screen whatever the command line says.
    virtual bool GetForceFullscreen() const;
    virtual void SetStartLevel(const kString& level);
    /// Stops the application clock, or lets it run on from where it stood.
    virtual void SetPaused(bool pause);
    /// Called by the level loader after each object; nothing here.
    virtual void OnLoadProgress(int current, int total);

    //--- set-up steps ---------------------------------------------------------
    virtual void SetupDisplayMode();
    virtual void SetupFromCmdLineArgs(const kCmdLineArgs& args);
    virtual void SetupFoundationServer();
    virtual void CleanupFoundationServer();
    virtual Game::Server* CreateGameServer();
    virtual void SetupGameServer();
    virtual void CleanupGameServer();
    virtual Graphics::Server* CreateGraphicsServer();
    /// The result of the graphics server's start-up.
    virtual bool SetupGraphicsServer();
    virtual void CleanupGraphicsServer();
    virtual Physics::Server* CreatePhysicsServer();
    virtual void SetupPhysicsServer();
    virtual void CleanupPhysicsServer();
    virtual Input::Server* CreateInputServer();
    virtual void SetupInputServer();
    virtual void CleanupInputServer();
    virtual Loader::Server* CreateLoaderServer();
    virtual void SetupLoaderServer();
    virtual void CleanupLoaderServer();
    virtual Message::Server* CreateMessageServer();
    virtual void SetupMessageServer();
    virtual void CleanupMessageServer();
    virtual Audio::Server* CreateAudioServer();
    virtual void SetupAudioServer();
    virtual void CleanupAudioServer();
    virtual Navigation::Server* CreateNavigationServer();
    virtual void SetupNavigationServer();
    virtual void CleanupNavigationServer();
    virtual VFX::Server* CreateVfxServer();
    virtual void SetupVfxServer();
    virtual void CleanupVfxServer();
    virtual Db::Server* CreateDbServer();
    virtual void SetupDbServer();
    virtual void CleanupDbServer();
    virtual UI::UIServer* CreateUIServer();
    virtual void SetupUIServer();
    virtual void CleanupUIServer();
    virtual void SetupGuiServer();
    virtual void CleanupGuiServer();
    /// Leaves the current state and enters the next one.
    virtual void DoStateTransition();
    /// Between the foundation's set-up and the servers'; nothing here.
    virtual void OnSetupFoundationDone();

    //--- the state machine ----------------------------------------------------
    /// Makes name the next state; a change takes effect at once.
    void SetState(const kString& name);
    /// Appends the handler and attaches it to the application.
    void AddStateHandler(StateHandler* handler);
    /// The first handler of that state name (exact), or null.
    StateHandler* FindStateHandler(const kString& name) const;
    const kString& GetCurrentState() const;
    const kString& GetRequestedState() const;

    //--- the clock ------------------------------------------------------------
    /// One step of the application clock.
    void UpdateTime();
    /// Clamps the factor to [0.125, 4] and keeps it.
    void SetTimeFactor(float factor);
    float GetTimeFactor() const;
    void SetTime(double t);
    double GetTime() const;
    double GetFrameTime() const;
    /// Seconds since the current state was entered.
    double GetStateTime() const;
    bool IsPaused() const;
    bool IsOpen() const;

    //--- settings -------------------------------------------------------------
    const kString& GetStartLevel() const;
    void SetDisplayMode(const kDisplayMode2& mode);
    const kDisplayMode2& GetDisplayMode() const;
    void SetProjectDirectory(const kString& dir);
    const kString& GetProjectDirectory() const;
    /// The feature set the graphics server is made to report ("dx7" ..
    /// "dx9flt"); empty leaves it to the device.
    void SetFeatureSet(const kString& name);
    const kString& GetFeatureSet() const;
    void SetRenderPath(const kString& path);
    const kString& GetRenderPath() const;

    //--- the servers ----------------------------------------------------------
    Foundation::Server* GetFoundationServer() const;
    Game::Server* GetGameServer() const;
    Graphics::Server* GetGraphicsServer() const;
    Physics::Server* GetPhysicsServer() const;
    Input::Server* GetInputServer() const;
    Loader::Server* GetLoaderServer() const;
    Message::Server* GetMessageServer() const;
    Audio::Server* GetAudioServer() const;
    Navigation::Server* GetNavigationServer() const;
    VFX::Server* GetVfxServer() const;
    Db::Server* GetDbServer() const;
    UI::UIServer* GetUIServer() const;

    //--- start-up checks ------------------------------------------------------
    /// False, with a message, when no graphics device can be made.
    bool CheckDirect3D();
    /// False, with a message, when no sound device can be opened.
    bool CheckDirectSound();
    /// False when another instance runs; that one comes to the front.
    bool CheckSingleInstance();

private:
    /// Brings the window to the front when a later start asked for it.
    void HandleActivationRequest();
    /// Logs the text and shows it in an error box captioned with the name.
    void ShowStartupError(const kString& text) const;
    void CreateServers();
    void SetupServers();
    void CleanupServers();

    static App* Singleton;

    Foundation::Server* foundationServer;
    Ptr<Game::Server> gameServer;
    Ptr<Graphics::Server> graphicsServer;
    Ptr<Physics::Server> physicsServer;
    Ptr<Input::Server> inputServer;
    Ptr<Loader::Server> loaderServer;
    Ptr<Message::Server> messageServer;
    Ptr<Audio::Server> audioServer;
    Ptr<Navigation::Server> navigationServer;
    Ptr<VFX::Server> vfxServer;
    Ptr<Db::Server> dbServer;
    Ptr<UI::UIServer> uiServer;

    kString projDir;
    kString startLevel;
    kString featureSet;
    kString renderPath;
    kDisplayMode2 displayMode;
    bool isOpen;
    bool paused;
    double time;
    double frameTime;
    double stateTime;
    double stateEnterTime;
    double lastRealTime;
    double pauseTime;
    float timeFactor;
    kString requestedState;
    kString curState;
    kString nextState;
    kArray<Ptr<StateHandler>> stateHandlers;
    os::InstanceLock instanceLock;
};

//------------------------------------------------------------------------------
inline App*
App::Instance()
{
    k_assert(0 != App::Singleton);
    return App::Singleton;
}

inline const kString&
App::GetCurrentState() const
{
    return this->curState;
}

inline const kString&
App::GetRequestedState() const
{
    return this->requestedState;
}

inline float
App::GetTimeFactor() const
{
    return this->timeFactor;
}

inline void
App::SetTime(double t)
{
    this->time = t;
}

inline double
App::GetTime() const
{
    return this->time;
}

inline double
App::GetFrameTime() const
{
    return this->frameTime;
}

inline double
App::GetStateTime() const
{
    return this->stateTime;
}

inline bool
App::IsPaused() const
{
    return this->paused;
}

inline bool
App::IsOpen() const
{
    return this->isOpen;
}

inline const kString&
App::GetStartLevel() const
{
    return this->startLevel;
}

inline void
App::SetDisplayMode(const kDisplayMode2& mode)
{
    this->displayMode = mode;
}

inline const kDisplayMode2&
App::GetDisplayMode() const
{
    return this->displayMode;
}

inline void
App::SetProjectDirectory(const kString& dir)
{
    this->projDir = dir;
}

inline const kString&
App::GetProjectDirectory() const
{
    return this->projDir;
}

inline void
App::SetFeatureSet(const kString& name)
{
    this->featureSet = name;
}

inline const kString&
App::GetFeatureSet() const
{
    return this->featureSet;
}

inline void
App::SetRenderPath(const kString& path)
{
    this->renderPath = path;
}

inline const kString&
App::GetRenderPath() const
{
    return this->renderPath;
}

inline Foundation::Server*
App::GetFoundationServer() const
{
    return this->foundationServer;
}

} // namespace Application

#endif
