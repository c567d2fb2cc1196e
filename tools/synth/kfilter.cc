/*
 * Set turns cutoff and resonance into the coefficients a1 to a3 and the damping k; Process runs
 * the two integrator states ic1 and ic2 once per sample and returns one output by mode. kSmoother
 * is a separate one-pole follower.
 */
#include "tools/synth/kfilter.h"
#include "kernel/ktypes.h"

#include <cmath>

kFilter::kFilter(Mode mode, int rate) :
    mode(mode),
    rate(double(rate)),
    a1(0.0),
    a2(0.0),
    a3(0.0),
    k(2.0),
    ic1(0.0),
    ic2(0.0)
{
    k_assert(rate > 0);
    this->Set(1000.0, 0.0);
}

void kFilter::Set(double cutoff, double resonance)
{
    // Held between 10 Hz and 0.45 of the rate, which keeps tan finite.
    const double fc = std::fmin(std::fmax(cutoff, 10.0), this->rate * 0.45);
    const double g = std::tan(M_PI * fc / this->rate);
    const double r = std::fmin(std::fmax(resonance, 0.0), 0.98);
    // Resonance 0 gives damping 2, resonance 0.98 gives 0.04.
    this->k = 2.0 - 2.0 * r;
    this->a1 = 1.0 / (1.0 + g * (g + this->k));
    this->a2 = g * this->a1;
    this->a3 = g * this->a2;
}

float kFilter::Process(float in)
{
    const double v3 = in - this->ic2;
    const double v1 = this->a1 * this->ic1 + this->a2 * v3;
    const double v2 = this->ic2 + this->a2 * this->ic1 + this->a3 * v3;
    // States advance before the mode is chosen, so even None keeps them running.
    this->ic1 = 2.0 * v1 - this->ic1;
    this->ic2 = 2.0 * v2 - this->ic2;
    switch (this->mode) {
    case None:
        return in;
    case LowPass:
        return float(v2);
    case BandPass:
        return float(v1);
    case HighPass:
        return float(in - this->k * v1 - v2);
    }
    return in;
}

// Time constant times rate equal to 1 sample gives 1 - exp(-1), about 0.632.
kSmoother::kSmoother(double seconds, int rate) :
    coefficient(1.0 - std::exp(-1.0 / (std::fmax(seconds, 1e-6) * rate))),
    state(0.0)
{
}

float kSmoother::Process(float in)
{
    this->state += (in - this->state) * this->coefficient;
    return float(this->state);
}
