/*
 * Binds a skinned engine character to a graphics entity and steers its animation through
 * render-context variables. The constructor adds the state, time-offset and restart variables.
 * OnActivate finds the character published under "charPointer" and links it with a new event
 * handler; OnDeactivate unlinks both before the base teardown. The setters pick base and overlay
 * states by name or index and record their start times and durations. OnRenderBefore expires a
 * finished overlay, and UpdateRenderContextVariables writes whichever state wins and consumes the
 * one-shot restart flag.
 */
#include "graphics/charentity.h"
#include "graphics/animeventhandler.h"
#include "character/kcharacter2.h"
#include "kernel/kkernelserver.h"
#include "mathlib/kmath.h"
#include "variable/kvariableserver.h"

TOLL_IMPLEMENT_RTTI(Graphics::CharEntity, Graphics::Entity)

namespace Graphics
{

//------------------------------------------------------------------------------
CharEntity::CharEntity() :
    baseAnimIndex(0),
    baseAnimStarted(0.0),
    baseAnimTimeOffset(0.0),
    baseAnimDuration(0.0),
    overlayAnimIndex(-1),
    overlayAnimStarted(0.0),
    overlayAnimDuration(0.0),
    animEventHandler(0),
    kesCharacter(0),
    restartAnim(0)
{
    // Handles are looked up once by name; the three output variables are added here so
    // UpdateRenderContextVariables can dereference GetVariable directly.
    kVariableServer* vars = kVariableServer::Instance();
    this->charStateVarHandle = vars->GetVariableHandleByName("chnCharState");
    this->timeOffsetVarHandle = vars->GetVariableHandleByName("timeOffset");
    // charPointer is only looked up, never added: FindCharacter reads it from what the resource
    // provides.
    this->charPointerVarHandle = vars->GetVariableHandleByName("charPointer");
    this->restartAnimVarHandle = vars->GetVariableHandleByName("chnRestartAnim");
    this->renderContext.AddVariable(kVariable(this->charStateVarHandle, 0));
    this->renderContext.AddVariable(kVariable(this->timeOffsetVarHandle, 0.0f));
    this->renderContext.AddVariable(kVariable(this->restartAnimVarHandle, 0));
}

//------------------------------------------------------------------------------
CharEntity::~CharEntity()
{
    // The base destructor would call the base deactivation only.
    if (this->IsActive()) {
        this->OnDeactivate();
    }
}

//------------------------------------------------------------------------------
/**
    The skin animator keeps the character among the render context's local
    variables.
*/
kCharacter2*
CharEntity::FindCharacter()
{
    // The context-wide variable is tried first; only when it is missing or holds no object are the
    // local variables scanned for the same handle.
    if (const kVariable* var = this->renderContext.GetVariable(this->charPointerVarHandle)) {
        if (kVariable::Object == var->GetType()) {
            return static_cast<kCharacter2*>(var->GetObj());
        }
    }
    const int num = this->renderContext.GetNumLocalVars();
    for (int i = 0; i < num; i++) {
        const kVariable& var = this->renderContext.GetLocalVar(i);
        if (var.GetHandle() == this->charPointerVarHandle && kVariable::Object == var.GetType()) {
            return static_cast<kCharacter2*>(var.GetObj());
        }
    }
    return 0;
}

//------------------------------------------------------------------------------
/**
    Without a character every later call would fail far from the cause, so
    a resource that publishes none stops here, named.
*/
void
CharEntity::OnActivate()
{
    // Both start null and OnDeactivate resets them, so activations and deactivations must
    // alternate.
    k_assert(0 == this->kesCharacter);
    k_assert(0 == this->animEventHandler);
    // The base activation loads the resource first, so the lookup below sees its render context.
    Entity::OnActivate();
    this->CreateAnimEventHandler();
    // An override of CreateAnimEventHandler must still leave a handler here.
    k_assert(0 != this->animEventHandler);
    kCharacter2* chr = this->FindCharacter();
    if (!chr) {
        kError("Graphics::CharEntity: resource '%s' has no character ('charPointer')!\n",
               this->GetResourceName().Get());
        return;
    }
    this->kesCharacter = chr;
    // Character and handler point at each other; OnDeactivate unlinks both sides before releasing
    // the handler.
    this->kesCharacter->SetAnimEventHandler(this->animEventHandler);
    this->animEventHandler->SetCharEntity(this);
}

//------------------------------------------------------------------------------
void
CharEntity::OnDeactivate()
{
    k_assert(this->animEventHandler);
    k_assert(this->kesCharacter);
    // Unlinking comes before the release so neither side is left pointing at a released handler,
    // and the base deactivation runs last to unload the resources.
    this->animEventHandler->SetCharEntity(0);
    this->kesCharacter->SetAnimEventHandler(0);
    this->kesCharacter = 0;
    this->DestroyAnimEventHandler();
    Entity::OnDeactivate();
}

//------------------------------------------------------------------------------
void
CharEntity::CreateAnimEventHandler()
{
    this->SetAnimEventHandler(kNew(AnimEventHandler));
}

/**
    A new engine object carries its creator's reference, which the entity
    keeps; DestroyAnimEventHandler gives it back.
*/
void
CharEntity::SetAnimEventHandler(AnimEventHandler* handler)
{
    k_assert(handler);
    this->animEventHandler = handler;
}

//------------------------------------------------------------------------------
void
CharEntity::DestroyAnimEventHandler()
{
    k_assert(0 != this->animEventHandler);
    this->animEventHandler->Release();
    this->animEventHandler = 0;
}

//------------------------------------------------------------------------------
int
CharEntity::GetNumAnimations() const
{
    k_assert(this->kesCharacter);
    // Animation indices are the character's state indices, valid from 0 to this count minus one.
    return this->kesCharacter->GetNumStates();
}

//------------------------------------------------------------------------------
double
CharEntity::StateDuration(int index) const
{
    // The fade-in is cut from the state's length and the rest converted to entity time: a 2.0 s
    // state with 0.5 s fade-in at factor 2 gives (2.0 - 0.5) / 2 = 0.75.
    const double d = (this->kesCharacter->GetStateDuration(index) - this->kesCharacter->GetStateFadeInTime(index)) /
                     this->timeFactor;
    // A fade-in longer than the state would give a negative time, which is clamped to zero.
    return d > 0.0 ? d : 0.0;
}

//------------------------------------------------------------------------------
void
CharEntity::SetBaseAnimationIndex(int index, bool fromStart)
{
    k_assert((index >= 0) && (index < this->GetNumAnimations()));
    this->baseAnimIndex = index;
    this->baseAnimStarted = this->time * this->timeFactor;
    this->baseAnimDuration = this->StateDuration(index);
    // Characters playing the same loop get out of step.
    this->baseAnimTimeOffset = fromStart ? 0.0 : k_rand() * this->baseAnimDuration;
}

void
CharEntity::SetBaseAnimation(const kString& animName, bool fromStart)
{
    k_assert(!animName.IsEmpty());
    kCharacter2* chr = this->kesCharacter;
    k_assert(chr);
    const int index = chr->FindStateIndex(animName);
    // Asking for the state already playing returns early, so its start and offset are kept and the
    // loop does not jump.
    if (-1 == index || index == this->baseAnimIndex) {
        return;
    }
    this->SetBaseAnimationIndex(index, fromStart);
}

//------------------------------------------------------------------------------
void
CharEntity::SetOverlayAnimationIndex(int index)
{
    k_assert((index >= 0) && (index < this->GetNumAnimations()));
    this->overlayAnimIndex = index;
    // Duration and restart flag are set only with a bound character; without one the overlay is
    // still marked active.
    this->overlayAnimStarted = this->time * this->timeFactor;
    if (this->kesCharacter) {
        this->overlayAnimDuration = this->StateDuration(index);
        // The flag tells the skin animator to restart the state; UpdateRenderContextVariables
        // passes it on once and clears it.
        this->restartAnim = 1;
    }
}

void
CharEntity::SetOverlayAnimation(const kString& animName)
{
    k_assert(!animName.IsEmpty());
    kCharacter2* chr = this->kesCharacter;
    k_assert(chr);
    // The name is cleared first, so an unknown name leaves it empty while an overlay already
    // playing keeps its index.
    this->overlayAnimName = kString();
    const int index = chr->FindStateIndex(animName);
    if (-1 != index) {
        this->SetOverlayAnimationIndex(index);
        this->overlayAnimName = animName;
    }
}

void
CharEntity::StopOverlayAnimation()
{
    this->overlayAnimIndex = -1;
    this->overlayAnimName = kString();
    // Clearing the flag stops a pending restart from reaching the render context after the stop.
    this->restartAnim = 0;
}

//------------------------------------------------------------------------------
/**
    The start is kept in scaled time and the duration in entity time; the
    end is compared in scaled time, so an overlay lasts its duration of
    entity time at every time factor.
*/
void
CharEntity::OnRenderBefore()
{
    k_assert(this->kesCharacter);
    const double scale = this->timeFactor;
    if (this->IsOverlayAnimationActive() &&
        (this->overlayAnimStarted + this->overlayAnimDuration * scale <= this->time * scale)) {
        // Expiry clears index and name as StopOverlayAnimation does, so the next variable update
        // writes the base state.
        this->overlayAnimIndex = -1;
        this->overlayAnimName = kString();
    }
}

//------------------------------------------------------------------------------
void
CharEntity::UpdateRenderContextVariables()
{
    Entity::UpdateRenderContextVariables();
    kRenderContext& context = this->renderContext;
    if (this->IsOverlayAnimationActive()) {
        context.GetVariable(this->charStateVarHandle)->SetInt(this->overlayAnimIndex);
        // The overlay plays from offset zero; the base loop gets its stored offset.
        context.GetVariable(this->timeOffsetVarHandle)->SetFloat(0.0f);
    } else {
        k_assert(-1 != this->baseAnimIndex);
        context.GetVariable(this->charStateVarHandle)->SetInt(this->baseAnimIndex);
        context.GetVariable(this->timeOffsetVarHandle)->SetFloat(float(this->baseAnimTimeOffset));
    }
    context.GetVariable(this->restartAnimVarHandle)->SetInt(this->restartAnim);
    // Written then cleared, so a restart request reaches the skin animator in a single update.
    this->restartAnim = 0;
}

//------------------------------------------------------------------------------
void
CharEntity::EvaluateCharacter()
{
    k_assert(this->kesCharacter);
    // The skeleton is evaluated at the same scaled time the render context gets as its time
    // variable.
    this->kesCharacter->EvaluateSkeleton(float(this->time * this->timeFactor),
                                         &this->renderContext.GetVariableContext());
}

bool
CharEntity::HasActiveAnimation() const
{
    k_assert(this->kesCharacter);
    return -1 != this->kesCharacter->GetActiveStateIndex();
}

int
CharEntity::GetJointIndexByName(const kString& name) const
{
    k_assert(!name.IsEmpty());
    // Unlike the other skeleton queries this tolerates an unbound character and answers -1, as for
    // an unknown joint.
    if (!this->kesCharacter) {
        return -1;
    }
    return this->kesCharacter->GetSkeleton().GetJointIndexByName(name);
}

const matrix44&
CharEntity::GetJointMatrix(int index) const
{
    k_assert(this->kesCharacter);
    // index must name an existing joint, such as a non-negative result of GetJointIndexByName.
    return this->kesCharacter->GetSkeleton().GetJointAt(index).GetWorldMatrix();
}

} // namespace Graphics
