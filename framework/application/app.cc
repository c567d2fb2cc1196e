/*
 * Runs the application as a loop of named states: Open builds the foundation server and the
 * subsystem servers in a fixed order, Run asks the current state's handler for the next state each
 * frame and switches when it differs, and Close tears everything down in roughly reverse order. An
 * application clock advances each frame by the real time passed, scaled by a time factor and
 * clamped, and stands still while paused; state time counts from the last state change. The single
 * instance is kept in Singleton.
 */
#include "application/app.h"
#include "audio/server.h"
#include "db/server.h"
#include "foundation/server.h"
#include "game/server.h"
#include "graphics/server.h"
#include "input/server.h"
#include "kernel/ktimeserver.h"
#include "loader/server.h"
#include "message/server.h"
#include "navigation/server.h"
#include "physics/server.h"
#include "ui/uiserver.h"
#include "vfx/server.h"

namespace Application
{

namespace
{

const char* const ExitState = "Exit";

/// The bounds of one step of the application clock, in seconds.
const double MinFrameTime = 0.0001;
// A long stall thus advances the clock by at most half a second, and a step never has zero or
// negative length.
const double MaxFrameTime = 0.5;

} // namespace

App* App::Singleton = 0;

//------------------------------------------------------------------------------
App::App() :
    foundationServer(0),
    isOpen(false),
    paused(false),
    time(0.0),
    frameTime(0.0),
    stateTime(0.0),
    stateEnterTime(0.0),
    lastRealTime(0.0),
    pauseTime(0.0),
    timeFactor(1.0f),
    stateHandlers(16, 16)
{
    k_assert(0 == App::Singleton);
    App::Singleton = this;
}

//------------------------------------------------------------------------------
App::~App()
{
    k_assert(!this->isOpen);
    App::Singleton = 0;
}

//------------------------------------------------------------------------------
kString
App::GetAppName() const
{
    return "Tollgate";
}

kString
App::GetAppVersion() const
{
    return "1.0";
}

kString
App::GetVendorName() const
{
    return "Tamber Works GmbH";
}

//------------------------------------------------------------------------------
void
App::SetRequestedState(const kString& state)
{
    this->requestedState = state;
}

bool
App::GetForceFullscreen() const
{
    return false;
}

void
App::SetStartLevel(const kString& level)
{
    this->startLevel = level;
}

void
App::OnLoadProgress(int /*current*/, int /*total*/)
{
}

void
App::OnSetupFoundationDone()
{
}

//------------------------------------------------------------------------------
bool
App::Open()
{
    k_assert(!this->isOpen);
    k_assert(this->gameServer == 0);
    k_assert(this->graphicsServer == 0);
    k_assert(this->physicsServer == 0);
    k_assert(this->inputServer == 0);
    k_assert(this->loaderServer == 0);
    k_assert(this->messageServer == 0);
    k_assert(this->audioServer == 0);
    k_assert(this->navigationServer == 0);
    k_assert(this->vfxServer == 0);
    k_assert(this->dbServer == 0);

    // The foundation server is made from the vendor and application names and set up before any
    // other server; OnSetupFoundationDone runs between that setup and the others'.
    this->foundationServer = kNew(Foundation::Server)(this->GetVendorName(), this->GetAppName());
    this->CreateServers();
    this->SetupFoundationServer();
    this->OnSetupFoundationDone();
    this->SetupServers();

    this->time = 0.0;
    this->stateTime = 0.0;
    this->frameTime = 0.0;
    this->stateEnterTime = 0.0;
    this->curState.Delete();
    this->nextState.Delete();
    // Priming the clock sets lastRealTime to now, so the first frame in Run measures only its own
    // step; this call itself adds one clamped step, at most 0.5 s, to time.
    this->UpdateTime();
    this->isOpen = true;
    return true;
}

//------------------------------------------------------------------------------
void
App::Close()
{
    k_assert(this->isOpen);
    this->requestedState.Delete();
    this->curState.Delete();
    this->nextState.Delete();
    // Each handler is told of its removal before the list is cleared, while the servers still
    // exist.
    for (int i = 0; i < this->stateHandlers.Size(); i++) {
        this->stateHandlers[i]->OnRemoveFromApplication();
    }
    this->stateHandlers.Clear();

    this->CleanupServers();
    this->CleanupFoundationServer();
    kDelete(this->foundationServer);
    this->foundationServer = 0;
    this->isOpen = false;
}

//------------------------------------------------------------------------------
void
App::CreateServers()
{
    this->messageServer = this->CreateMessageServer();
    this->inputServer = this->CreateInputServer();
    this->graphicsServer = this->CreateGraphicsServer();
    this->physicsServer = this->CreatePhysicsServer();
    this->audioServer = this->CreateAudioServer();
    this->loaderServer = this->CreateLoaderServer();
    this->navigationServer = this->CreateNavigationServer();
    this->gameServer = this->CreateGameServer();
    this->vfxServer = this->CreateVfxServer();
    this->dbServer = this->CreateDbServer();
    this->uiServer = this->CreateUIServer();
}

//------------------------------------------------------------------------------
void
App::SetupServers()
{
    // Servers are set up in this fixed order, message and input first and the game server last;
    // CleanupServers undoes them in roughly the reverse order.
    this->SetupMessageServer();
    this->SetupInputServer();
    this->SetupDbServer();
    this->SetupPhysicsServer();
    this->SetupLoaderServer();
    this->SetupNavigationServer();
    // Startup reports its own failure fatally; a false answer is a bug.
    const bool graphicsStarted = this->SetupGraphicsServer();
    k_assert(graphicsStarted);
    this->SetupAudioServer();
    this->SetupVfxServer();
    this->SetupGuiServer();
    this->SetupUIServer();
    this->SetupGameServer();
}

//------------------------------------------------------------------------------
void
App::CleanupServers()
{
    this->CleanupGuiServer();
    this->CleanupUIServer();
    this->CleanupGameServer();
    this->CleanupVfxServer();
    this->CleanupNavigationServer();
    this->CleanupLoaderServer();
    this->CleanupPhysicsServer();
    this->CleanupAudioServer();
    this->CleanupGraphicsServer();
    this->CleanupDbServer();
    this->CleanupInputServer();
    this->CleanupMessageServer();
}

//------------------------------------------------------------------------------
void
App::Run()
{
    // Open clears curState, so a state must be set with SetState before Run, and each frame's
    // current state must have a registered handler.
    while (this->curState != ExitState) {
        this->UpdateTime();
        this->HandleActivationRequest();
        StateHandler* curStateHandler = this->FindStateHandler(this->curState);
        k_assert(curStateHandler);
        kString next = curStateHandler->OnFrame();
        // A request from outside overrides what OnFrame returned unless it names the current
        // state, in which case it is dropped; if the handler returns its own name while "Menu" is
        // requested, the app moves to "Menu".
        if (!this->requestedState.IsEmpty() && this->requestedState != curStateHandler->GetName()) {
            next = this->requestedState;
        } else {
            this->requestedState.Delete();
        }
        // A handler that returns its own name keeps the state; switching to Exit ends the loop
        // after the current handler's OnStateLeave, and Exit needs no handler of its own.
        if (next != curStateHandler->GetName()) {
            this->SetState(next);
        }
        kSleep(0.0);
    }
}

//------------------------------------------------------------------------------
void
App::SetState(const kString& name)
{
    this->nextState = name;
    // Setting the current state again does nothing, so no leave and enter pair runs.
    if (this->nextState != this->curState) {
        this->DoStateTransition();
    }
}

//------------------------------------------------------------------------------
void
App::DoStateTransition()
{
    k_assert(this->nextState != this->curState);
    // An empty current state, as at the first transition, has no handler to leave, and an unknown
    // next state gets no enter call but still becomes current.
    if (!this->curState.IsEmpty()) {
        StateHandler* curStateHandler = this->FindStateHandler(this->curState);
        k_assert(curStateHandler);
        curStateHandler->OnStateLeave(this->nextState);
    }
    if (!this->nextState.IsEmpty()) {
        StateHandler* nextStateHandler = this->FindStateHandler(this->nextState);
        if (nextStateHandler) {
            nextStateHandler->OnStateEnter(this->curState);
        }
    }
    this->curState = this->nextState;
    // Any pending request is dropped once a transition happens, so a request already obeyed is not
    // repeated on the next frame.
    this->requestedState.Delete();
    this->UpdateTime();
    // The clock is read after the handlers ran, so time spent in leave and enter does not count
    // toward the new state's stateTime.
    this->stateEnterTime = this->time;
}

//------------------------------------------------------------------------------
void
App::AddStateHandler(StateHandler* handler)
{
    k_assert(handler);
    this->stateHandlers.Append(Ptr<StateHandler>(handler));
    handler->OnAttachToApplication(this);
}

//------------------------------------------------------------------------------
StateHandler*
App::FindStateHandler(const kString& name) const
{
    for (int i = 0; i < this->stateHandlers.Size(); i++) {
        StateHandler* handler = this->stateHandlers[i].get();
        if (handler->GetName() == name) {
            return handler;
        }
    }
    return 0;
}

//------------------------------------------------------------------------------
/**
    The first step after a pause measures from the last step before it, so
    it is the pause's length clamped to the largest step.
*/
void
App::UpdateTime()
{
    if (this->paused) {
        return;
    }
    kTimeServer* timeServer = kTimeServer::Instance();
    timeServer->Trigger();
    const double now = timeServer->GetTime();
    // Frame time is real time scaled by timeFactor, then clamped: at factor 2, a real 0.3 s
    // becomes 0.6 s and is cut to 0.5.
    this->frameTime = (now - this->lastRealTime) * this->timeFactor;
    this->lastRealTime = now;
    if (this->frameTime <= 0.0) {
        this->frameTime = MinFrameTime;
    } else if (this->frameTime > MaxFrameTime) {
        this->frameTime = MaxFrameTime;
    }
    this->time += this->frameTime;
    // stateTime is measured on the scaled, clamped application clock, not on real time.
    this->stateTime = this->time - this->stateEnterTime;
}

//------------------------------------------------------------------------------
void
App::SetTimeFactor(float factor)
{
    // The factor is kept between 0.125 and 4, so 10 becomes 4 and 0 becomes 0.125.
    if (factor < 0.125f) {
        factor = 0.125f;
    } else if (factor > 4.0f) {
        factor = 4.0f;
    }
    this->timeFactor = factor;
}

//------------------------------------------------------------------------------
void
App::SetPaused(bool pause)
{
    if (pause && !this->paused) {
        // While paused, UpdateTime returns at once, so time, frameTime and stateTime keep their
        // last values; resuming puts time back to the value saved here.
        this->pauseTime = this->time;
        this->paused = true;
    } else if (!pause && this->paused) {
        this->time = this->pauseTime;
        this->paused = false;
    }
}

//------------------------------------------------------------------------------
Game::Server*
App::GetGameServer() const
{
    // Each getter returns null while its server does not exist, such as before Open.
    return this->gameServer.isvalid() ? this->gameServer.get() : 0;
}

Graphics::Server*
App::GetGraphicsServer() const
{
    return this->graphicsServer.isvalid() ? this->graphicsServer.get() : 0;
}

Physics::Server*
App::GetPhysicsServer() const
{
    return this->physicsServer.isvalid() ? this->physicsServer.get() : 0;
}

Input::Server*
App::GetInputServer() const
{
    return this->inputServer.isvalid() ? this->inputServer.get() : 0;
}

Loader::Server*
App::GetLoaderServer() const
{
    return this->loaderServer.isvalid() ? this->loaderServer.get() : 0;
}

Message::Server*
App::GetMessageServer() const
{
    return this->messageServer.isvalid() ? this->messageServer.get() : 0;
}

Audio::Server*
App::GetAudioServer() const
{
    return this->audioServer.isvalid() ? this->audioServer.get() : 0;
}

Navigation::Server*
App::GetNavigationServer() const
{
    return this->navigationServer.isvalid() ? this->navigationServer.get() : 0;
}

VFX::Server*
App::GetVfxServer() const
{
    return this->vfxServer.isvalid() ? this->vfxServer.get() : 0;
}

Db::Server*
App::GetDbServer() const
{
    return this->dbServer.isvalid() ? this->dbServer.get() : 0;
}

UI::UIServer*
App::GetUIServer() const
{
    return this->uiServer.isvalid() ? this->uiServer.get() : 0;
}

} // namespace Application
