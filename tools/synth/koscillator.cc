/*
 * Generates one waveform sample per call from a phase counted in cycles and kept in 0..1 by Wrap.
 * NextShifted reads the shape at the phase plus an offset but advances only the unshifted phase,
 * so phase modulation never drifts the pitch; Next is NextShifted with no offset. Saw and pulse
 * subtract PolyBlep corrections near each jump, with the per-sample step as their width.
 */
#include "tools/synth/koscillator.h"
#include "kernel/ktypes.h"

#include <cmath>

namespace
{

/// The correction that rounds a unit step at phase 0 over one sample each side.
double PolyBlep(double t, double dt)
{
    // Just after the jump, t/dt runs 0..1 and the correction rises from -1 to 0; e.g. t = 0.5
    // gives 0.5 + 0.5 - 0.25 - 1 = -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Wrap(double p)
{
    // floor makes negative phases wrap too: Wrap(-0.25) = 0.75.
    return p - std::floor(p);
}

} // namespace

kOscillator::kOscillator(Wave wave, int rate, double phase) :
    wave(wave),
    rate(double(rate)),
    phase(Wrap(phase)),
    pulseWidth(0.5)
{
    k_assert(rate > 0);
}

void kOscillator::SetPulseWidth(double width)
{
    k_assert(width > 0.0 && width < 1.0);
    this->pulseWidth = width;
}

float kOscillator::Next(double hz)
{
    return this->NextShifted(hz, 0.0);
}

float kOscillator::NextShifted(double hz, double offset)
{
    const double step = std::fabs(hz) / this->rate;
    // The correction width is capped at 0.5 so that the two PolyBlep windows, before and after
    // phase 0, never overlap.
    const float s = this->Shape(Wrap(this->phase + offset), step < 0.5 ? step : 0.5);
    this->phase = Wrap(this->phase + step);
    return s;
}

float kOscillator::Shape(double p, double dt) const
{
    switch (this->wave) {
    case Sine:
        return float(std::sin(2.0 * M_PI * p));
    case Triangle:
        return float(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
    case Saw:
        return float(2.0 * p - 1.0 - PolyBlep(p, dt));
    case Pulse: {
        double v = (p < this->pulseWidth) ? 1.0 : -1.0;
        v += PolyBlep(p, dt);
        v -= PolyBlep(Wrap(p - this->pulseWidth), dt);
        // Centred, so that narrow pulses carry no offset.
        return float(v - (2.0 * this->pulseWidth - 1.0));
    }
    }
    return 0.0f;
}
