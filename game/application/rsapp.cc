/*
 * Sets up and runs the game's application on top of the framework's App. Open adds the GUI package
 * and locale table, builds the twelve state handlers, loads the menu textures, makes the effects
 * from the visual-effects bank and enters the first state. While the game runs, state requests
 * release or reload the menu textures, and the load-progress callback draws its own frames. Run
 * either hands over to the App's loop or steps RunFrame up to a frame limit. The texture and
 * effect arrays are sized at construction and filled by index, and Close empties them before the
 * App's Close.
 */
#include "game/application/rsapp.h"
#include "application/playvideohandler.h"
#include "game/application/rsassaymenumainhandler.h"
#include "game/application/rscreditsmenuhandler.h"
#include "game/application/rsgamestatehandler.h"
#include "game/application/rshelphandler.h"
#include "game/application/rshighscorehandler.h"
#include "game/application/rslevelendhandler.h"
#include "game/application/rsloadlevelhandler.h"
#include "game/application/rsmainmenuhandler.h"
#include "game/application/rsshutdownhandler.h"
#include "foundation/server.h"
#include "game/application/rsguipackage.h"
#include "game/game/rsserver.h"
#include "game/loader/rsgameschema.h"
#include "game/server.h"
#include "graphics/server.h"
#include "vfx/bank.h"
#include "vfx/effect.h"
#include "vfx/server.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/ktexture2.h"
#include "kernel/kkernelserver.h"
#include "locale/klocaleserver.h"
#include "mathlib/matrix44.h"
#include "util/kcmdlineargs.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{

// EnterFirstState compares the start level with this exact string, and only this start level plays
// the intro videos.
const char* const FirstLevel = "levels:scrollevel1_part1.xml";
// This name is both the Game state's exit target and the state that ends Run's frame-limited loop.
const char* const ExitState = "Exit";

// Indexed like menuTextures and menuTextureNames; more initializers than NumMenuTextures fail to
// compile.
const char* const MenuTextureFiles[RsApp::NumMenuTextures] = {
    "textures:gui/MenuInOut.dds",  "textures:gui/MenuInOutactive.dds", "textures:gui/MenuHelp.dds",
    "textures:gui/MenuHighscore.dds", "textures:gui/MenuCredits.dds",
};

// Ties NumEffects to the schema's name table, so the constructor's copy loop neither reads past
// its end nor leaves a name unset.
static_assert(std::size(Game::RsEffectNames) == RsApp::NumEffects,
              "the application creates every effect of the schema");

/// A handler of the type, named, with its settings made by setup.
template<class TYPE, class SETUP>
Ptr<TYPE> NewHandler(const char* name, SETUP setup)
{
    Ptr<TYPE> handler = kNew(TYPE);
    handler->SetName(name);
    // Setup runs before the handler is returned, so its settings are in place before
    // AddStateHandler receives it.
    setup(handler.get());
    return handler;
}

Ptr<Application::PlayVideoHandler> NewVideo(const char* name, const char* file, const char* next,
                                            bool stretched)
{
    // The lambda captures by reference, which holds because NewHandler calls it before NewVideo
    // returns.
    return NewHandler<Application::PlayVideoHandler>(name, [&](Application::PlayVideoHandler* h) {
        h->SetVideoFileName(file);
        h->SetNextState(next);
        h->SetEnableScaling(stretched);
    });
}

/// A state whose handler has no settings.
template<class TYPE>
Ptr<TYPE> NewState(const char* name)
{
    return NewHandler<TYPE>(name, [](TYPE*) {});
}

} // namespace

//------------------------------------------------------------------------------
RsApp::RsApp() :
    cmdLineDifficulty(0),
    startLevelSet(false),
    menuGameStarted(false),
    menuTextures(NumMenuTextures),
    effects(NumEffects),
    menuTextureNames(NumMenuTextures),
    effectNames(NumEffects),
    frameLimit(0)
{
    // The names are copied into the instance's arrays, which PreloadTextures and CreateEffects
    // read by index.
    for (int i = 0; i < NumMenuTextures; i++) {
        this->menuTextureNames[i] = MenuTextureFiles[i];
    }
    for (int i = 0; i < NumEffects; i++) {
        this->effectNames[i] = Game::RsEffectNames[i];
    }
}

RsApp::~RsApp()
{
    this->effects.Delete();
    this->menuTextures.Delete();
    this->effectNames.Delete();
    this->menuTextureNames.Delete();
}

RsApp*
RsApp::Instance()
{
    // The static_cast does not check the type; it holds only while the App singleton is an RsApp.
    return static_cast<RsApp*>(Application::App::Instance());
}

//------------------------------------------------------------------------------
kString
RsApp::GetAppName() const
{
    return "Pennyroyal - Gale Rigs";
}

kString
RsApp::GetAppVersion() const
{
    return "0.01";
}

kString
RsApp::GetVendorName() const
{
    return "Veridane";
}

//------------------------------------------------------------------------------
void
RsApp::SetupDisplayMode()
{
    const kString title = this->GetVendorName() + " - " + this->GetAppName();
    this->SetDisplayMode(
        kDisplayMode2(title, kDisplayMode2::Fullscreen, 0, 0, 1024, 768, false, true, "Icon"));
    // This call goes through the override, so startLevelSet becomes true even when no level is
    // given on the command line.
    this->SetStartLevel(FirstLevel);
    this->SetFeatureSet("dx7");
}

void
RsApp::SetupFromCmdLineArgs(const kCmdLineArgs& args)
{
    // Without "-difficulty" the value stays 0.
    this->cmdLineDifficulty = args.GetIntArg("-difficulty", 0);
    App::SetupFromCmdLineArgs(args);
}

void
RsApp::SetStartLevel(const kString& level)
{
    this->startLevelSet = true;
    App::SetStartLevel(level);
}

//------------------------------------------------------------------------------
/// The one place the game server is made.
Game::Server*
RsApp::CreateGameServer()
{
    return kNew(Game::RsServer);
}

bool
RsApp::SetupGraphicsServer()
{
    Graphics::Server* graphics = this->GetGraphicsServer();
    graphics->SetDisplayMode(this->GetDisplayMode());
    graphics->SetRenderPath(this->GetRenderPath());
    graphics->SetWorldExtents(vector3(800.0f, 800.0f, 4000.0f));
    // If start-up fails, the font height is left alone and false goes back to the caller.
    if (!graphics->Startup()) {
        return false;
    }
    // The fonts shrink with the display; the smallest height must as well,
    // or it lifts the HUD's small fonts over their share of the screen.
    kGfxServer2* gfx = kGfxServer2::Instance();
    const kDisplayMode2& mode = this->GetDisplayMode();
    gfx->SetFontMinHeight(ScaledFontMinHeight(gfx->GetFontMinHeight(), mode.GetWidth(), mode.GetHeight()));
    return true;
}

int
RsApp::ScaledFontMinHeight(int minHeight, int width, int height)
{
    // A display with no size keeps the height unchanged.
    if (width <= 0 || height <= 0) {
        return minHeight;
    }
    // Example: 800 x 600 gives a scale of 0.78125, so a minimum of 10 becomes lround(7.8125) = 8.
    // A display of 1280 x 1024 gives a scale of 1.25 and keeps 10.
    const double scale = std::min(width / 1024.0, height / 768.0);
    if (scale >= 1.0) {
        return minHeight;
    }
    // When the scale is below 1, the result is at least 1, so a minimum of 0 becomes 1.
    return std::max(1, int(std::lround(minHeight * scale)));
}

//------------------------------------------------------------------------------
bool
RsApp::Open()
{
    // If the App fails to open, none of the game's set-up runs.
    if (!App::Open()) {
        return false;
    }
    Foundation::Server* foundation = this->GetFoundationServer();
    foundation->GetKernelServer()->AddPackage(RsGuiPackage);
    foundation->GetLocaleServer()->AddLocaleTable("tables:locale.xml");
    // Handlers, textures and effects all exist before EnterFirstState, so the first state finds
    // its handler and the effects already made.
    this->AddStateHandlers();
    this->PreloadTextures();
    this->CreateEffects();
    this->SetTime(0.0);
    this->EnterFirstState();
    return true;
}

void
RsApp::AddStateHandlers()
{
    // The three intro videos chain through their next states into MainMenu, and only the last is
    // scaled to the display.
    this->AddStateHandler(
        NewVideo("VeriVideo", "video:Veri_Vorspann2005.avi", "DeveloperIntro", false));
    this->AddStateHandler(NewVideo("DeveloperIntro", "video:tamberworks.avi", "GameIntro", false));
    this->AddStateHandler(NewVideo("GameIntro", "video:VozirAvodor800x600.mpg", "MainMenu", true));
    this->AddStateHandler(NewState<Application::RsMainMenuHandler>("MainMenu"));
    this->AddStateHandler(NewState<Application::RsAssayMenuMainHandler>("AssayMenuMain"));
    this->AddStateHandler(NewState<Application::RsHighscoreHandler>("Highscore"));
    this->AddStateHandler(NewState<Application::RsHelpHandler>("Help"));
    this->AddStateHandler(NewState<Application::RsLevelEndHandler>("LevelEnd"));
    // LoadLevel shows its texture with no fades and then moves on to Game.
    this->AddStateHandler(NewHandler<Application::RsLoadLevelHandler>(
        "LoadLevel", [](Application::RsLoadLevelHandler* h) {
            h->SetTexture("textures:texts/start.dds");
            h->SetNextState("Game");
            h->SetFadeInTime(0.0);
            h->SetFadeOutTime(0.0);
        }));
    this->AddStateHandler(NewHandler<Application::RsGameStateHandler>(
        "Game", [](Application::RsGameStateHandler* h) { h->SetExitState(ExitState); }));
    this->AddStateHandler(NewState<Application::RsCreditsMenuHandler>("CreditsMenu"));
    this->AddStateHandler(NewHandler<Application::RsShutDownHandler>(
        "Shutdown", [](Application::RsShutDownHandler* h) { h->SetText("shutdown"); }));
}

void
RsApp::EnterFirstState()
{
    // The check is a plain string comparison, so any other spelling of the first level's file
    // skips the videos.
    if (this->GetStartLevel() == FirstLevel) {
        this->SetState("VeriVideo");
        return;
    }
    // Any other start level is loaded through the rules server before the LoadLevel state shows.
    Game::RsServer::Instance()->LoadLevel(this->GetStartLevel());
    this->SetState("LoadLevel");
}

//------------------------------------------------------------------------------
void
RsApp::Close()
{
    // Effects and textures are released while their arrays still have slots, and the App's Close
    // runs only after the game's resources are gone.
    this->ReleaseEffects();
    this->effectNames.Delete();
    this->effects.Delete();
    this->menuTextureNames.Delete();
    this->ReleaseTextures();
    this->menuTextures.Delete();
    App::Close();
}

//------------------------------------------------------------------------------
void
RsApp::SetRequestedState(const kString& state)
{
    // The menu textures are not held while a level loads or ends.
    if (state == "LoadLevel" || state == "LevelEnd") {
        this->ReleaseTextures();
    } else if (this->menuTextures.Size() > 0 && !this->menuTextures[0].isvalid()) {
        this->PreloadTextures();
    }
    // The App records the request, and RunFrame reads it on the next frame.
    App::SetRequestedState(state);
}

/**
    Each texture is held twice: by the graphics server's lookup and by the
    pointer here; ReleaseTextures gives back both.
*/
void
RsApp::PreloadTextures()
{
    kGfxServer2* gfx = kGfxServer2::Instance();
    for (int i = 0; i < this->menuTextureNames.Size(); i++) {
        const kString& name = this->menuTextureNames[i];
        kTexture2* texture = gfx->NewTexture(name.Get());
        k_assert(texture);
        // The graphics server may hand back a texture that is already loaded; only an unloaded one
        // is given a file name and loaded.
        if (!texture->IsLoaded()) {
            texture->SetFilename(name);
            if (!texture->Load()) {
                // A failed load is only reported: the texture is still stored, so GetMenuTexture
                // returns it unloaded.
                kPrintf("RsApp: Error while preloading texture '%s'\n", name.Get());
            }
        }
        this->menuTextures[i] = texture;
    }
}

void
RsApp::ReleaseTextures()
{
    for (int i = 0; i < this->menuTextures.Size(); i++) {
        if (this->menuTextures[i].isvalid()) {
            // Release gives back the lookup's reference, and clearing the slot drops this pointer.
            // The empty slot is also what SetRequestedState checks before reloading.
            this->menuTextures[i]->Release();
            this->menuTextures[i] = 0;
        }
    }
}

kTexture2*
RsApp::GetMenuTexture(int index) const
{
    return this->menuTextures[index].isvalid() ? this->menuTextures[index].get() : 0;
}

const kString&
RsApp::GetMenuTextureName(int index) const
{
    return this->menuTextureNames[index];
}

//------------------------------------------------------------------------------
void
RsApp::CreateEffects()
{
    matrix44 transform;
    // Every effect is made at the same transform, moved 100 units down the y axis.
    transform.SetTranslation(vector3(0.0f, -100.0f, 0.0f));
    for (int i = 0; i < this->effectNames.Size(); i++) {
        VFX::Effect* newEffect = this->NewEffect(this->effectNames[i], transform);
        // A template missing from the bank, or a missing bank, makes NewEffect return null and
        // trips this assertion.
        k_assert(newEffect);
        this->effects[i] = newEffect;
    }
}

void
RsApp::ReleaseEffects()
{
    // Only the pointers are cleared; the array keeps its NumEffects slots until Close deletes it.
    for (int i = 0; i < this->effects.Size(); i++) {
        if (this->effects[i].isvalid()) {
            this->effects[i] = 0;
        }
    }
}

/**
    The one place effects are made: the side-scroller server's
    CreateEffect takes this over once it exists.
*/
VFX::Effect*
RsApp::NewEffect(const kString& name, const matrix44& transform) const
{
    // Instance asserts that the visual-effects server exists, so this must not run before that
    // server is made.
    VFX::Bank* bank = VFX::Server::Instance()->GetEffectBank();
    return bank ? bank->CreateEffect(name.Get(), transform) : 0;
}

VFX::Effect*
RsApp::GetEffect(int index) const
{
    return this->effects[index].isvalid() ? this->effects[index].get() : 0;
}

//------------------------------------------------------------------------------
kString
RsApp::LoadProgressText(int levelNumber, int current, int total)
{
    // Both counts as unsigned numbers; a total of 0 would divide by zero.
    const unsigned int done = unsigned(current);
    const unsigned int all = unsigned(total);
    // Example: current 3 of total 8 gives 100 / 8 * 3 = 37.5, which is cut to 37.
    const int percent = (0 == all) ? 0 : int(100.0 / double(all) * double(done));
    kString text;
    text.Format("Loading Level %d (%d%% / 100%%)", levelNumber, percent);
    return text;
}

void
RsApp::OnLoadProgress(int current, int total)
{
    // The shown number is the rules server's index plus 1, so index 0 reads "Level 1".
    const kString text = LoadProgressText(Game::RsServer::Instance()->GetCurrentLevelIndex() + 1, current, total);
    // Presenting is most of a level's load time; a frame that would show the
    // same text again shows nothing new.
    if (current > 1 && text == this->loadProgressShown) {
        return;
    }
    this->loadProgressShown = text;
    kGfxServer2* gfx = kGfxServer2::Instance();
    const vector2 extent = gfx->GetTextExtent(text);
    // If no frame begins, nothing is drawn, but the text is already recorded, so the same text is
    // not tried again.
    if (!gfx->BeginFrame()) {
        return;
    }
    if (gfx->BeginScene()) {
        // Clears to black, then draws the text in white at (0.4, 0.5), with the measured extent as
        // its size.
        gfx->Clear(kGfxServer2::AllBuffers, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
        gfx->DrawText(text, vector4(1.0f, 1.0f, 1.0f, 1.0f),
                      vector4(0.4f, 0.5f, 0.4f + extent.x, 0.5f + extent.y), kGfxServer2::VCenter);
        gfx->EndScene();
        // Presents only when the scene began; EndFrame runs either way.
        gfx->PresentScene();
    }
    gfx->EndFrame();
}

//------------------------------------------------------------------------------
void
RsApp::StartNewGame()
{
    // SetRequestedState below releases the textures again, and the second pass finds empty slots
    // and skips them.
    this->ReleaseTextures();
    Game::RsServer* rules = Game::RsServer::Instance();
    rules->ResetForNewGame();
    this->SetTimeFactor(1.0f);
    // A game from the menus always plays at 2; the command-line difficulty is not consulted.
    rules->SetDifficulty(2);
    rules->SetReturnState("MainMenu");
    this->menuGameStarted = true;
    // The highscore is loaded once and kept for later games.
    if (!rules->IsHighscoreLoaded()) {
        rules->LoadHighscore();
    }
    this->SetStartLevel(FirstLevel);
    // This calls the class's own SetRequestedState, so the LoadLevel request also releases the
    // textures.
    this->SetRequestedState("LoadLevel");
    this->SetTime(0.0);
    rules->SetPaused(false);
}

//------------------------------------------------------------------------------
void
RsApp::Run()
{
    // A limit of 0 or below uses the App's own loop.
    if (this->frameLimit <= 0) {
        App::Run();
        return;
    }
    // Example: a limit of 3 runs frames 0, 1 and 2, then logs at frame 3 and switches to Exit. A
    // state that reaches Exit sooner ends the loop earlier.
    for (int frame = 0; this->GetCurrentState() != ExitState; frame++) {
        if (frame == this->frameLimit) {
            kPrintf("RsApp: not interactive, ending after %d frames in state '%s'\n", frame,
                    this->GetCurrentState().Get());
            this->SetState(ExitState);
            break;
        }
        this->RunFrame();
    }
}

/**
    The App's main loop step: the clock, the state's frame, a requested
    state overriding the handler's answer, the switch.
*/
void
RsApp::RunFrame()
{
    // The clock moves before the handler's frame, so OnFrame sees this frame's time.
    this->UpdateTime();
    Application::StateHandler* handler = this->FindStateHandler(this->GetCurrentState());
    k_assert(handler);
    kString next = handler->OnFrame();
    const kString requested = this->GetRequestedState();
    // A request for another state wins over the handler's answer and is not cleared here.
    if (!requested.IsEmpty() && requested != handler->GetName()) {
        next = requested;
    } else {
        // The App's version is called directly, because this class's override, given an empty
        // name, would reload the released menu textures.
        App::SetRequestedState(kString());
    }
    if (next != handler->GetName()) {
        this->SetState(next);
    }
    kSleep(0.0);
}
