/*
 * Renders each ingredient into a private float vector at the effect rate, then mixes that vector
 * into the caller's buffer through Put at a start time in seconds. Samples sizes the vector from a
 * length in seconds. Each renderer fills it frame by frame, with t the time in seconds and u the
 * fraction of the nominal length elapsed. Filters and oscillators are built inside each call, so
 * only the random generators carry state from one call to the next. The boom and the whoosh always
 * mix without wrapping; the other renderers pass the caller's wrap flag through.
 */
#include "kfxkit.h"
#include "ksoundbook.h"
#include "tools/synth/kfilter.h"
#include "tools/synth/koscillator.h"
#include "tools/synth/ksynthmath.h"

#include <cmath>
#include <vector>

namespace
{

// Kept as a double so that i / Rate yields fractional seconds; filters and oscillators take it
// truncated to int.
const double Rate = kSoundBook::EffectRate;

std::vector<float> Samples(double seconds)
{
    // Rounds up, so a length giving 100.2 frames yields 101 zeroed samples; a zero length yields
    // an empty vector.
    return std::vector<float>(size_t(std::ceil(seconds * Rate)), 0.0f);
}

void Put(kSynthBuffer& out, const std::vector<float>& s, double at, float gain, bool wrap)
{
    // FrameAt turns the start time in seconds into a frame index; wrap is handed to MixMono so a
    // looped sound's overhang lands at the buffer's start.
    out.MixMono(s, out.FrameAt(at), gain, 0.0f, wrap);
}

} // namespace

kSynthBuffer kFxBuffer(double seconds)
{
    return kSynthBuffer::OfSeconds(1, kSoundBook::EffectRate, seconds);
}

void kFxNote(kSynthBuffer& out, const kPatch& patch, double hz, double at, double held, float gain, bool wrap)
{
    // The patch renders the whole note, held for held seconds, at the effect rate; Put then places
    // it at at.
    Put(out, patch.Render(hz, 1.0f, held, kSoundBook::EffectRate), at, gain, wrap);
}

void kFxBoom(kSynthBuffer& out, double at, const kBoomShape& shape, float gain)
{
    // Rendered 1.6 times the nominal length because the rumble outlives it. Its decay constant is
    // 0.45 × length, so at the nominal end it is still at exp(-1/0.45) ≈ 0.11, and at 1.6 × length
    // about 0.03.
    std::vector<float> s = Samples(shape.length * 1.6);
    kFilter blast(kFilter::LowPass, int(Rate));
    kFilter rumble(kFilter::LowPass, int(Rate));
    // The rumble is cut below the blast's final cutoff: with the default darkness of 150 Hz it is
    // low-passed at 120 Hz.
    rumble.Set(shape.darkness * 0.8, 0.2);
    kOscillator thump(kOscillator::Sine, int(Rate));
    kFilter crackleTone(kFilter::BandPass, int(Rate));
    crackleTone.Set(2500.0, 0.3);
    double crackleLevel = 0.0;
    for (size_t i = 0; i < s.size(); i++) {
        const double t = double(i) / Rate;
        // The cutoff glide clamps u to 1, so after the nominal length the blast's cutoff holds at
        // darkness while the tail plays.
        const double u = t / shape.length;
        // Highs die first: the cutoff glides from bright to dark.
        blast.Set(kExpGlide(shape.brightness, shape.darkness, std::fmin(u, 1.0)), 0.1);
        const double attack = std::fmin(t / 0.004, 1.0);
        double v = blast.Process(kNoise()) * std::exp(-t / (0.22 * shape.length)) * 1.6;
        v += rumble.Process(kNoise()) * shape.rumble * 3.0 * std::exp(-t / (0.45 * shape.length));
        // Pitch falls 1.5 octaves over the first 0.25 s and then holds: 80 Hz ends near 80 ×
        // 2^-1.5 ≈ 28 Hz.
        const double hz = shape.thumpHz * std::pow(2.0, -1.5 * std::fmin(t / 0.25, 1.0));
        v += thump.Next(hz) * shape.thumpLevel * std::exp(-t / 0.12);
        // Debris: sparse sharp pops that thin out.
        if (kRand() < int(K_RAND_MAX * 0.004 * std::exp(-u * 2.5))) {
            // A pop fires with a per-frame chance of 0.004 × exp(-2.5u), as a fraction of
            // K_RAND_MAX: 0.4% at the start, about 0.03% at the nominal end.
            crackleLevel = kRandRange(0.3, 1.0);
        }
        // At 0.93 per frame a pop halves in about 9.5 frames, so each one is a short click.
        crackleLevel *= 0.93;
        v += crackleTone.Process(float(kNoise() * crackleLevel)) * shape.crackle * 2.0;
        s[i] = float(v * attack);
    }
    Put(out, s, at, gain, false);
}

void kFxBurst(kSynthBuffer& out, double at, double hz, double resonance, double decay, float gain, bool wrap)
{
    // Seven decay constants long: exp(-7) ≈ 0.0009, so the noise is below 0.1% of its start when
    // the vector ends.
    std::vector<float> s = Samples(decay * 7.0);
    kFilter band(kFilter::BandPass, int(Rate));
    band.Set(hz, resonance);
    for (size_t i = 0; i < s.size(); i++) {
        const double t = double(i) / Rate;
        s[i] = float(band.Process(kNoise()) * std::exp(-t / decay) * std::fmin(t / 0.0005, 1.0));
    }
    Put(out, s, at, gain, wrap);
}

void kFxRing(kSynthBuffer& out, double at, double hz, const double* ratios, int numRatios, double decay,
             float gain, bool wrap)
{
    // Sized on the base decay; partials with ratios above 1 decay faster and end well inside it.
    std::vector<float> s = Samples(decay * 7.0);
    for (int p = 0; p < numRatios; p++) {
        const double f = hz * ratios[p];
        // Partials at 45% of the rate or more are skipped, which keeps each one below the Nyquist
        // limit of half the rate. For example, hz 2100 with ratio 3.9 gives 8190 Hz, which is kept
        // only if the rate exceeds 18200.
        if (f >= Rate * 0.45) {
            continue;
        }
        // Higher partials ring shorter, as in struck metal.
        const double d = decay / std::sqrt(ratios[p]);
        // Loudness falls with index, not with ratio: 1, 0.625, 0.45 and 0.36 for the first four
        // partials.
        const double level = 1.0 / (1.0 + p * 0.6);
        // Random starting phase in cycles, so the partials do not start in step and each render
        // differs.
        const double phase = kRandRange(0.0, 1.0);
        for (size_t i = 0; i < s.size(); i++) {
            const double t = double(i) / Rate;
            s[i] += float(level * std::sin(2.0 * M_PI * (f * t + phase)) * std::exp(-t / d) *
                          std::fmin(t / 0.0008, 1.0));
        }
    }
    Put(out, s, at, gain, wrap);
}

void kFxCaw(kSynthBuffer& out, double at, double hz, double length, float gain, bool wrap)
{
    std::vector<float> s = Samples(length);
    kOscillator voice(kOscillator::Saw, int(Rate));
    kFilter throat(kFilter::BandPass, int(Rate));
    kFilter beak(kFilter::BandPass, int(Rate));
    throat.Set(1100.0, 0.75);
    beak.Set(2300.0, 0.7);
    // rough is smoothed noise: each frame it moves 5% of the way toward a fresh noise value,
    // giving a slow wobble.
    double rough = 0.0;
    for (size_t i = 0; i < s.size(); i++) {
        const double t = double(i) / Rate;
        const double u = t / length;
        rough += (kNoise() - rough) * 0.05;
        // Pitch slides from 1.05 × hz down to 0.80 × hz over the caw, wobbled by up to 12% through
        // rough. With hz 520 it slides from about 546 to 416 Hz.
        const double f = hz * (1.05 - 0.25 * u) * (1.0 + 0.12 * rough);
        const double v = voice.Next(f) + 0.5 * kNoise();
        // sin(π u^0.6) is zero at both ends and peaks early, at u ≈ 0.31; a 38 Hz flutter scales
        // it between 0.6 and 1.0.
        const double env = std::sin(M_PI * std::pow(u, 0.6)) * (0.8 + 0.2 * std::sin(2.0 * M_PI * 38.0 * t));
        // The same buzzy source goes through two band-passes at 1100 and 2300 Hz, with the upper
        // one mixed at 0.6.
        s[i] = float((throat.Process(float(v)) + 0.6 * beak.Process(float(v))) * env);
    }
    Put(out, s, at, gain, wrap);
}

void kFxSweep(kSynthBuffer& out, double at, kOscillator::Wave wave, double fromHz, double toHz, double length,
              float gain, bool wrap)
{
    std::vector<float> s = Samples(length);
    kOscillator osc(wave, int(Rate));
    for (size_t i = 0; i < s.size(); i++) {
        const double t = double(i) / Rate;
        const double u = t / length;
        // A 2 ms rise, then exp(-4u)(1-u), which reaches exactly zero at the end: at u = 0.5 it is
        // exp(-2) × 0.5 ≈ 0.068.
        const double env = std::fmin(t / 0.002, 1.0) * std::exp(-4.0 * u) * (1.0 - u);
        s[i] = float(osc.Next(kExpGlide(fromHz, toHz, u)) * env);
    }
    Put(out, s, at, gain, wrap);
}

void kFxWhoosh(kSynthBuffer& out, double at, double fromHz, double toHz, double rise, double length,
               double resonance, float gain)
{
    std::vector<float> s = Samples(length);
    kFilter band(kFilter::BandPass, int(Rate));
    for (size_t i = 0; i < s.size(); i++) {
        const double t = double(i) / Rate;
        const double u = t / length;
        band.Set(kExpGlide(fromHz, toHz, u), resonance);
        // A linear rise to 1 over rise seconds, then a squared fall to 0 at length; halfway
        // through the fall the level is 0.25. rise must be below length, or the fall divides by
        // zero or by a negative span.
        const double env = (t < rise) ? t / rise : std::pow(1.0 - (t - rise) / (length - rise), 2.0);
        s[i] = float(band.Process(kNoise()) * env);
    }
    Put(out, s, at, gain, false);
}

void kFxFoldLoop(kSynthBuffer& sound, double loopSeconds)
{
    // Converts the loop length in seconds to the frame count FoldLoop takes.
    sound.FoldLoop(sound.FrameAt(loopSeconds));
}
