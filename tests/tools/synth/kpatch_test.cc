/*
 * Tests the synth's building blocks: the envelope's levels and length, the oscillator waves'
 * frequency and lack of DC offset, and rendered patches. Rendered notes must last as long as their
 * envelope, end on an exact zero and sound at the asked pitch. A drum with a fixed frequency must
 * ignore the note and start high before falling to its pitch. Pitch estimates frequency by
 * autocorrelation, and Cents compares two frequencies.
 */
#include "tools/synth/kenvelope.h"
#include "tools/synth/koscillator.h"
#include "tools/synth/kpatch.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Sample rate for every render and for the lag arithmetic in Pitch.
const int Rate = 44100;

/// The pitch of a signal from the lag of its strongest self-similarity.
double Pitch(const std::vector<float>& s, int from, double lowHz, double highHz)
{
    // Lags are the periods of the band's ends in samples. For 220 Hz searched from 154 to 308 Hz:
    // minLag = 44100/308 = 143, maxLag = 44100/154 = 286.
    const int minLag = int(Rate / highHz);
    const int maxLag = int(Rate / lowHz);
    // Precondition: s must hold at least from + n + maxLag + 1 samples.
    const int n = 4096;
    double best = -1e30;
    int bestLag = minLag;
    // Lags one beyond each end are scored as well, so the parabola below always has both
    // neighbours of the peak; the size maxLag + 2 makes room for index maxLag + 1.
    std::vector<double> score(size_t(maxLag + 2), 0.0);
    for (int lag = minLag - 1; lag <= maxLag + 1; lag++) {
        double sum = 0.0;
        for (int i = 0; i < n; i++) {
            sum += double(s[size_t(from + i)]) * s[size_t(from + i + lag)];
        }
        score[size_t(lag)] = sum;
    }
    for (int lag = minLag; lag <= maxLag; lag++) {
        if (score[size_t(lag)] > best) {
            best = score[size_t(lag)];
            bestLag = lag;
        }
    }
    // A parabola through the peak finds the lag between samples.
    const double a = score[size_t(bestLag - 1)];
    const double b = score[size_t(bestLag)];
    const double c = score[size_t(bestLag + 1)];
    // Vertex of the parabola through the three scores, as a fraction of a sample from bestLag.
    const double shift = 0.5 * (a - c) / (a - 2.0 * b + c);
    return Rate / (bestLag + shift);
}

double Cents(double hz, double reference)
{
    // There are 1200 cents to an octave. For example, 441 Hz against 440 Hz is about 3.9 cents.
    return 1200.0 * std::log2(hz / reference);
}

} // namespace

TEST(kEnvelope, RisesDecaysHoldsAndReleases)
{
    // The cases trace each stage. There is a linear rise over 0.01 s, so the level is 0.5 at 0.005
    // s. It then decays exponentially toward the 0.5 sustain, with e^-1 of the gap left 0.1 s
    // later. After release at t = 10, it falls by e^-1 each 0.2 s.
    const kEnvelope env(0.01, 0.1, 0.5, 0.2);
    struct Case
    {
        double t;
        double level;
    };
    const Case cases[] = {
        { -0.1, 0.0 }, { 0.0, 0.0 }, { 0.005, 0.5 }, { 0.01, 1.0 }, { 0.11, 0.5 + 0.5 * std::exp(-1.0) },
        { 5.0, 0.5 }, { 10.2, 0.5 * std::exp(-1.0) },
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.level, env.Level(c.t, 10.0), 1e-9) << c.t;
    }
    // The length is the release time plus 6.9 time constants of release; e^-6.9 is about 0.001 of
    // the level.
    EXPECT_NEAR(10.0 + 6.9 * 0.2, env.Length(10.0), 1e-9);
    // Without sustain a note dies on its own, however long it is held.
    const kEnvelope struck(0.001, 0.1, 0.0, 0.5);
    // Without sustain the decay is the end: attack 0.001 + 6.9 * 0.1, whatever the held time.
    EXPECT_NEAR(0.001 + 0.69, struck.Length(10.0), 1e-9);
}

TEST(kOscillator, EveryWavePlaysItsFrequencyWithoutOffset)
{
    for (kOscillator::Wave w : { kOscillator::Sine, kOscillator::Triangle, kOscillator::Saw, kOscillator::Pulse }) {
        kOscillator osc(w, Rate);
        osc.SetPulseWidth(0.2);
        int rises = 0;
        double sum = 0.0;
        // The first sample is the baseline for counting rising zero crossings. Over one second of
        // 441 Hz there should be 441 ± 1 crossings. A mean within 0.01 of zero shows no DC offset,
        // even for the pulse at 20% width.
        float last = osc.Next(441.0);
        for (int i = 1; i < Rate; i++) {
            const float s = osc.Next(441.0);
            rises += (last < 0.0f && s >= 0.0f) ? 1 : 0;
            sum += s;
            last = s;
        }
        EXPECT_NEAR(441, rises, 1) << "wave " << int(w);
        EXPECT_NEAR(0.0, sum / Rate, 0.01) << "wave " << int(w);
    }
}

TEST(kPatch, NotesAreInTuneAndEndInSilence)
{
    kPatch saw;
    saw.amp = kEnvelope(0.005, 0.2, 0.8, 0.05);
    kPatch string;
    string.pluck = true;
    string.amp = kEnvelope(0.001, 1.0, 1.0, 0.2);
    kPatch fm;
    fm.wave = kOscillator::Sine;
    fm.fmRatio = 1.0;
    fm.fmIndex = 1.5;
    fm.amp = kEnvelope(0.003, 1.0, 0.5, 0.2);
    struct Case
    {
        const char* what;
        const kPatch* patch;
        double hz;
    };
    const Case cases[] = {
        { "saw", &saw, 220.0 }, { "plucked string, low", &string, 110.0 }, { "plucked string, high", &string, 659.26 },
        { "fm", &fm, 440.0 },
    };
    for (const Case& c : cases) {
        const double held = 0.5;
        // Each note is held 0.5 s. Its sample count must equal the envelope length plus 5 ms,
        // within two samples.
        const std::vector<float> note = c.patch->Render(c.hz, 1.0f, held, Rate);
        EXPECT_NEAR(c.patch->amp.Length(held) + 0.005, double(note.size()) / Rate, 2.0 / Rate) << c.what;
        EXPECT_EQ(0.0f, note.back()) << c.what;
        // A fraction of a sample off in the string's delay is many cents.
        EXPECT_NEAR(0.0, Cents(Pitch(note, Rate / 10, c.hz * 0.7, c.hz * 1.4), c.hz), 3.0) << c.what;
    }
}

TEST(kPatch, DrumsKeepTheirOwnPitchAndFallIntoIt)
{
    kPatch drum;
    drum.wave = kOscillator::Sine;
    drum.fixedHz = 100.0;
    drum.pitchDrop = 12.0;
    drum.pitchDropTime = 0.03;
    drum.amp = kEnvelope(0.001, 0.3, 0.0, 0.1);
    // With fixedHz set, notes at 50 Hz and 800 Hz must render sample for sample the same.
    const std::vector<float> low = drum.Render(50.0, 1.0f, 0.1, Rate);
    const std::vector<float> high = drum.Render(800.0, 1.0f, 0.1, Rate);
    EXPECT_EQ(low, high);
    EXPECT_NEAR(0.0, Cents(Pitch(low, Rate / 4, 70.0, 140.0), 100.0), 3.0);
    // The stroke starts an octave up: more cycles in its first 30 ms than
    // the three of 100 Hz.
    int rises = 0;
    // Rate * 3 / 100 = 1323 samples, i.e. the first 30 ms.
    for (int i = 1; i < Rate * 3 / 100; i++) {
        rises += (low[size_t(i - 1)] < 0.0f && low[size_t(i)] >= 0.0f) ? 1 : 0;
    }
    EXPECT_GE(rises, 4);
}
