#ifndef K_FXKIT_H
#define K_FXKIT_H
//------------------------------------------------------------------------------
/**
    Building blocks of the sound effects, shared by the recipe groups. Each
    adds its sound into a mono effect buffer at a time in seconds; with wrap
    (loops) what runs past the end comes in at the start.
*/
#include "tools/synth/kpatch.h"
#include "tools/synth/ksynthbuffer.h"

/// A silent effect buffer.
kSynthBuffer kFxBuffer(double seconds);

/// A note of a patch.
void kFxNote(kSynthBuffer& out, const kPatch& patch, double hz, double at, double held, float gain,
             bool wrap = false);

/// The shape of an explosion: a noise blast whose highs die first, a low
/// thump and crackling debris.
struct kBoomShape
{
    kBoomShape(double length, double brightness, double thumpHz, double crackle, double rumble) :
        length(length),
        brightness(brightness),
        thumpHz(thumpHz),
        crackle(crackle),
        rumble(rumble)
    {
    }

    double length;
    /// Cutoff of the blast at its start and its end, in Hz.
    double brightness;
    double darkness = 150.0;
    /// Frequency of the thump at its start; it falls an octave and a half.
    double thumpHz;
    double thumpLevel = 0.8;
    double crackle;
    /// A rumble of low noise that outlasts the blast.
    double rumble;
};
void kFxBoom(kSynthBuffer& out, double at, const kBoomShape& shape, float gain);

/// A burst of band-passed noise: clicks, ticks, hisses.
void kFxBurst(kSynthBuffer& out, double at, double hz, double resonance, double decay, float gain,
              bool wrap = false);

/// A struck metal part: sine partials at ratios of hz, the higher ones
/// dying sooner.
void kFxRing(kSynthBuffer& out, double at, double hz, const double* ratios, int numRatios, double decay,
             float gain, bool wrap = false);

/// A crow's caw: a buzzing voice through the throat's resonances, its pitch
/// falling.
void kFxCaw(kSynthBuffer& out, double at, double hz, double length, float gain, bool wrap = false);

/// A tone sweeping exponentially between two frequencies with a plucked
/// level (quick rise, exponential fall).
void kFxSweep(kSynthBuffer& out, double at, kOscillator::Wave wave, double fromHz, double toHz, double length,
              float gain, bool wrap = false);

/// Noise through a band-pass whose centre sweeps, shaped by a rise and a
/// fall: whooshes, launches, the rush of fire.
void kFxWhoosh(kSynthBuffer& out, double at, double fromHz, double toHz, double rise, double length,
               double resonance, float gain);

/// Cuts a loop of the given seconds from material rendered longer,
/// crossfading the rest over its start.
void kFxFoldLoop(kSynthBuffer& sound, double loopSeconds);

#endif
