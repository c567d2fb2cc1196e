/*
 * Renders one note of a patch into a mono buffer, sample by sample. Each sample builds a pitch and
 * feeds it to the plucked string or to the oscillators, then adds noise and filters the sum. It is
 * scaled last by the envelope, velocity, gain and an end fade. Every oscillator, filter and string
 * is local to the call, so each note starts from fresh state.
 */
#include "tools/synth/kpatch.h"
#include "tools/synth/kpluckstring.h"
#include "tools/synth/ksynthmath.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

/// A note's last milliseconds fade to silence, so cutting it never clicks.
const double EndFade = 0.005;
/// The pitch the key tracking of the filter is relative to (middle C).
const double KeyTrackBase = 261.63;

} // namespace

std::vector<float> kPatch::Render(double hz, float velocity, double held, int rate) const
{
    const double baseHz = (this->fixedHz > 0.0) ? this->fixedHz : hz;
    // The buffer covers the envelope's length for the held time plus the fade; e.g. 0.5 s at 44100
    // Hz gives ceil(0.505 * 44100) = 22271 frames.
    const double length = this->amp.Length(held) + EndFade;
    const int numFrames = int(std::ceil(length * rate));
    std::vector<float> out(size_t(numFrames), 0.0f);

    kOscillator osc1(this->wave, rate);
    osc1.SetPulseWidth(this->pulseWidth);
    // The second oscillator starts at phase 0.37, so it does not begin in step with the first.
    kOscillator osc2(this->wave2, rate, 0.37);
    kOscillator sub(kOscillator::Pulse, rate);
    kOscillator mod(kOscillator::Sine, rate);
    kFilter filter(this->filter, rate);
    kFilter noiseFilter(kFilter::HighPass, rate);
    noiseFilter.Set(this->noiseHighPass, 0.0);
    std::unique_ptr<kPluckString> string;
    if (this->pluck) {
        string.reset(new kPluckString(baseHz, rate, this->pluckDecay, this->pluckBrightness * (0.5 + 0.5 * velocity)));
    }
    const int fadeFrames = std::max(1, int(EndFade * rate));
    // Key tracking scales the cutoff by (pitch / middle C) to the power keyTrack; with keyTrack 1,
    // a note an octave above middle C doubles the cutoff.
    const double cutoffBase = this->cutoff * std::pow(baseHz / KeyTrackBase, this->keyTrack);
    filter.Set(cutoffBase, this->resonance);
    const double detune = kSemitones(this->detuneCents / 100.0) * this->wave2Ratio;

    for (int i = 0; i < numFrames; i++) {
        const double t = double(i) / rate;
        double f = baseHz;
        if (this->pitchDrop != 0.0) {
            f *= kSemitones(this->pitchDrop * std::exp(-t / this->pitchDropTime));
        }
        if (this->vibratoCents > 0.0 && t > this->vibratoDelay) {
            const double depth = std::fmin((t - this->vibratoDelay) / 0.25, 1.0) * this->vibratoCents;
            f *= kSemitones(depth / 100.0 * std::sin(2.0 * M_PI * this->vibratoRate * t));
        }

        double tone = 0.0;
        if (string) {
            tone = string->Next();
        } else {
            double shift = 0.0;
            if (this->fmIndex > 0.0) {
                const double index = (this->fmDecay > 0.0) ? this->fmIndex * std::exp(-t / this->fmDecay) : this->fmIndex;
                // The sine in -1..1 times the index in radians, divided by 2π, gives the shift in
                // cycles that NextShifted expects.
                shift = index * mod.Next(f * this->fmRatio) / (2.0 * M_PI);
            }
            tone = osc1.NextShifted(f, shift);
            if (this->wave2Level > 0.0) {
                tone += this->wave2Level * osc2.Next(f * detune);
            }
            if (this->subLevel > 0.0) {
                tone += this->subLevel * sub.Next(f * 0.5);
            }
        }
        double s = tone * this->toneLevel;
        if (this->noiseLevel > 0.0) {
            double n = kNoise();
            if (this->noiseHighPass > 0.0) {
                n = noiseFilter.Process(float(n));
            }
            if (this->noiseDecay > 0.0) {
                n *= std::exp(-t / this->noiseDecay);
            }
            s += this->noiseLevel * n;
        }
        if (this->filter != kFilter::None) {
            if (this->filterEnv != 0.0) {
                // Velocity scales the envelope's octaves; e.g. filterEnv 2 at velocity 0.5 opens
                // the cutoff one octave at t = 0, falling with filterDecay.
                const double octaves = this->filterEnv * velocity * std::exp(-t / this->filterDecay);
                filter.Set(cutoffBase * std::pow(2.0, octaves), this->resonance);
            }
            s = filter.Process(float(s));
        }
        double level = this->amp.Level(t, held) * velocity * this->gain;
        const int left = numFrames - 1 - i;
        if (left < fadeFrames) {
            // The last fadeFrames frames ramp linearly down to exactly 0 at the final frame, where
            // left is 0.
            level *= double(left) / fadeFrames;
        }
        out[size_t(i)] = float(s * level);
    }
    return out;
}
