#ifndef K_LISTENER3_H
#define K_LISTENER3_H
//------------------------------------------------------------------------------
/**
    @class kListener3
    Where the sounds are heard from: a plain value. The transform's
    translation row is the position, its z row the front direction and its
    y row the up direction.
*/
#include "mathlib/matrix44.h"
#include "mathlib/vector3.h"

class kListener3
{
public:
    kListener3();

    void SetTransform(const matrix44& m);
    const matrix44& GetTransform() const;
    void SetVelocity(const vector3& v);
    const vector3& GetVelocity() const;
    void SetRollOffFactor(float f);
    float GetRollOffFactor() const;
    void SetDopplerFactor(float f);
    float GetDopplerFactor() const;

private:
    matrix44 transform;
    vector3 velocity;
    float rolloffFactor;
    float dopplerFactor;
};

//------------------------------------------------------------------------------
inline kListener3::kListener3() :
    rolloffFactor(1.0f),
    dopplerFactor(1.0f)
{
}

inline void kListener3::SetTransform(const matrix44& m)
{
    this->transform = m;
}

inline const matrix44& kListener3::GetTransform() const
{
    return this->transform;
}

inline void kListener3::SetVelocity(const vector3& v)
{
    this->velocity = v;
}

inline const vector3& kListener3::GetVelocity() const
{
    return this->velocity;
}

inline void kListener3::SetRollOffFactor(float f)
{
    this->rolloffFactor = f;
}

inline float kListener3::GetRollOffFactor() const
{
    return this->rolloffFactor;
}

inline void kListener3::SetDopplerFactor(float f)
{
    this->dopplerFactor = f;
}

inline float kListener3::GetDopplerFactor() const
{
    return this->dopplerFactor;
}

#endif
