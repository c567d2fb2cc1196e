/*
 * Runs one visual effect: the owner sets the current time, Activate creates an EffectGraphics
 * through its factory and attaches it, Update feeds it the seconds since activation and reports
 * whether the duration has run out, and Deactivate removes it. Holding a graphics object is what
 * makes an effect active.
 */
#include "vfx/effect.h"

TOLL_IMPLEMENT_RTTI(VFX::Effect, Foundation::RefCounted)

namespace VFX
{

//------------------------------------------------------------------------------
Effect::Effect() :
    duration(0.0),
    curTime(0.0),
    startTime(0.0)
{
}

//------------------------------------------------------------------------------
Effect::~Effect()
{
    // An effect dropped while active still removes its graphics.
    if (this->IsActive()) {
        this->Deactivate();
    }
}

//------------------------------------------------------------------------------
void
Effect::CopyFrom(const Effect& rhs)
{
    // The graphics object is not copied, so the copy starts inactive like its source.
    k_assert(!rhs.IsActive());
    k_assert(!this->IsActive());
    this->name = rhs.name;
    this->resourceName = rhs.resourceName;
    this->transform = rhs.transform;
    this->duration = rhs.duration;
    this->curTime = rhs.curTime;
    this->startTime = rhs.startTime;
}

//------------------------------------------------------------------------------
void
Effect::SetTransform(const matrix44& m)
{
    this->transform = m;
}

//------------------------------------------------------------------------------
void
Effect::Activate()
{
    k_assert(!this->IsActive());
    kPrintf("Activating effect '%s'\n", this->name.Get());
    k_assert(!this->resourceName.IsEmpty());
    this->graphicsEntity = EffectGraphics::Create();
    this->graphicsEntity->Attach(this->resourceName, this->transform);
    // The clock starts at the current time, so the owner must set it before Activate, as the
    // server does.
    this->startTime = this->curTime;
}

//------------------------------------------------------------------------------
void
Effect::Deactivate()
{
    k_assert(this->IsActive());
    this->graphicsEntity->Remove();
    // Clearing the pointer is what makes IsActive false again.
    this->graphicsEntity = 0;
}

//------------------------------------------------------------------------------
bool
Effect::Update()
{
    k_assert(this->IsActive());
    const double elapsed = this->curTime - this->startTime;
    this->graphicsEntity->Update(elapsed, this->transform);
    // With start 10.0 and duration 2.0, a current time of 12.0 gives elapsed 2.0 and true, while
    // 12.1 gives false; the graphics are still updated in that last call.
    return elapsed <= this->duration;
}

} // namespace VFX
