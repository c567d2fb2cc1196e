/*
 * Computes an envelope's level at a time and how long a note lasts; Level and Length both use
 * release and decay only through a floor of 1e-4.
 */
#include "tools/synth/kenvelope.h"

#include <cmath>

namespace
{

/// Time constants to fall by 60 dB.
const double FallConstants = 6.9;

} // namespace

kEnvelope::kEnvelope(double attack, double decay, double sustain, double release) :
    attack(attack),
    decay(decay),
    sustain(sustain),
    release(release)
{
}

double kEnvelope::HeldLevel(double t) const
{
    if (t < this->attack) {
        return t / this->attack;
    }
    // At t = attack the exponential is 1, so the level meets the end of the rise at 1.
    const double d = std::fmax(this->decay, 1e-4);
    return this->sustain + (1.0 - this->sustain) * std::exp(-(t - this->attack) / d);
}

double kEnvelope::Level(double t, double held) const
{
    if (t < 0.0) {
        return 0.0;
    }
    if (t < held) {
        return this->HeldLevel(t);
    }
    const double r = std::fmax(this->release, 1e-4);
    // The release starts from the level reached when the note was let go, so there is no jump.
    return this->HeldLevel(held) * std::exp(-(t - held) / r);
}

double kEnvelope::Length(double held) const
{
    // exp(-6.9) is about 0.001, that is 60 dB down.
    double length = held + FallConstants * std::fmax(this->release, 1e-4);
    if (this->sustain <= 0.0) {
        // A note without sustain has died away on its own by then.
        length = std::fmin(length, this->attack + FallConstants * this->decay);
    }
    return length;
}
