/*
 * Drives a character's skeleton from a shared array of animation states. SetActiveState switches
 * states and, unless the switch lands inside the current state's fade-in, keeps the old state as
 * the one to fade from. EvaluateSkeleton samples the active state, and during its fade-in the
 * previous one too, into file-scope key buffers. It blends the two, writes translate, rotate and
 * scale into each joint, then evaluates the skeleton. EmitAnimEvents reuses the clip weights
 * cached by the last active-state sample only while they still belong to that state.
 */
#include "character/kcharacter2.h"
#include "anim2/kanimeventhandler.h"
#include "anim2/kanimstate.h"
#include "mathlib/vector4.h"

namespace
{

// Shared by every character and used only inside one EvaluateSkeleton.
vector4 keyBuffer[kCharacter2::MaxCurves];
vector4 prevKeyBuffer[kCharacter2::MaxCurves];
// Working space handed to every kAnimState::Sample call next to the output buffer.
vector4 scratchKeyBuffer[kCharacter2::MaxCurves];

} // namespace

// An index of -1 means no state; clipWeightsState -1 means the cached clip weights belong to no
// state.
kCharacter2::kCharacter2() :
    animStateArray(nullptr),
    animEventHandler(nullptr),
    prevStateIndex(-1),
    prevStateStarted(0.0f),
    prevStateOffset(0.0f),
    activeStateIndex(-1),
    stateStarted(0.0f),
    stateOffset(0.0f),
    animEnabled(true),
    evalFrameId(0),
    clipWeightsState(-1)
{
}

// The state array and event handler pointers are shared with the source, but clipWeights is not
// copied, so clipWeightsState starts at -1 until this copy samples its own.
kCharacter2::kCharacter2(const kCharacter2& src) :
    kRefCounted(),
    charSkeleton(src.charSkeleton),
    animStateArray(src.animStateArray),
    animation(src.animation),
    animEventHandler(src.animEventHandler),
    prevStateIndex(src.prevStateIndex),
    prevStateStarted(src.prevStateStarted),
    prevStateOffset(src.prevStateOffset),
    activeStateIndex(src.activeStateIndex),
    stateStarted(src.stateStarted),
    stateOffset(src.stateOffset),
    animEnabled(src.animEnabled),
    evalFrameId(src.evalFrameId),
    clipWeightsState(-1)
{
    // The shared handler gets its own reference, balanced by the Release the destructor triggers
    // through SetAnimEventHandler(nullptr).
    if (this->animEventHandler) {
        this->animEventHandler->AddRef();
    }
}

kCharacter2::~kCharacter2()
{
    this->SetAnimEventHandler(nullptr);
    this->animation.Invalidate();
}

void kCharacter2::SetAnimation(kAnimation* anim)
{
    k_assert(anim);
    this->animation.Set(anim);
}

void kCharacter2::ClearAnimation()
{
    this->animation.Invalidate();
}

// Drops the old reference before taking the new one; nullptr just releases the current handler.
void kCharacter2::SetAnimEventHandler(kAnimEventHandler* handler)
{
    if (this->animEventHandler) {
        this->animEventHandler->Release();
        this->animEventHandler = nullptr;
    }
    if (handler) {
        this->animEventHandler = handler;
        handler->AddRef();
    }
}

int kCharacter2::GetNumStates() const
{
    return this->animStateArray ? this->animStateArray->Size() : 0;
}

bool kCharacter2::IsValidStateIndex(int stateIndex) const
{
    return stateIndex >= 0 && stateIndex < this->GetNumStates();
}

kAnimState& kCharacter2::GetState(int stateIndex) const
{
    k_assert(this->animStateArray);
    return (*this->animStateArray)[stateIndex];
}

int kCharacter2::FindStateIndex(const kString& name) const
{
    for (int i = 0; i < this->GetNumStates(); i++) {
        if (this->GetState(i).GetName() == name) {
            return i;
        }
    }
    return -1;
}

float kCharacter2::GetStateDuration(int stateIndex) const
{
    k_assert(this->IsValidStateIndex(stateIndex));
    k_assert(this->animStateArray);
    const kAnimation* anim = this->GetAnimation();
    const int group = this->GetState(stateIndex).GetAnimGroupIndex();
    // A failed or released animation gives no length rather than a crash.
    if (!anim || group < 0 || group >= anim->GetNumGroups()) {
        return 0.0f;
    }
    return anim->GetDuration(group);
}

float kCharacter2::GetStateFadeInTime(int stateIndex) const
{
    k_assert(this->IsValidStateIndex(stateIndex));
    k_assert(this->animStateArray);
    return this->GetState(stateIndex).GetFadeInTime();
}

void kCharacter2::SetActiveState(int stateIndex, float time, float offset)
{
    k_assert(this->IsValidStateIndex(stateIndex));
    // A switch counts as happening during a fade-in while the active state has run no longer than
    // its fade-in time. Example: fade-in 0.3, started at 10.0, switch at 10.2 gives 0.2 <= 0.3, so
    // prev* keep the older state and the half-faded one is dropped.
    const bool fadingIn = this->activeStateIndex != -1 &&
                          this->IsValidStateIndex(this->activeStateIndex) &&
                          (time - this->stateStarted) <=
                              this->GetState(this->activeStateIndex).GetFadeInTime();
    if (!fadingIn) {
        this->prevStateIndex = this->activeStateIndex;
        this->prevStateStarted = this->stateStarted;
        this->prevStateOffset = this->stateOffset;
    }
    this->activeStateIndex = stateIndex;
    this->stateStarted = time;
    this->stateOffset = offset;
}

// With keepWeights the clip weight array is resized to the state's clip count and filled by
// Sample; only a successful sample marks those weights as belonging to stateIndex. Fading samples
// pass false so the outgoing state cannot overwrite the active state's weights.
bool kCharacter2::SampleState(int stateIndex, float time, const kVariableContext* varContext,
                              vector4* keys, bool keepWeights)
{
    kAnimState& state = this->GetState(stateIndex);
    float* weights = nullptr;
    if (keepWeights) {
        if (this->clipWeights.Size() != state.GetNumClips()) {
            this->clipWeights.SetSize(state.GetNumClips());
        }
        weights = this->clipWeights.Size() > 0 ? &this->clipWeights[0] : nullptr;
    }
    const bool ok = state.Sample(time, this->animation.Get(), varContext, keys, scratchKeyBuffer,
                                 MaxCurves, weights);
    if (ok && keepWeights) {
        this->clipWeightsState = stateIndex;
    }
    return ok;
}

void kCharacter2::EvaluateSkeleton(float time, const kVariableContext* varContext)
{
    if (this->animEnabled && this->activeStateIndex != -1 && this->GetAnimation() &&
        this->IsValidStateIndex(this->activeStateIndex)) {
        k_assert(this->animStateArray);
        const kAnimState& active = this->GetState(this->activeStateIndex);
        float elapsed = time - this->stateStarted;
        // Time running backwards restarts the state at the current time instead of sampling a
        // negative local time.
        if (elapsed < 0.0f) {
            this->stateStarted = time;
            elapsed = 0.0f;
        }
        bool fading = false;
        float lerp = 1.0f;
        const float fadeIn = active.GetFadeInTime();
        if (fadeIn > 0.0f && elapsed < fadeIn && this->IsValidStateIndex(this->prevStateIndex)) {
            // The previous state keeps advancing on its own timeline: global time minus its start
            // plus its offset.
            const float prevTime = time - this->prevStateStarted + this->prevStateOffset;
            if (this->SampleState(this->prevStateIndex, prevTime, varContext, prevKeyBuffer,
                                  false)) {
                fading = true;
                // Blend factor toward the active state. Example: fade-in 0.5 and elapsed 0.2 give
                // 0.4, so 60 percent of the previous pose remains. If the previous state fails to
                // sample, the active pose is used unblended.
                lerp = elapsed / fadeIn;
            }
        }
        if (this->SampleState(this->activeStateIndex, this->stateOffset + elapsed, varContext,
                              keyBuffer, true)) {
            // A state whose clips cover fewer joints animates only those.
            const int numCurves = active.GetClipAt(0).GetNumCurves();
            int numJoints = this->charSkeleton.GetNumJoints();
            // Three curves per joint. Example: 20 joints but 45 curves limits the loop to 15
            // joints; the rest keep their current transforms.
            if (3 * numJoints > numCurves) {
                numJoints = numCurves / 3;
            }
            for (int j = 0; j < numJoints; j++) {
                // Per joint the buffer holds translate, rotation quaternion and scale in that
                // order.
                const vector4& kt = keyBuffer[3 * j];
                const vector4& kq = keyBuffer[3 * j + 1];
                const vector4& ks = keyBuffer[3 * j + 2];
                vector3 t(kt.x, kt.y, kt.z);
                quaternion q(kq.x, kq.y, kq.z, kq.w);
                vector3 s(ks.x, ks.y, ks.z);
                if (fading) {
                    const vector4& pt = prevKeyBuffer[3 * j];
                    const vector4& pq = prevKeyBuffer[3 * j + 1];
                    const vector4& ps = prevKeyBuffer[3 * j + 2];
                    t = Lerp(vector3(pt.x, pt.y, pt.z), t, lerp);
                    q = quaternion::Slerp(quaternion(pq.x, pq.y, pq.z, pq.w), q, lerp);
                    s = Lerp(vector3(ps.x, ps.y, ps.z), s, lerp);
                }
                kCharJoint& joint = this->charSkeleton.GetJointAt(j);
                joint.SetTranslate(t);
                joint.SetRotate(q);
                joint.SetScale(s);
            }
        }
    }
    // Runs even when animation is off or sampling failed, so joint transforms still reach the
    // world and skin matrices.
    this->charSkeleton.Evaluate();
}

void kCharacter2::EmitAnimEvents(float fromTime, float toTime)
{
    if (!this->animEventHandler || !this->IsValidStateIndex(this->activeStateIndex) ||
        !this->GetAnimation()) {
        return;
    }
    kAnimState& state = this->GetState(this->activeStateIndex);
    const float* weights = nullptr;
    // Weights are passed only when the last cached sample came from this same state and still
    // matches its clip count.
    if (this->clipWeightsState == this->activeStateIndex &&
        this->clipWeights.Size() == state.GetNumClips() && this->clipWeights.Size() > 0) {
        weights = &this->clipWeights[0];
    }
    // Maps global time into the state's local time. Example: started at 10 with offset 2, the
    // window 11 to 11.5 becomes 3 to 3.5.
    const float shift = this->stateOffset - this->stateStarted;
    state.EmitAnimEvents(fromTime + shift, toTime + shift, this->animation.Get(),
                         this->animEventHandler, weights);
}
