#ifndef K_SYNTHMATH_H
#define K_SYNTHMATH_H
//------------------------------------------------------------------------------
/**
    Small helpers of the synthesizer: pitch conversions, glides and white
    noise. Noise comes from the engine's seedable generator, so a sound
    rendered after the same kSeedRand is the same sound.
*/
#include "kernel/ktypes.h"

#include <cmath>

/// The frequency of a MIDI note number (69 = A4 = 440 Hz).
inline double kMidiToHz(double note)
{
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

/// The factor of a number of semitones.
inline double kSemitones(double semis)
{
    return std::pow(2.0, semis / 12.0);
}

/// White noise, evenly spread over -1..1.
inline float kNoise()
{
    return float(kRand()) * (2.0f / float(K_RAND_MAX)) - 1.0f;
}

/// A random number in lo..hi.
inline double kRandRange(double lo, double hi)
{
    return lo + (hi - lo) * double(kRand()) / double(K_RAND_MAX);
}

/// Exponential glide from a to b (both above 0) as t runs 0..1.
inline double kExpGlide(double a, double b, double t)
{
    return a * std::pow(b / a, t);
}

#endif
