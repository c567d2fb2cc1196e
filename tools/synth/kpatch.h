#ifndef K_PATCH_H
#define K_PATCH_H
//------------------------------------------------------------------------------
/**
    @class kPatch
    One instrument of the synthesizer, as a set of settings: two oscillators
    and a sub-oscillator, phase modulation (FM), a plucked string instead of
    the oscillators, noise, a pitch drop (drums), a filter with its own
    envelope, vibrato and the level envelope. Render plays one note of it
    into a mono buffer; everything left at zero is left out.
*/
#include "tools/synth/kenvelope.h"
#include "tools/synth/kfilter.h"
#include "tools/synth/koscillator.h"

#include <vector>

class kPatch
{
public:
    /// The note's samples: frequency in Hz, velocity 0..1, held seconds.
    std::vector<float> Render(double hz, float velocity, double held, int rate) const;

    //--- tone -----------------------------------------------------------------
    kOscillator::Wave wave = kOscillator::Saw;
    double pulseWidth = 0.5;
    /// Second oscillator: level, wave, frequency ratio and detune in cents.
    double wave2Level = 0.0;
    kOscillator::Wave wave2 = kOscillator::Saw;
    double wave2Ratio = 1.0;
    double detuneCents = 0.0;
    /// A square one octave down.
    double subLevel = 0.0;
    /// Phase modulation of the first oscillator by a sine at ratio x pitch;
    /// the index (radians) falls with its own time constant (0 = holds).
    double fmRatio = 0.0;
    double fmIndex = 0.0;
    double fmDecay = 0.0;
    /// A plucked string replaces the oscillators.
    bool pluck = false;
    double pluckDecay = 1.5;
    double pluckBrightness = 0.6;
    double toneLevel = 1.0;

    //--- noise ----------------------------------------------------------------
    double noiseLevel = 0.0;
    /// Time constant of the noise's own fall; 0 follows the level envelope.
    double noiseDecay = 0.0;
    /// High-pass cutoff of the noise in Hz; 0 leaves it white.
    double noiseHighPass = 0.0;

    //--- pitch ----------------------------------------------------------------
    /// Plays this frequency whatever the note (drums); 0 plays the note.
    double fixedHz = 0.0;
    /// Semitones above the note at the start, falling with pitchDropTime.
    double pitchDrop = 0.0;
    double pitchDropTime = 0.05;
    double vibratoRate = 0.0;
    double vibratoCents = 0.0;
    /// Seconds before the vibrato sets in.
    double vibratoDelay = 0.0;

    //--- filter ---------------------------------------------------------------
    kFilter::Mode filter = kFilter::None;
    double cutoff = 8000.0;
    /// How the cutoff follows the pitch: 1 moves it with the note.
    double keyTrack = 0.0;
    double resonance = 0.0;
    /// Octaves above the cutoff at the start (scaled by velocity), falling
    /// with filterDecay.
    double filterEnv = 0.0;
    double filterDecay = 0.2;

    //--- level ----------------------------------------------------------------
    kEnvelope amp;
    double gain = 1.0;
};

#endif
