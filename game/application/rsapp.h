#ifndef RS_APPLICATION_RSAPP_H
#define RS_APPLICATION_RSAPP_H
//------------------------------------------------------------------------------
/**
    @class RsApp
    The game's application: its names and display, the option
    "-difficulty", the game's GUI classes, the locale table, the twelve
    states of the screen flow, the menu textures (held while a menu can be
    shown, released while a level loads or ends), the effects made once at
    start-up and the first state ("VeriVideo", or "LoadLevel" when another
    start level was given). StartNewGame begins a new game from the menus.

    CreateGameServer makes the game's rules server, which the level loads,
    the new game and the loading screen ask; the effects come from the
    visual-effects server's bank (NewEffect).

    Run without an interactive display (KESTREL_NONINTERACTIVE=1), the
    program entry gives the application a frame limit, after which it
    leaves its state for "Exit".
*/
#include "application/app.h"
#include "foundation/ptr.h"
#include "util/kfixedarray.h"

class kTexture2;
class matrix44;
namespace VFX { class Effect; }

class RsApp : public Application::App
{
public:
    static constexpr int NumMenuTextures = 5;
    static constexpr int NumEffects = 34;

    RsApp();
    /// Frees the arrays; the App's destructor asserts the App is closed.
    ~RsApp() override;

    /// The application as an RsApp (asserts that it exists).
    static RsApp* Instance();

    //--- overrides of the framework's application -----------------------------
    /// The framework's Open, then the game's classes, texts, states,
    /// textures and effects, and the first state; false when the
    /// framework's Open fails.
    bool Open() override;
    /// Lets go of the effects and the menu textures, then the App's Close.
    void Close() override;
    /// The frame-limited loop when a frame limit is set, else the App's.
    void Run() override;
    kString GetAppName() const override;
    kString GetAppVersion() const override;
    kString GetVendorName() const override;
    /// Releases the menu textures for "LoadLevel" and "LevelEnd", loads
    /// them again for any other state when they were released.
    void SetRequestedState(const kString& state) override;
    void SetStartLevel(const kString& level) override;
    /// Draws one frame of "Loading Level n (p% / 100%)".
    void OnLoadProgress(int current, int total) override;
    /// 1024 x 768 full screen, start level "levels:scrollevel1_part1.xml",
    /// feature set "dx7".
    void SetupDisplayMode() override;
    /// Reads "-difficulty", then the framework's options.
    void SetupFromCmdLineArgs(const kCmdLineArgs& args) override;
    Game::Server* CreateGameServer() override;
    /// The framework's graphics set-up with world extents (800, 800, 4000).
    bool SetupGraphicsServer() override;

    //--- the game's own operations --------------------------------------------
    /// A new game from the menus, at difficulty 2, from the first level.
    void StartNewGame();
    void PreloadTextures();
    void ReleaseTextures();
    void CreateEffects();
    void ReleaseEffects();

    bool IsStartLevelSet() const;
    bool IsMenuGameStarted() const;
    void SetMenuGameStarted(bool started);
    int GetCmdLineDifficulty() const;

    /// The menu texture of that index while held, else null.
    kTexture2* GetMenuTexture(int index) const;
    const kString& GetMenuTextureName(int index) const;
    /// The effect of that index between CreateEffects and ReleaseEffects.
    VFX::Effect* GetEffect(int index) const;

    /// "Loading Level <levelNumber> (<percent>% / 100%)" for current of
    /// total objects loaded; 0 % while the total is 0.
    static kString LoadProgressText(int levelNumber, int current, int total);
    /// The graphics server's smallest font height on a display of that size:
    /// the given one scaled like the game's fonts (by the smaller ratio to
    /// 1024 x 768), never raised, at least 1.
    static int ScaledFontMinHeight(int minHeight, int width, int height);

    /// Frames Run lets pass before it leaves for "Exit"; 0 runs until a
    /// state asks for "Exit".
    void SetFrameLimit(int frames);
    int GetFrameLimit() const;
    /// One step of the main loop, as the App's Run makes it (scripted runs
    /// step it themselves).
    void RunFrame();

private:
    /// The twelve handlers with their settings, in the screen flow's order.
    void AddStateHandlers();
    /// The first state: "VeriVideo" for the first level, otherwise the
    /// start level is loaded directly.
    void EnterFirstState();
    /// An effect of the template at the transform; null when the bank has
    /// no such template.
    VFX::Effect* NewEffect(const kString& name, const matrix44& transform) const;

    int cmdLineDifficulty;
    bool startLevelSet;
    bool menuGameStarted;
    kFixedArray<Ptr<kTexture2>> menuTextures;
    kFixedArray<Ptr<VFX::Effect>> effects;
    kFixedArray<kString> menuTextureNames;
    kFixedArray<kString> effectNames;
    int frameLimit;
    /// The loading text last drawn, so that a level of many objects draws a
    /// frame only when the text changes.
    kString loadProgressShown;
};

//------------------------------------------------------------------------------
inline bool
RsApp::IsStartLevelSet() const
{
    return this->startLevelSet;
}

inline bool
RsApp::IsMenuGameStarted() const
{
    return this->menuGameStarted;
}

inline void
RsApp::SetMenuGameStarted(bool started)
{
    this->menuGameStarted = started;
}

inline int
RsApp::GetCmdLineDifficulty() const
{
    return this->cmdLineDifficulty;
}

inline void
RsApp::SetFrameLimit(int frames)
{
    this->frameLimit = frames;
}

inline int
RsApp::GetFrameLimit() const
{
    return this->frameLimit;
}

#endif
