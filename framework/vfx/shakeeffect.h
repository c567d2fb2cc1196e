#ifndef TOLL_VFX_SHAKEEFFECT_H
#define TOLL_VFX_SHAKEEFFECT_H
//------------------------------------------------------------------------------
/**
    @class VFX::ShakeEffect
    A camera shake at a place: its intensity falls linearly from the start
    value to 0 over its duration, after which it stops playing. Cameras
    near its position within its range read the current intensity.
*/
#include "foundation/refcounted.h"
#include "mathlib/vector3.h"

namespace VFX
{

class ShakeEffect : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// Range and intensity 1, duration 0.01 s, not playing.
    ShakeEffect();
    virtual ~ShakeEffect();

    void SetPosition(const vector3& p);
    const vector3& GetPosition() const;
    void SetRange(float r);
    float GetRange() const;
    void SetIntensity(float i);
    float GetIntensity() const;
    /// Seconds; 1e-7 and less become 0.001, so the fade never divides by 0.
    void SetDuration(double d);
    double GetDuration() const;

    /// Begins at full intensity (asserts that it is not playing).
    void Start(double time);
    /// Fades the intensity for the time; stops once the duration is over.
    void Update(double time);
    bool IsPlaying() const;
    float GetCurrentIntensity() const;

private:
    vector3 position;
    float range;
    float intensity;
    bool isPlaying;
    double duration;
    double startTime;
    float curIntensity;
};

//------------------------------------------------------------------------------
inline void
ShakeEffect::SetPosition(const vector3& p)
{
    this->position = p;
}

inline const vector3&
ShakeEffect::GetPosition() const
{
    return this->position;
}

inline void
ShakeEffect::SetRange(float r)
{
    this->range = r;
}

inline float
ShakeEffect::GetRange() const
{
    return this->range;
}

inline void
ShakeEffect::SetIntensity(float i)
{
    this->intensity = i;
}

inline float
ShakeEffect::GetIntensity() const
{
    return this->intensity;
}

inline double
ShakeEffect::GetDuration() const
{
    return this->duration;
}

inline bool
ShakeEffect::IsPlaying() const
{
    return this->isPlaying;
}

inline float
ShakeEffect::GetCurrentIntensity() const
{
    return this->curIntensity;
}

} // namespace VFX

#endif
