#include "game/sccharentity.h"
#include "application/app.h"
#include "game/sccharanimeventhandler.h"
#include "character/kcharacter2.h"
#include "variable/kvariableserver.h"

TOLL_IMPLEMENT_RTTI(Graphics::ScCharEntity, Graphics::CharEntity)

namespace Graphics
{

//------------------------------------------------------------------------------
ScCharEntity::ScCharEntity() :
    clock(0.0),
    owner(nullptr),
    advanced(false)
{
    // The channels the character entity writes and the skin animator reads.
    kVariableServer* vars = kVariableServer::Instance();
    this->stateVarHandle = vars->GetVariableHandleByName("chnCharState");
    this->offsetVarHandle = vars->GetVariableHandleByName("timeOffset");
    this->restartVarHandle = vars->GetVariableHandleByName("chnRestartAnim");
}

//------------------------------------------------------------------------------
ScCharEntity::~ScCharEntity()
{
}

//------------------------------------------------------------------------------
double
ScCharEntity::AdvanceClock()
{
    const double t = this->clock + double(this->timeFactor) * this->frameTime;
    this->renderContext.GetVariable(this->timeVarHandle)->SetFloat(float(t));
    this->clock = t;
    return t;
}

//------------------------------------------------------------------------------
/**
    A frame already stepped by UpdateAnimation is drawn at its clock and
    fires nothing more.
*/
void
ScCharEntity::UpdateRenderContextVariables()
{
    if (Application::App::Instance()->IsPaused()) {
        return;
    }
    CharEntity::UpdateRenderContextVariables();
    if (this->advanced) {
        this->advanced = false;
        this->renderContext.GetVariable(this->timeVarHandle)->SetFloat(float(this->clock));
        return;
    }
    const double t = this->AdvanceClock();
    if (kCharacter2* character = this->GetCharacter()) {
        character->EmitAnimEvents(float(t - this->frameTime), float(t));
    }
}

//------------------------------------------------------------------------------
/**
    The events are those of the state played so far; a state picked now
    fires from the next frame on, as when the frame is drawn.
*/
void
ScCharEntity::UpdateAnimation()
{
    kCharacter2* character = this->GetCharacter();
    if (!character || Application::App::Instance()->IsPaused()) {
        return;
    }
    this->OnRenderBefore();
    CharEntity::UpdateRenderContextVariables();
    const double t = this->AdvanceClock();
    character->EmitAnimEvents(float(t - this->frameTime), float(t));
    // The events are weighed by the clips' weights of the last evaluation;
    // a new state takes its weights here, the pose stays drawing's affair.
    if (this->SelectActiveState(t)) {
        character->EvaluateSkeleton(float(t), &this->renderContext.GetVariableContext());
    }
    this->advanced = true;
}

//------------------------------------------------------------------------------
bool
ScCharEntity::SelectActiveState(double t)
{
    kCharacter2* character = this->GetCharacter();
    const kVariable* stateVar = this->renderContext.GetVariable(this->stateVarHandle);
    const kVariable* offsetVar = this->renderContext.GetVariable(this->offsetVarHandle);
    const kVariable* restartVar = this->renderContext.GetVariable(this->restartVarHandle);
    const int state = stateVar ? stateVar->GetInt() : 0;
    const bool restart = restartVar && 0 != restartVar->GetInt();
    if ((state != character->GetActiveStateIndex() || restart) && character->IsValidStateIndex(state)) {
        character->SetActiveState(state, float(t), offsetVar ? offsetVar->GetFloat() : 0.0f);
        return true;
    }
    return false;
}

//------------------------------------------------------------------------------
void
ScCharEntity::CreateAnimEventHandler()
{
    ScCharAnimEventHandler* handler = kNew(ScCharAnimEventHandler);
    if (this->owner) {
        handler->SetOwner(this->owner);
    }
    this->SetAnimEventHandler(handler);
}

//------------------------------------------------------------------------------
void
ScCharEntity::SetOwner(Game::ScNpcEntity* o)
{
    this->owner = o;
}

} // namespace Graphics
