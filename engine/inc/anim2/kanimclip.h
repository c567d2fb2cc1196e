#ifndef K_ANIMCLIP_H
#define K_ANIMCLIP_H
//------------------------------------------------------------------------------
/**
    @class kAnimClip
    A run of curves of an animation state's group, blended with the other
    clips of the state by a weight that a variable of the render context
    gives, and the clip's animation event tracks. Copies are deep.
*/
#include "anim2/kanimeventtrack.h"
#include "util/kfixedarray.h"
#include "variable/kvariable.h"

class kAnimClip
{
public:
    /// No curves, no weight channel.
    kAnimClip();
    /// Curves firstCurveIndex ... firstCurveIndex + numCurves - 1, weighted
    /// by the float variable of weightChannelHandle.
    kAnimClip(int firstCurveIndex, int numCurves, kVariable::Handle weightChannelHandle);

    int GetNumCurves() const;
    int GetFirstCurveIndex() const;
    /// The weight of the latest sampling of the clip's state.
    void SetWeight(float w);
    float GetWeight() const;
    kVariable::Handle GetWeightChannelHandle() const;

    /// n default tracks when n is a new count; the old ones go.
    void SetNumAnimEventTracks(int n);
    int GetNumAnimEventTracks() const;
    kAnimEventTrack& GetAnimEventTrackAt(int index);
    const kAnimEventTrack& GetAnimEventTrackAt(int index) const;

private:
    int numCurves;
    int firstCurveIndex;
    float weight;
    kVariable::Handle weightChannelHandle;
    kFixedArray<kAnimEventTrack> animEventTracks;
};

//------------------------------------------------------------------------------
inline kAnimClip::kAnimClip() :
    numCurves(0),
    firstCurveIndex(0),
    weight(0.0f),
    weightChannelHandle(kVariable::InvalidHandle)
{
}

inline kAnimClip::kAnimClip(int firstAnimCurveIndex, int numAnimCurves,
                            kVariable::Handle weightChnHandle) :
    numCurves(numAnimCurves),
    firstCurveIndex(firstAnimCurveIndex),
    weight(0.0f),
    weightChannelHandle(weightChnHandle)
{
    k_assert(numAnimCurves >= 0);
    k_assert(firstAnimCurveIndex >= 0);
    k_assert(weightChnHandle != kVariable::InvalidHandle);
}

inline int kAnimClip::GetNumCurves() const
{
    return this->numCurves;
}

inline int kAnimClip::GetFirstCurveIndex() const
{
    return this->firstCurveIndex;
}

inline void kAnimClip::SetWeight(float w)
{
    this->weight = w;
}

inline float kAnimClip::GetWeight() const
{
    return this->weight;
}

inline kVariable::Handle kAnimClip::GetWeightChannelHandle() const
{
    return this->weightChannelHandle;
}

inline void kAnimClip::SetNumAnimEventTracks(int n)
{
    this->animEventTracks.SetSize(n);
}

inline int kAnimClip::GetNumAnimEventTracks() const
{
    return this->animEventTracks.Size();
}

inline kAnimEventTrack& kAnimClip::GetAnimEventTrackAt(int index)
{
    return this->animEventTracks[index];
}

inline const kAnimEventTrack& kAnimClip::GetAnimEventTrackAt(int index) const
{
    return this->animEventTracks[index];
}

#endif
