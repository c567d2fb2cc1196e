/*
 * Makes a camera shake fade out. Start records the start time and sets the full intensity. Each
 * later Update turns the elapsed share of the duration into the current intensity until the
 * duration has passed, and then only marks the shake as stopped.
 */
#include "vfx/shakeeffect.h"

#include <algorithm>

TOLL_IMPLEMENT_RTTI(VFX::ShakeEffect, Foundation::RefCounted)

namespace VFX
{

//------------------------------------------------------------------------------
ShakeEffect::ShakeEffect() :
    range(1.0f),
    intensity(1.0f),
    isPlaying(false),
    duration(0.01),
    startTime(0.0),
    curIntensity(0.0f)
{
}

//------------------------------------------------------------------------------
ShakeEffect::~ShakeEffect()
{
}

//------------------------------------------------------------------------------
void
ShakeEffect::SetDuration(double d)
{
    this->duration = (d <= 1e-7) ? 0.001 : d;
}

//------------------------------------------------------------------------------
void
ShakeEffect::Start(double time)
{
    k_assert(!this->isPlaying);
    this->isPlaying = true;
    this->startTime = time;
    this->curIntensity = this->intensity;
}

//------------------------------------------------------------------------------
void
ShakeEffect::Update(double time)
{
    if (!this->isPlaying) {
        return;
    }
    const double elapsed = time - this->startTime;
    if (elapsed <= this->duration) {
        // Clamping keeps a time before the start from pushing the intensity above its start value.
        // Example: intensity 2, duration 0.5 and elapsed 0.125 give a fraction of 0.25, so the
        // current intensity is 1.5.
        const double fraction = std::clamp(elapsed / this->duration, 0.0, 1.0);
        this->curIntensity = float(1.0 - fraction) * this->intensity;
    } else {
        // Once the shake stops, the current intensity keeps the last value Update gave it.
        this->isPlaying = false;
    }
}

} // namespace VFX
