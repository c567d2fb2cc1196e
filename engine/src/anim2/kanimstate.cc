/*
 * Blends the clips of one animation state into a key array and reports the animation events the
 * clips cross. Sample reads each clip's weight from the variable context and normalises the
 * weights. It then samples each clip's curves from the animation's group and mixes them: linear
 * and step curves as a weighted sum, quaternion curves by pairwise slerp. EmitAnimEvents merges
 * the events of equally named tracks into emittedTracks before the handler sees them. Both first
 * check FitsAnimation, and BeginClips must size the clip array before SetClip fills it, starting
 * at clip 0.
 */
#include "anim2/kanimstate.h"
#include "anim2/kanimation.h"
#include "anim2/kanimeventhandler.h"
#include "mathlib/quaternion.h"
#include "variable/kvariablecontext.h"

#include <cmath>

namespace
{

/// The longest span that still reports events; longer frames (after a
/// pause) report none.
const float MaxEventSpan = 0.25f;

/// Events of one track closer than this in time are one event.
const float SameEventTime = 0.01f;

// Copies the components in x, y, z, w order, the same order kMemoryAnimation::SampleCurves uses to
// build quaternions from keys.
quaternion ToQuat(const vector4& v)
{
    return quaternion(v.x, v.y, v.z, v.w);
}

} // namespace

kAnimState::kAnimState() :
    animGroupIndex(0),
    fadeInTime(0.0f),
    misfitReported(false)
{
}

void kAnimState::BeginClips(int num)
{
    // Fixes the clip count; SetClip then fills slots 0 to num - 1.
    this->clipArray.SetFixedSize(num);
}

void kAnimState::SetClip(int index, const kAnimClip& clip)
{
    // Every later clip must have as many curves as clip 0, because Sample blends all clips into
    // the same key slots and checks keyArraySize against clip 0 alone; so clip 0 must be set
    // first.
    if (index > 0) {
        k_assert(this->clipArray[0].GetNumCurves() == clip.GetNumCurves());
    }
    this->clipArray[index] = clip;
}

//------------------------------------------------------------------------------
bool kAnimState::FitsAnimation(const kAnimation* animSource)
{
    // A state fits when its group index exists and each clip's range, first curve plus count, lies
    // inside that group; e.g. a clip starting at curve 4 with 3 curves needs a group with at least
    // 7 curves.
    bool fits = this->animGroupIndex >= 0 && this->animGroupIndex < animSource->GetNumGroups();
    if (fits) {
        const int numCurves = animSource->GetGroupAt(this->animGroupIndex).GetNumCurves();
        for (int i = 0; fits && i < this->clipArray.Size(); i++) {
            const kAnimClip& clip = this->clipArray[i];
            fits = clip.GetFirstCurveIndex() + clip.GetNumCurves() <= numCurves;
        }
    }
    // misfitReported stops a state that is checked every frame from printing the same mismatch
    // again.
    if (!fits && !this->misfitReported) {
        this->misfitReported = true;
        kPrintf("kAnimState: state '%s' needs curves that animation '%s' lacks in group %d\n",
                this->name.Get(), animSource->GetName(), this->animGroupIndex);
    }
    return fits;
}

bool kAnimState::Sample(float time, kAnimation* animSource, const kVariableContext* varContext,
                        vector4* keyArray, vector4* scratchKeyArray, int keyArraySize,
                        float* outClipWeights)
{
    k_assert(animSource);
    k_assert(keyArray);
    k_assert(varContext);
    // With no clips there is nothing to blend, and keyArray is left untouched.
    if (0 == this->clipArray.Size()) {
        return false;
    }
    k_assert(keyArraySize >= this->GetClipAt(0).GetNumCurves());

    float sum = 0.0f;
    for (int i = 0; i < this->clipArray.Size(); i++) {
        kAnimClip& clip = this->clipArray[i];
        // A weight channel missing from the context counts as weight 0, so that clip drops out.
        const kVariable* var = varContext->GetVariable(clip.GetWeightChannelHandle());
        const float weight = var ? var->GetFloat() : 0.0f;
        clip.SetWeight(weight);
        // Raw weights, before normalising, so the caller can hand this frame's weights to
        // EmitAnimEvents.
        if (outClipWeights) {
            outClipWeights[i] = weight;
        }
        sum += weight;
    }
    // A zero, negative or NaN sum fails here, which also keeps the division by sum below from
    // dividing by zero.
    if (!(sum > 0.0f) || !this->FitsAnimation(animSource)) {
        return false;
    }

    const kAnimation::Group& group = animSource->GetGroupAt(this->animGroupIndex);
    float acc = 0.0f;
    bool first = true;
    for (int i = 0; i < this->clipArray.Size(); i++) {
        const kAnimClip& clip = this->clipArray[i];
        // Normalised weight; e.g. raw weights 2 and 6 give 0.25 and 0.75.
        const float w = clip.GetWeight() / sum;
        if (!(w > 0.0f)) {
            continue;
        }
        const int firstCurve = clip.GetFirstCurveIndex();
        const int numCurves = clip.GetNumCurves();
        // Sampled into scratch first, because keyArray already holds the blend so far.
        animSource->SampleCurves(time, this->animGroupIndex, firstCurve, numCurves, scratchKeyArray);
        // The running ratio gives every clip its normalised share of the
        // rotation, blended pairwise.
        const float f = w / (w + acc);
        // Example: with three clips of weight 1/3, the second slerps with f = (1/3)/(2/3) = 0.5
        // and the third with f = (1/3)/1 = 1/3, so each clip ends with an equal share.
        for (int j = 0; j < numCurves; j++) {
            const vector4& s = scratchKeyArray[j];
            if (kAnimation::Curve::Quat == group.GetCurveAt(firstCurve + j).GetIpolType()) {
                // The first contributing clip sets the rotation as sampled; later clips then move
                // it by their share.
                if (first) {
                    keyArray[j] = s;
                } else {
                    const quaternion q = quaternion::Slerp(ToQuat(keyArray[j]), ToQuat(s), f);
                    keyArray[j].Set(q.x, q.y, q.z, q.w);
                }
            } else if (first) {
                // Other curves start from the first clip's weighted value and add the rest, giving
                // a weighted average; e.g. 0.25 * 2 + 0.75 * 6 = 5.
                keyArray[j] = s * w;
            } else {
                keyArray[j] += s * w;
            }
        }
        // acc is the weight already blended, so the next clip's f is its share of acc plus itself.
        acc += w;
        first = false;
    }
    return true;
}

//------------------------------------------------------------------------------
void kAnimState::EmitAnimEvents(float fromTime, float toTime, kAnimation* animSource,
                                kAnimEventHandler* handler, const float* clipWeights)
{
    k_assert(handler);
    k_assert(animSource);
    const float span = toTime - fromTime;
    // Zero, negative and too-long spans report nothing; e.g. from 1.0 to 1.5 is 0.5, longer than
    // MaxEventSpan.
    if (!(span > 0.0f) || span > MaxEventSpan) {
        return;
    }
    // Cleared before the fit check, so events from an earlier call can never be reported again.
    this->emittedTracks.Clear();
    if (!this->FitsAnimation(animSource)) {
        return;
    }
    const kAnimation::Group& group = animSource->GetGroupAt(this->animGroupIndex);
    for (int c = 0; c < this->clipArray.Size(); c++) {
        const kAnimClip& clip = this->clipArray[c];
        // Uses the weights Sample wrote out when given, otherwise each clip's weight stored by the
        // last Sample.
        const float weight = clipWeights ? clipWeights[c] : clip.GetWeight();
        if (!(weight > 0.0f)) {
            continue;
        }
        for (int t = 0; t < clip.GetNumAnimEventTracks(); t++) {
            const kAnimEventTrack& track = clip.GetAnimEventTrackAt(t);
            for (int e = 0; e < track.GetNumEvents(); e++) {
                const kAnimEvent& event = track.GetEvent(e);
                if (group.IsInTimeRange(event.GetTime(), fromTime, toTime)) {
                    this->AddEmittedEvent(track, event, weight);
                }
            }
        }
    }
    // The handler runs only after every clip is merged, so each merged event reaches it once with
    // its summed weight.
    for (int t = 0; t < this->emittedTracks.Size(); t++) {
        const kAnimEventTrack& track = this->emittedTracks[t];
        for (int e = 0; e < track.GetNumEvents(); e++) {
            handler->HandleEvent(track, e);
        }
    }
}

void kAnimState::AddEmittedEvent(const kAnimEventTrack& track, const kAnimEvent& event, float weight)
{
    kAnimEventTrack* emitted = nullptr;
    // Tracks are matched by name, so equally named tracks of different clips land in one emitted
    // track.
    for (int i = 0; i < this->emittedTracks.Size() && !emitted; i++) {
        if (this->emittedTracks[i].GetName() == track.GetName()) {
            emitted = &this->emittedTracks[i];
        }
    }
    if (!emitted) {
        kAnimEventTrack newTrack;
        newTrack.SetName(track.GetName());
        emitted = &this->emittedTracks.PushBack(newTrack);
    }
    for (int i = 0; i < emitted->GetNumEvents(); i++) {
        kAnimEvent& same = emitted->GetEvent(i);
        // Events closer than SameEventTime merge by adding weighted translation and scale, e.g.
        // weights 0.25 and 0.75 on a translation of 4 give 1 + 3 = 4; the rotation stays that of
        // the first event.
        if (std::fabs(same.GetTime() - event.GetTime()) < SameEventTime) {
            same.SetTranslation(same.GetTranslation() + event.GetTranslation() * weight);
            same.SetScale(same.GetScale() + event.GetScale() * weight);
            return;
        }
    }
    // A new event keeps its time and rotation, with translation and scale scaled by the clip's
    // weight.
    kAnimEvent weighted;
    weighted.SetTime(event.GetTime());
    weighted.SetTranslation(event.GetTranslation() * weight);
    weighted.SetRotation(event.GetRotation());
    weighted.SetScale(event.GetScale() * weight);
    emitted->AddEvent(weighted);
}
