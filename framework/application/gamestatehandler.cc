/*
 * Runs the game for as long as this state is current. Each OnFrame passes the application's time
 * and frame time to the input, physics, effects, audio, UI, GUI and game servers, then reads the
 * debug toggles, triggers video, input and script, runs the game frame and renders. TriggerGame
 * and RenderFrame wrap their phases in the profilers named in the constructor, and the per-phase
 * render profilers sit inside profRenderFrame. OnStateLeave detaches the GUI root window and both
 * levels.
 */
#include "application/gamestatehandler.h"
#include "application/app.h"
#include "audio/server.h"
#include "game/server.h"
#include "graphics/server.h"
#include "input/server.h"
#include "navigation/server.h"
#include "physics/server.h"
#include "ui/uiserver.h"
#include "vfx/server.h"
#include "gui/kguiserver.h"
#include "input/kinputserver.h"
#include "kernel/kkernelserver.h"
#include "kernel/kscriptserver.h"
#include "particle/kparticleserver.h"
#include "video/kvideoserver.h"

TOLL_IMPLEMENT_RTTI(Application::GameStateHandler, Application::StateHandler)

namespace Application
{

//------------------------------------------------------------------------------
GameStateHandler::GameStateHandler() :
    exitState("Exit"),
    physicsVisualization(false),
    graphicsVisualization(false),
    fovVisualization(false),
    profRenderFrame("profTollRenderFrame"),
    profVfxBegin("profTollRenderFrame_VfxBegin"),
    profParticleTrigger("profTollRenderFrame_ParticleTrigger"),
    profGfxTrigger("profTollRenderFrame_GfxTrigger"),
    profGfxBeginRender("profTollRenderFrame_GfxBeginRender"),
    profUIRender("profTollRenderFrame_UIRender"),
    profGfxRender("profTollRenderFrame_GfxRender"),
    profGfxRenderDebug("profTollRenderFrame_GfxRenderDebug"),
    profGfxEndRender("profTollRenderFrame_GfxEndRender"),
    profVfxEnd("profTollRenderFrame_VfxEnd"),
    profTriggerGame("profTollTriggerGame")
{
}

//------------------------------------------------------------------------------
void
GameStateHandler::OnStateEnter(const kString& /*prevState*/)
{
    // fovVisualization is not reset here, so it carries over from one entry to the next.
    k_assert(this->application);
    this->physicsVisualization = false;
    this->graphicsVisualization = false;
}

//------------------------------------------------------------------------------
void
GameStateHandler::OnStateLeave(const kString& /*nextState*/)
{
    // Clears the GUI root window and the game and physics levels, so none of them stays attached
    // once the game state is left.
    kGuiServer::Instance()->SetRootWindowPointer(nullptr);
    Game::Server::Instance()->SetCurrentLevel(nullptr);
    Physics::Server::Instance()->SetLevel(nullptr);
}

//------------------------------------------------------------------------------
kString
GameStateHandler::OnFrame()
{
    k_assert(this->application);
    const double t = this->application->GetTime();
    const double dt = this->application->GetFrameTime();
    const bool paused = this->application->IsPaused();

    Input::Server* input = Input::Server::Instance();
    // Every server gets this frame's time before any of them is triggered.
    input->SetTime(t);
    Physics::Server::Instance()->SetTime(t);
    VFX::Server::Instance()->SetTime(t);
    Audio::Server::Instance()->SetTime(t);
    UI::UIServer* ui = UI::UIServer::Instance();
    ui->SetTime(t);
    ui->SetFrameTime(dt);
    kGuiServer::Instance()->SetTime(t);

    // The toggles are read from kInputServer before this frame's input trigger below runs.
    this->ReadDebugToggles();

    Game::Server* game = Game::Server::Instance();
    game->SetTime(t);
    game->SetFrameTime(dt);

    kVideoServer::Instance()->Trigger();
    // Game input is processed only while the application is not paused.
    input->Trigger(!paused);
    // The script's answer is kept so that this frame still runs the game and renders before an
    // exit.
    bool running = ScriptServer()->Trigger();

    this->TriggerGame(paused);
    // RenderFrame comes first in the && so it runs even after the script has asked to quit.
    running = this->RenderFrame() && running;

    kKernelServer::Instance()->Trigger();
    // Answering its own name keeps the state current.
    return running ? this->GetName() : this->exitState;
}

//------------------------------------------------------------------------------
void
GameStateHandler::ReadDebugToggles()
{
    const kInputServer* input = kInputServer::Instance();
    if (input->GetButton("togglePhysicsVisualization")) {
        this->physicsVisualization = !this->physicsVisualization;
    }
    if (input->GetButton("toggleGraphicsVisualization")) {
        this->graphicsVisualization = !this->graphicsVisualization;
    }
    if (input->GetButton("toggleFOVVisualization")) {
        this->fovVisualization = !this->fovVisualization;
    }
}

//------------------------------------------------------------------------------
void
GameStateHandler::TriggerGame(bool paused)
{
    this->profTriggerGame.Start();
    Audio::Server* audio = Audio::Server::Instance();
    audio->BeginScene();
    // The audio scene is opened and closed even while paused; only the game server's frame is
    // skipped.
    if (!paused) {
        Game::Server::Instance()->OnFrame();
    }
    audio->EndScene();
    this->profTriggerGame.Stop();
}

//------------------------------------------------------------------------------
bool
GameStateHandler::RenderFrame()
{
    this->profRenderFrame.Start();
    VFX::Server* vfx = VFX::Server::Instance();
    Graphics::Server* graphics = Graphics::Server::Instance();

    this->profVfxBegin.Start();
    vfx->BeginScene();
    this->profVfxBegin.Stop();

    this->profParticleTrigger.Start();
    kParticleServer::Instance()->Trigger();
    this->profParticleTrigger.Stop();

    this->profGfxTrigger.Start();
    // Whether the display is still open is read before rendering, and that answer is returned once
    // the frame has rendered.
    const bool displayOpen = graphics->Trigger();
    this->profGfxTrigger.Stop();

    this->profGfxBeginRender.Start();
    // profGfxBeginRender stays running until after the render block, so its time includes the UI,
    // render, debug and end phases measured inside it.
    if (graphics->BeginRender()) {
        this->profUIRender.Start();
        // The UI is rendered before the graphics server's Render.
        UI::UIServer::Instance()->Render();
        this->profUIRender.Stop();

        this->profGfxRender.Start();
        graphics->Render();
        this->profGfxRender.Stop();

        this->profGfxRenderDebug.Start();
        this->RenderDebug();
        this->profGfxRenderDebug.Stop();

        this->profGfxEndRender.Start();
        graphics->EndRender();
        this->profGfxEndRender.Stop();
    }
    this->profGfxBeginRender.Stop();

    this->profVfxEnd.Start();
    vfx->EndScene();
    this->profVfxEnd.Stop();

    this->profRenderFrame.Stop();
    return displayOpen;
}

//------------------------------------------------------------------------------
void
GameStateHandler::RenderDebug()
{
    // Each view is switched independently; the field-of-view view draws the game server's debug
    // output and the navigation server's.
    if (this->graphicsVisualization) {
        Graphics::Server::Instance()->RenderDebug();
    }
    if (this->physicsVisualization) {
        Physics::Server::Instance()->RenderDebug();
    }
    if (this->fovVisualization) {
        Game::Server::Instance()->RenderDebug();
        Navigation::Server::Instance()->RenderDebug();
    }
}

} // namespace Application
