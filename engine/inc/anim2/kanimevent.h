#ifndef K_ANIMEVENT_H
#define K_ANIMEVENT_H
//------------------------------------------------------------------------------
/**
    @class kAnimEvent
    A timed event of an animation event track: a time in seconds within the
    animation state's group and a translation, rotation and scale whose
    meaning is the event handler's business.
*/
#include "mathlib/quaternion.h"
#include "mathlib/vector3.h"

class kAnimEvent
{
public:
    /// Time 0, no translation, identity rotation, scale 1.
    kAnimEvent();

    void SetTime(float t);
    float GetTime() const;
    void SetTranslation(const vector3& v);
    const vector3& GetTranslation() const;
    void SetRotation(const quaternion& q);
    const quaternion& GetRotation() const;
    void SetScale(const vector3& v);
    const vector3& GetScale() const;

private:
    float time;
    vector3 translation;
    quaternion rotation;
    vector3 scale;
};

//------------------------------------------------------------------------------
inline kAnimEvent::kAnimEvent() :
    time(0.0f),
    scale(1.0f, 1.0f, 1.0f)
{
}

inline void kAnimEvent::SetTime(float t)
{
    this->time = t;
}

inline float kAnimEvent::GetTime() const
{
    return this->time;
}

inline void kAnimEvent::SetTranslation(const vector3& v)
{
    this->translation = v;
}

inline const vector3& kAnimEvent::GetTranslation() const
{
    return this->translation;
}

inline void kAnimEvent::SetRotation(const quaternion& q)
{
    this->rotation = q;
}

inline const quaternion& kAnimEvent::GetRotation() const
{
    return this->rotation;
}

inline void kAnimEvent::SetScale(const vector3& v)
{
    this->scale = v;
}

inline const vector3& kAnimEvent::GetScale() const
{
    return this->scale;
}

#endif
