#ifndef K_ANIMSTATE_H
#define K_ANIMSTATE_H
//------------------------------------------------------------------------------
/**
    @class kAnimState
    One of the named animations a character plays: a blend of clips of one
    group of an animation, and the time to fade into it from the state
    before. All clips of a state have the same number of curves.

    Sampling reads every clip's weight from a variable context and blends
    the clips' curves into a key array: Quat curves pairwise by spherical
    interpolation, all others as weighted sums. Emission reports the events
    of the clips' event tracks that a span of time passes, merged by track
    name and time, to an event handler.

    States are shared by all characters of one model. The weights a clip
    keeps are those of the latest sampling; a character that keeps its own
    (Sample's outClipWeights) hands them to EmitAnimEvents, so its events
    follow its own blend.

    Copies are deep.
*/
#include "anim2/kanimclip.h"
#include "anim2/kanimeventtrack.h"
#include "mathlib/vector4.h"
#include "util/karray.h"
#include "util/kstring.h"

class kAnimation;
class kAnimEventHandler;
class kVariableContext;

class kAnimState
{
public:
    kAnimState();

    //--- clips ----------------------------------------------------------------
    /// Exactly num default clips; the old ones go.
    void BeginClips(int num);
    /// Clips after the first must have the first one's number of curves.
    void SetClip(int index, const kAnimClip& clip);
    int GetNumClips() const;
    kAnimClip& GetClipAt(int index);
    const kAnimClip& GetClipAt(int index) const;

    //--- settings -------------------------------------------------------------
    void SetName(const kString& n);
    const kString& GetName() const;
    /// The animation group that all clips use.
    void SetAnimGroupIndex(int index);
    int GetAnimGroupIndex() const;
    /// Seconds to blend into this state from the one before.
    void SetFadeInTime(float t);
    float GetFadeInTime() const;

    //--- playing --------------------------------------------------------------
    /// Blends the clips at time into keyArray (one value per curve of a
    /// clip); scratchKeyArray is working room of the same size. Every
    /// clip's weight comes from varContext (0 without its variable) and is
    /// kept in the clip, and in outClipWeights (one per clip) when given.
    /// False, with keyArray untouched, when the weights sum to 0 or less,
    /// when there are no clips, or when the animation lacks the state's
    /// group or curves (said once per state).
    bool Sample(float time, kAnimation* animSource, const kVariableContext* varContext,
                vector4* keyArray, vector4* scratchKeyArray, int keyArraySize,
                float* outClipWeights = nullptr);
    /// Reports to handler every event of the weighted clips whose time lies
    /// in [fromTime, toTime) of the state's group (wrapped for repeating
    /// groups); the events of all clips that share a track name and a time
    /// (within 0.01 s) are reported once, with translation and scale
    /// summed by weight. Spans of 0 or less or of more than 0.25 s report
    /// nothing. clipWeights (one per clip) replace the clips' own weights.
    void EmitAnimEvents(float fromTime, float toTime, kAnimation* animSource,
                        kAnimEventHandler* handler, const float* clipWeights = nullptr);

private:
    /// True when the animation has the state's group and every clip's curves.
    bool FitsAnimation(const kAnimation* animSource);
    /// Merges one event, weighted, into the emitted tracks.
    void AddEmittedEvent(const kAnimEventTrack& track, const kAnimEvent& event, float weight);

    kArray<kAnimClip> clipArray;
    kString name;
    int animGroupIndex;
    float fadeInTime;
    kArray<kAnimEventTrack> emittedTracks;
    /// An animation that does not fit is reported once.
    bool misfitReported;
};

//------------------------------------------------------------------------------
inline int kAnimState::GetNumClips() const
{
    return this->clipArray.Size();
}

inline kAnimClip& kAnimState::GetClipAt(int index)
{
    return this->clipArray[index];
}

inline const kAnimClip& kAnimState::GetClipAt(int index) const
{
    return this->clipArray[index];
}

inline void kAnimState::SetName(const kString& n)
{
    this->name = n;
}

inline const kString& kAnimState::GetName() const
{
    return this->name;
}

inline void kAnimState::SetAnimGroupIndex(int index)
{
    this->animGroupIndex = index;
}

inline int kAnimState::GetAnimGroupIndex() const
{
    return this->animGroupIndex;
}

inline void kAnimState::SetFadeInTime(float t)
{
    this->fadeInTime = t;
}

inline float kAnimState::GetFadeInTime() const
{
    return this->fadeInTime;
}

#endif
