/*
 * Builds one kPatch per instrument in a private constructor and hands out a single shared instance
 * through Get. Each patch keeps kPatch's defaults for every field not set here, so a patch lists
 * only what shapes its sound: waves and detune, filter and filter envelope, vibrato, FM, noise,
 * pitch drop, amp envelope and gain. Get returns a const reference, so callers that want a variant
 * copy a patch and change the copy.
 */
#include "kinstruments.h"

const kInstruments& kInstruments::Get()
{
    // A function-local static: built on the first call and, under C++11 and later, initialised
    // once even with concurrent callers.
    static const kInstruments instruments;
    return instruments;
}

kInstruments::kInstruments()
{
    // Two pulse oscillators, the second at 0.4 level and 7 cents apart, so the pair beats
    // slightly.
    this->lead.wave = kOscillator::Pulse;
    this->lead.pulseWidth = 0.32;
    this->lead.wave2Level = 0.4;
    this->lead.wave2 = kOscillator::Pulse;
    this->lead.detuneCents = 7.0;
    this->lead.filter = kFilter::LowPass;
    this->lead.cutoff = 2600.0;
    this->lead.keyTrack = 0.5;
    this->lead.filterEnv = 1.0;
    this->lead.filterDecay = 0.15;
    this->lead.vibratoRate = 5.5;
    this->lead.vibratoCents = 14.0;
    this->lead.vibratoDelay = 0.18;
    this->lead.amp = kEnvelope(0.006, 0.3, 0.65, 0.09);
    this->lead.gain = 0.5;

    this->brass.wave = kOscillator::Saw;
    this->brass.wave2Level = 0.8;
    this->brass.detuneCents = 9.0;
    this->brass.filter = kFilter::LowPass;
    this->brass.cutoff = 900.0;
    this->brass.keyTrack = 0.6;
    this->brass.resonance = 0.15;
    this->brass.filterEnv = 1.8;
    this->brass.filterDecay = 0.22;
    this->brass.vibratoRate = 5.0;
    this->brass.vibratoCents = 8.0;
    this->brass.vibratoDelay = 0.25;
    this->brass.amp = kEnvelope(0.02, 0.4, 0.75, 0.12);
    this->brass.gain = 0.35;

    // No wave is set here: the sound comes from the pluck fields on top of kPatch's defaults.
    this->pluck.pluck = true;
    this->pluck.pluckDecay = 1.6;
    this->pluck.pluckBrightness = 0.55;
    this->pluck.amp = kEnvelope(0.001, 1.0, 1.0, 0.15);
    this->pluck.gain = 0.9;

    this->chip.wave = kOscillator::Pulse;
    this->chip.pulseWidth = 0.5;
    this->chip.filter = kFilter::LowPass;
    this->chip.cutoff = 5000.0;
    this->chip.amp = kEnvelope(0.002, 0.12, 0.35, 0.05);
    this->chip.gain = 0.45;

    // FM with a 3.5 modulator ratio; a non-integer ratio gives the inharmonic partials of a bell.
    this->bell.wave = kOscillator::Sine;
    this->bell.fmRatio = 3.5;
    this->bell.fmIndex = 2.2;
    this->bell.fmDecay = 0.6;
    this->bell.amp = kEnvelope(0.002, 0.9, 0.0, 0.6);
    this->bell.gain = 0.6;

    // Unlike the bell, the ratio is 1.0, so the FM partials fall on the harmonic series; a sine an
    // octave up (wave2Ratio 2) is mixed in at 0.25.
    this->keys.wave = kOscillator::Sine;
    this->keys.fmRatio = 1.0;
    this->keys.fmIndex = 1.6;
    this->keys.fmDecay = 0.35;
    this->keys.wave2Level = 0.25;
    this->keys.wave2 = kOscillator::Sine;
    this->keys.wave2Ratio = 2.0;
    this->keys.amp = kEnvelope(0.003, 1.1, 0.25, 0.25);
    this->keys.gain = 0.55;

    this->flute.wave = kOscillator::Sine;
    this->flute.wave2Level = 0.15;
    this->flute.wave2 = kOscillator::Triangle;
    this->flute.wave2Ratio = 2.0;
    // A little breath noise, high-passed at 3 kHz.
    this->flute.noiseLevel = 0.04;
    this->flute.noiseHighPass = 3000.0;
    this->flute.vibratoRate = 5.0;
    this->flute.vibratoCents = 12.0;
    this->flute.vibratoDelay = 0.2;
    this->flute.amp = kEnvelope(0.04, 0.3, 0.85, 0.12);
    this->flute.gain = 0.6;

    // Two saws at equal level, 11 cents apart, give a wide, slowly beating pad.
    this->pad.wave = kOscillator::Saw;
    this->pad.wave2Level = 1.0;
    this->pad.detuneCents = 11.0;
    this->pad.filter = kFilter::LowPass;
    this->pad.cutoff = 1100.0;
    this->pad.keyTrack = 0.3;
    this->pad.amp = kEnvelope(0.35, 0.8, 0.8, 0.7);
    this->pad.gain = 0.22;

    this->strings.wave = kOscillator::Saw;
    this->strings.wave2Level = 0.9;
    this->strings.detuneCents = 6.0;
    this->strings.filter = kFilter::LowPass;
    this->strings.cutoff = 2200.0;
    this->strings.keyTrack = 0.4;
    this->strings.vibratoRate = 5.8;
    this->strings.vibratoCents = 9.0;
    this->strings.vibratoDelay = 0.1;
    this->strings.amp = kEnvelope(0.12, 0.5, 0.85, 0.35);
    this->strings.gain = 0.25;

    this->bass.wave = kOscillator::Saw;
    this->bass.subLevel = 0.6;
    this->bass.filter = kFilter::LowPass;
    this->bass.cutoff = 260.0;
    this->bass.keyTrack = 0.4;
    this->bass.resonance = 0.3;
    this->bass.filterEnv = 2.2;
    this->bass.filterDecay = 0.12;
    this->bass.amp = kEnvelope(0.003, 0.35, 0.7, 0.06);
    this->bass.gain = 0.7;

    this->softBass.wave = kOscillator::Sine;
    this->softBass.wave2Level = 0.35;
    this->softBass.wave2 = kOscillator::Triangle;
    this->softBass.filter = kFilter::LowPass;
    this->softBass.cutoff = 700.0;
    this->softBass.amp = kEnvelope(0.005, 0.5, 0.8, 0.08);
    this->softBass.gain = 0.85;

    // kick and snare set fixedHz and are triggered by x in the patterns, while tom leaves it unset
    // and is given pitches such as A3 in the songs.
    this->kick.wave = kOscillator::Sine;
    this->kick.fixedHz = 48.0;
    this->kick.pitchDrop = 30.0;
    this->kick.pitchDropTime = 0.035;
    this->kick.noiseLevel = 0.35;
    this->kick.noiseDecay = 0.004;
    this->kick.amp = kEnvelope(0.001, 0.22, 0.0, 0.1);
    this->kick.gain = 1.0;

    this->snare.wave = kOscillator::Triangle;
    this->snare.fixedHz = 185.0;
    this->snare.pitchDrop = 5.0;
    this->snare.pitchDropTime = 0.02;
    this->snare.toneLevel = 0.55;
    this->snare.noiseLevel = 0.9;
    this->snare.noiseHighPass = 1200.0;
    this->snare.noiseDecay = 0.11;
    this->snare.amp = kEnvelope(0.001, 0.12, 0.0, 0.08);
    this->snare.gain = 0.7;

    // toneLevel 0 makes the hat filtered noise only, with no oscillator.
    this->hat.toneLevel = 0.0;
    this->hat.noiseLevel = 1.0;
    this->hat.noiseHighPass = 7500.0;
    this->hat.amp = kEnvelope(0.001, 0.03, 0.0, 0.02);
    this->hat.gain = 0.3;

    // openHat starts as a copy of hat, so this line must come after the hat is set up; only its
    // high-pass, envelope and gain differ.
    this->openHat = this->hat;
    this->openHat.noiseHighPass = 6500.0;
    this->openHat.amp = kEnvelope(0.001, 0.18, 0.0, 0.08);
    this->openHat.gain = 0.22;

    this->tom.wave = kOscillator::Sine;
    this->tom.pitchDrop = 7.0;
    this->tom.pitchDropTime = 0.06;
    this->tom.noiseLevel = 0.2;
    this->tom.noiseDecay = 0.01;
    this->tom.amp = kEnvelope(0.001, 0.25, 0.0, 0.1);
    this->tom.gain = 0.8;

    // Noise only, like the hat, with a lower 5 kHz high-pass and a quieter gain.
    this->shaker.toneLevel = 0.0;
    this->shaker.noiseLevel = 1.0;
    this->shaker.noiseHighPass = 5000.0;
    this->shaker.amp = kEnvelope(0.012, 0.05, 0.0, 0.03);
    this->shaker.gain = 0.18;
}
