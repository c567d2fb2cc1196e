#ifndef TOLL_VFX_EFFECT_H
#define TOLL_VFX_EFFECT_H
//------------------------------------------------------------------------------
/**
    @class VFX::Effect
    A visual effect: a graphics resource played at a transform for a
    duration. Templates in a bank are never activated; a running effect is
    a copy that is active from Activate, when its graphics entity joins the
    graphics level, until Deactivate or its destruction. Its owner sets
    the current time before each Update, which reports false in the first
    frame after the duration has passed.
*/
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "mathlib/matrix44.h"
#include "util/kstring.h"
#include "vfx/effectgraphics.h"

namespace VFX
{

class Effect : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    Effect();
    /// Deactivates an active effect.
    virtual ~Effect();

    virtual void SetTransform(const matrix44& m);
    /// Makes the graphics entity and starts the clock (asserts inactive).
    virtual void Activate();
    /// Removes the graphics entity (asserts active).
    virtual void Deactivate();
    /// Moves the graphics on to the current time; false once the duration
    /// has passed (asserts active).
    virtual bool Update();

    /// Takes name, resource, transform, duration and times of another
    /// inactive effect (asserts that both are inactive).
    void CopyFrom(const Effect& rhs);

    bool IsActive() const;
    void SetName(const kString& n);
    const kString& GetName() const;
    void SetResourceName(const kString& n);
    const kString& GetResourceName() const;
    const matrix44& GetTransform() const;
    /// Seconds.
    void SetDuration(double d);
    double GetDuration() const;
    void SetCurrentTime(double t);
    double GetCurrentTime() const;
    double GetStartTime() const;
    /// The picture while active, else null.
    EffectGraphics* GetGraphics() const;

private:
    kString name;
    kString resourceName;
    matrix44 transform;
    double duration;
    double curTime;
    double startTime;
    Ptr<EffectGraphics> graphicsEntity;
};

//------------------------------------------------------------------------------
inline bool
Effect::IsActive() const
{
    return this->graphicsEntity.isvalid();
}

inline void
Effect::SetName(const kString& n)
{
    this->name = n;
}

inline const kString&
Effect::GetName() const
{
    return this->name;
}

inline void
Effect::SetResourceName(const kString& n)
{
    this->resourceName = n;
}

inline const kString&
Effect::GetResourceName() const
{
    return this->resourceName;
}

inline const matrix44&
Effect::GetTransform() const
{
    return this->transform;
}

inline void
Effect::SetDuration(double d)
{
    this->duration = d;
}

inline double
Effect::GetDuration() const
{
    return this->duration;
}

inline void
Effect::SetCurrentTime(double t)
{
    this->curTime = t;
}

inline double
Effect::GetCurrentTime() const
{
    return this->curTime;
}

inline double
Effect::GetStartTime() const
{
    return this->startTime;
}

inline EffectGraphics*
Effect::GetGraphics() const
{
    return this->graphicsEntity.isvalid() ? this->graphicsEntity.get() : nullptr;
}

} // namespace VFX

#endif
