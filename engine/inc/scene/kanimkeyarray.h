#ifndef K_ANIMKEYARRAY_H
#define K_ANIMKEYARRAY_H
//------------------------------------------------------------------------------
/**
    @class kAnimKeyArray
    The keys of a key-based animator: (time, value) pairs appended in time
    order, the first at time 0. Sample blends the two keys around a time
    linearly; int values are truncated toward zero. The value type needs
    +, - and scaling by a float (vector2/3/4, float) or is int.
*/
#include "scene/kanimlooptype.h"
#include "util/karray.h"
#include <cmath>

template<class TYPE>
class kAnimKey
{
public:
    kAnimKey() : time(0.0f), value() {}
    kAnimKey(float t, const TYPE& v) : time(t), value(v) {}
    float GetTime() const { return this->time; }
    const TYPE& GetValue() const { return this->value; }

private:
    float time;
    TYPE value;
};

template<class TYPE>
class kAnimKeyArray : public kArray<kAnimKey<TYPE>>
{
public:
    explicit kAnimKeyArray(int growSize) : kArray<kAnimKey<TYPE>>(0, growSize) {}

    const kAnimKey<TYPE>& Front() const { return (*this)[0]; }

    /// The value at time; false with fewer than two keys or a last key at
    /// or before 0. outTime is the time actually sampled.
    bool Sample(float time, kAnimLoopType::Type loopType, float& outTime, TYPE& outValue) const;
};

//------------------------------------------------------------------------------
namespace kAnimKeyBlend
{
template<class TYPE>
inline TYPE Lerp(const TYPE& v0, const TYPE& v1, float f)
{
    return v0 + (v1 - v0) * f;
}

template<>
inline int Lerp<int>(const int& v0, const int& v1, float f)
{
    return int(float(v0) + f * float(v1 - v0));
}
} // namespace kAnimKeyBlend

template<class TYPE>
bool kAnimKeyArray<TYPE>::Sample(float time, kAnimLoopType::Type loopType, float& outTime,
                                 TYPE& outValue) const
{
    const int size = this->Size();
    if (size < 2) {
        return false;
    }
    const float last = this->Back().GetTime();
    if (last <= 0.0f) {
        return false;
    }
    if (kAnimLoopType::Loop == loopType) {
        time -= last * std::floor(time / last);
    }
    float t = time;
    if (t < this->Front().GetTime()) {
        t = this->Front().GetTime();
    } else if (t >= last) {
        // Stays before the last key, so there is always a key after t.
        t = last - 0.001f;
    }
    k_assert(this->Front().GetTime() == 0.0f);
    int i = 1;
    while ((i < size) && !((*this)[i].GetTime() > t)) {
        i++;
    }
    k_assert((i > 0) && (i < this->Size()));
    const kAnimKey<TYPE>& k0 = (*this)[i - 1];
    const kAnimKey<TYPE>& k1 = (*this)[i];
    const float dt = k1.GetTime() - k0.GetTime();
    const float f = (dt > 0.0f) ? ((t - k0.GetTime()) / dt) : 1.0f;
    outTime = t;
    outValue = kAnimKeyBlend::Lerp(k0.GetValue(), k1.GetValue(), f);
    return true;
}

#endif
