#ifndef K_ANIMATION_H
#define K_ANIMATION_H
//------------------------------------------------------------------------------
/**
    @class kAnimation
    A resource of keyed curves of four-float values (positions, rotation
    quaternions, scales, weights). Curves come in groups; the curves of a
    group share one time base (numKeys frames of keyTime seconds each,
    starting at frame startKey) and one loop rule.

    Keys are stored frame by frame: frame k of a curve is its key
    firstKeyIndex + k * keyStride. A curve with firstKeyIndex -1 has no keys
    and always yields its constant value.

    The base holds the structure only; subclasses keep the keys and sample
    them (kMemoryAnimation).
*/
#include "mathlib/vector4.h"
#include "resource/kresource.h"
#include "util/karray.h"

class kAnimation : public kResource
{
public:
    class Curve
    {
    public:
        /// How a curve's keys are blended between two frames. Files may
        /// carry any number, so every int is a value of the type.
        enum IpolType : int
        {
            None = 0,
            Step = 1,
            Quat = 2,
            Linear = 3,
        };

        Curve();

        void SetIpolType(IpolType t);
        IpolType GetIpolType() const;
        /// The value of a curve without keys.
        void SetConstValue(const vector4& v);
        const vector4& GetConstValue() const;
        /// The curve's key in the group's first frame; -1 for no keys.
        void SetFirstKeyIndex(int index);
        int GetFirstKeyIndex() const;

    private:
        IpolType ipolType;
        vector4 constValue;
        int firstKeyIndex;
    };

    class Group
    {
    public:
        enum LoopType
        {
            Clamp = 0,
            Repeat = 1,
        };

        /// No curves, no frames, Repeat.
        Group();

        /// Exactly num default curves; the old ones go.
        void SetNumCurves(int num);
        int GetNumCurves() const;
        Curve& GetCurveAt(int index);
        const Curve& GetCurveAt(int index) const;

        void SetStartKey(int key);
        int GetStartKey() const;
        void SetNumKeys(int num);
        int GetNumKeys() const;
        void SetKeyStride(int stride);
        int GetKeyStride() const;
        /// Seconds per frame.
        void SetKeyTime(float t);
        float GetKeyTime() const;
        void SetLoopType(LoopType t);
        LoopType GetLoopType() const;
        /// numKeys * keyTime.
        float GetDuration() const;

        /// The key offsets (frame index times the stride) of the two frames
        /// around time, and the fraction between them. Clamp groups hold the
        /// first and last frame, Repeat groups wrap. A group without frames
        /// or without a positive frame time maps every time to frame 0.
        void TimeToIndex(float time, int& outKeyIndex0, int& outKeyIndex1,
                         float& outInbetween) const;
        /// True when time lies in [from, to). Repeat groups compare within
        /// one loop, so a span across the loop point also holds the times
        /// just after it.
        bool IsInTimeRange(float time, float from, float to) const;

    private:
        kArray<Curve> curveArray;
        int startKey;
        int numKeys;
        int keyStride;
        float keyTime;
        LoopType loopType;
    };

    kAnimation();
    ~kAnimation() override;

    int GetNumGroups() const;
    Group& GetGroupAt(int index);
    const Group& GetGroupAt(int index) const;
    /// The duration of a group in seconds.
    float GetDuration(int groupIndex) const;

    /// Writes the values of numCurves curves of a group, from
    /// firstCurveIndex on, at time into out (room for numCurves values).
    /// The base writes nothing.
    virtual void SampleCurves(float time, int groupIndex, int firstCurveIndex, int numCurves,
                              vector4* out);

    /// The class module of kanimation.
    static const kClassModule Module;

protected:
    /// Drops the groups.
    void UnloadResource() override;

    kArray<Group> groupArray;
};

//------------------------------------------------------------------------------
inline kAnimation::Curve::Curve() :
    ipolType(None),
    firstKeyIndex(-1)
{
}

inline void kAnimation::Curve::SetIpolType(IpolType t)
{
    this->ipolType = t;
}

inline kAnimation::Curve::IpolType kAnimation::Curve::GetIpolType() const
{
    return this->ipolType;
}

inline void kAnimation::Curve::SetConstValue(const vector4& v)
{
    this->constValue = v;
}

inline const vector4& kAnimation::Curve::GetConstValue() const
{
    return this->constValue;
}

inline void kAnimation::Curve::SetFirstKeyIndex(int index)
{
    this->firstKeyIndex = index;
}

inline int kAnimation::Curve::GetFirstKeyIndex() const
{
    return this->firstKeyIndex;
}

//------------------------------------------------------------------------------
inline kAnimation::Group::Group() :
    startKey(0),
    numKeys(0),
    keyStride(0),
    keyTime(0.0f),
    loopType(Repeat)
{
}

inline void kAnimation::Group::SetNumCurves(int num)
{
    this->curveArray.SetFixedSize(num);
}

inline int kAnimation::Group::GetNumCurves() const
{
    return this->curveArray.Size();
}

inline kAnimation::Curve& kAnimation::Group::GetCurveAt(int index)
{
    return this->curveArray[index];
}

inline const kAnimation::Curve& kAnimation::Group::GetCurveAt(int index) const
{
    return this->curveArray[index];
}

inline void kAnimation::Group::SetStartKey(int key)
{
    this->startKey = key;
}

inline int kAnimation::Group::GetStartKey() const
{
    return this->startKey;
}

inline void kAnimation::Group::SetNumKeys(int num)
{
    this->numKeys = num;
}

inline int kAnimation::Group::GetNumKeys() const
{
    return this->numKeys;
}

inline void kAnimation::Group::SetKeyStride(int stride)
{
    this->keyStride = stride;
}

inline int kAnimation::Group::GetKeyStride() const
{
    return this->keyStride;
}

inline void kAnimation::Group::SetKeyTime(float t)
{
    this->keyTime = t;
}

inline float kAnimation::Group::GetKeyTime() const
{
    return this->keyTime;
}

inline void kAnimation::Group::SetLoopType(LoopType t)
{
    this->loopType = t;
}

inline kAnimation::Group::LoopType kAnimation::Group::GetLoopType() const
{
    return this->loopType;
}

inline float kAnimation::Group::GetDuration() const
{
    return float(this->numKeys) * this->keyTime;
}

//------------------------------------------------------------------------------
inline int kAnimation::GetNumGroups() const
{
    return this->groupArray.Size();
}

inline kAnimation::Group& kAnimation::GetGroupAt(int index)
{
    return this->groupArray[index];
}

inline const kAnimation::Group& kAnimation::GetGroupAt(int index) const
{
    return this->groupArray[index];
}

inline float kAnimation::GetDuration(int groupIndex) const
{
    return this->groupArray[groupIndex].GetDuration();
}

#endif
