#include "kinstruments.h"

const kInstruments& kInstruments::Get()
{
    static const kInstruments instruments;
    return instruments;
}

kInstruments::kInstruments()
{
    lead.wave = kOscillator::Pulse;
    lead.pulseWidth = 0.32;
    lead.wave2Level = 0.4;
    lead.wave2 = kOscillator::Pulse;
    lead.detuneCents = 7.0;
    lead.filter = kFilter::LowPass;
    lead.cutoff = 2600.0;
    lead.keyTrack = 0.5;
    lead.filterEnv = 1.0;
    lead.filterDecay = 0.15;
    lead.vibratoRate = 5.5;
    lead.vibratoCents = 14.0;
    lead.vibratoDelay = 0.18;
    lead.amp = kEnvelope(0.006, 0.3, 0.65, 0.09);
    lead.gain = 0.5;

    brass.wave = kOscillator::Saw;
    brass.wave2Level = 0.8;
    brass.detuneCents = 9.0;
    brass.filter = kFilter::LowPass;
    brass.cutoff = 900.0;
    brass.keyTrack = 0.6;
    brass.resonance = 0.15;
    brass.filterEnv = 1.8;
    brass.filterDecay = 0.22;
    brass.vibratoRate = 5.0;
    brass.vibratoCents = 8.0;
    brass.vibratoDelay = 0.25;
    brass.amp = kEnvelope(0.02, 0.4, 0.75, 0.12);
    brass.gain = 0.35;

    pluck.pluck = true;
    pluck.pluckDecay = 1.6;
    pluck.pluckBrightness = 0.55;
    pluck.amp = kEnvelope(0.001, 1.0, 1.0, 0.15);
    pluck.gain = 0.9;

    chip.wave = kOscillator::Pulse;
    chip.pulseWidth = 0.5;
    chip.filter = kFilter::LowPass;
    chip.cutoff = 5000.0;
    chip.amp = kEnvelope(0.002, 0.12, 0.35, 0.05);
    chip.gain = 0.45;

    bell.wave = kOscillator::Sine;
    bell.fmRatio = 3.5;
    bell.fmIndex = 2.2;
    bell.fmDecay = 0.6;
    bell.amp = kEnvelope(0.002, 0.9, 0.0, 0.6);
    bell.gain = 0.6;

    keys.wave = kOscillator::Sine;
    keys.fmRatio = 1.0;
    keys.fmIndex = 1.6;
    keys.fmDecay = 0.35;
    keys.wave2Level = 0.25;
    keys.wave2 = kOscillator::Sine;
    keys.wave2Ratio = 2.0;
    keys.amp = kEnvelope(0.003, 1.1, 0.25, 0.25);
    keys.gain = 0.55;

    flute.wave = kOscillator::Sine;
    flute.wave2Level = 0.15;
    flute.wave2 = kOscillator::Triangle;
    flute.wave2Ratio = 2.0;
    flute.noiseLevel = 0.04;
    flute.noiseHighPass = 3000.0;
    flute.vibratoRate = 5.0;
    flute.vibratoCents = 12.0;
    flute.vibratoDelay = 0.2;
    flute.amp = kEnvelope(0.04, 0.3, 0.85, 0.12);
    flute.gain = 0.6;

    pad.wave = kOscillator::Saw;
    pad.wave2Level = 1.0;
    pad.detuneCents = 11.0;
    pad.filter = kFilter::LowPass;
    pad.cutoff = 1100.0;
    pad.keyTrack = 0.3;
    pad.amp = kEnvelope(0.35, 0.8, 0.8, 0.7);
    pad.gain = 0.22;

    strings.wave = kOscillator::Saw;
    strings.wave2Level = 0.9;
    strings.detuneCents = 6.0;
    strings.filter = kFilter::LowPass;
    strings.cutoff = 2200.0;
    strings.keyTrack = 0.4;
    strings.vibratoRate = 5.8;
    strings.vibratoCents = 9.0;
    strings.vibratoDelay = 0.1;
    strings.amp = kEnvelope(0.12, 0.5, 0.85, 0.35);
    strings.gain = 0.25;

    bass.wave = kOscillator::Saw;
    bass.subLevel = 0.6;
    bass.filter = kFilter::LowPass;
    bass.cutoff = 260.0;
    bass.keyTrack = 0.4;
    bass.resonance = 0.3;
    bass.filterEnv = 2.2;
    bass.filterDecay = 0.12;
    bass.amp = kEnvelope(0.003, 0.35, 0.7, 0.06);
    bass.gain = 0.7;

    softBass.wave = kOscillator::Sine;
    softBass.wave2Level = 0.35;
    softBass.wave2 = kOscillator::Triangle;
    softBass.filter = kFilter::LowPass;
    softBass.cutoff = 700.0;
    softBass.amp = kEnvelope(0.005, 0.5, 0.8, 0.08);
    softBass.gain = 0.85;

    kick.wave = kOscillator::Sine;
    kick.fixedHz = 48.0;
    kick.pitchDrop = 30.0;
    kick.pitchDropTime = 0.035;
    kick.noiseLevel = 0.35;
    kick.noiseDecay = 0.004;
    kick.amp = kEnvelope(0.001, 0.22, 0.0, 0.1);
    kick.gain = 1.0;

    snare.wave = kOscillator::Triangle;
    snare.fixedHz = 185.0;
    snare.pitchDrop = 5.0;
    snare.pitchDropTime = 0.02;
    snare.toneLevel = 0.55;
    snare.noiseLevel = 0.9;
    snare.noiseHighPass = 1200.0;
    snare.noiseDecay = 0.11;
    snare.amp = kEnvelope(0.001, 0.12, 0.0, 0.08);
    snare.gain = 0.7;

    hat.toneLevel = 0.0;
    hat.noiseLevel = 1.0;
    hat.noiseHighPass = 7500.0;
    hat.amp = kEnvelope(0.001, 0.03, 0.0, 0.02);
    hat.gain = 0.3;

    openHat = hat;
    openHat.noiseHighPass = 6500.0;
    openHat.amp = kEnvelope(0.001, 0.18, 0.0, 0.08);
    openHat.gain = 0.22;

    tom.wave = kOscillator::Sine;
    tom.pitchDrop = 7.0;
    tom.pitchDropTime = 0.06;
    tom.noiseLevel = 0.2;
    tom.noiseDecay = 0.01;
    tom.amp = kEnvelope(0.001, 0.25, 0.0, 0.1);
    tom.gain = 0.8;

    shaker.toneLevel = 0.0;
    shaker.noiseLevel = 1.0;
    shaker.noiseHighPass = 5000.0;
    shaker.amp = kEnvelope(0.012, 0.05, 0.0, 0.03);
    shaker.gain = 0.18;
}
