#include "application/gamestatehandler.h"
#include "application/app.h"
#include "game/server.h"
#include "input/server.h"
#include "physics/server.h"
#include "gfx2/kgfxserver2.h"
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
    k_assert(this->application);
    this->physicsVisualization = false;
    this->graphicsVisualization = false;
}

//------------------------------------------------------------------------------
void
GameStateHandler::OnStateLeave(const kString& /*nextState*/)
{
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
    input->SetTime(t);
    Physics::Server::Instance()->SetTime(t);
    kGuiServer::Instance()->SetTime(t);

    this->ReadDebugToggles();

    Game::Server* game = Game::Server::Instance();
    game->SetTime(t);
    game->SetFrameTime(dt);

    kVideoServer::Instance()->Trigger();
    input->Trigger(!paused);
    bool running = ScriptServer()->Trigger();

    this->TriggerGame(paused);
    running = this->RenderFrame() && running;

    kKernelServer::Instance()->Trigger();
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
    if (!paused) {
        Game::Server::Instance()->OnFrame();
    }
    this->profTriggerGame.Stop();
}

//------------------------------------------------------------------------------
/**
    The level's rendering (the graphics level with its camera, the UI and
    the debug views drawn into it) begins with the framework's graphics
    level; until then the frame pumps the window and runs the particles.
*/
bool
GameStateHandler::RenderFrame()
{
    this->profRenderFrame.Start();

    this->profVfxBegin.Start();
    this->profVfxBegin.Stop();

    this->profParticleTrigger.Start();
    kParticleServer::Instance()->Trigger();
    this->profParticleTrigger.Stop();

    this->profGfxTrigger.Start();
    const bool displayOpen = kGfxServer2::Instance()->Trigger();
    this->profGfxTrigger.Stop();

    this->profGfxBeginRender.Start();
    this->profGfxBeginRender.Stop();

    this->profVfxEnd.Start();
    this->profVfxEnd.Stop();

    this->profRenderFrame.Stop();
    return displayOpen;
}

} // namespace Application
