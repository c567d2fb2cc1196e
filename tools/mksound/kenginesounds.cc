// The planes' engines: a piston engine behind a propeller, looping. The
// damaged one misfires, rattles and wavers.
#include "kfxkit.h"
#include "ksoundbook.h"
#include "tools/synth/kfilter.h"
#include "tools/synth/koscillator.h"
#include "tools/synth/ksynthmath.h"

#include <cmath>

namespace
{

const double LoopSeconds = 2.0;
const double FoldSeconds = 0.3;

struct Engine
{
    /// Firing rate in Hz: the engine's pitch.
    double firing;
    /// Cutoff of the exhaust note.
    double brightness;
    /// Level of the growl an octave below.
    double growl;
    bool damaged;
};

kSynthBuffer Render(const Engine& e)
{
    kSynthBuffer out = kFxBuffer(LoopSeconds + FoldSeconds);
    const int rate = kSoundBook::EffectRate;
    kOscillator pulse(kOscillator::Pulse, rate);
    pulse.SetPulseWidth(0.22);
    kOscillator low(kOscillator::Saw, rate);
    kFilter exhaust(kFilter::LowPass, rate);
    exhaust.Set(e.brightness, 0.35);
    kFilter body(kFilter::LowPass, rate);
    body.Set(e.firing * 6.0, 0.2);
    kFilter air(kFilter::BandPass, rate);
    air.Set(900.0, 0.35);
    kFilter rattle(kFilter::BandPass, rate);
    rattle.Set(2600.0, 0.6);
    kSmoother drift(0.08, rate);

    double cyclePhase = 0.0;
    double cycleGain = 1.0;
    double rattleLevel = 0.0;
    for (int i = 0; i < out.Frames(); i++) {
        const double t = double(i) / rate;
        double f = e.firing * (1.0 + 0.012 * drift.Process(kNoise()));
        if (e.damaged) {
            f *= 1.0 + 0.05 * std::sin(2.0 * M_PI * 0.7 * t) + 0.02 * std::sin(2.0 * M_PI * 1.9 * t);
        }
        // A damaged engine loses a firing now and then.
        cyclePhase += f / rate;
        if (cyclePhase >= 1.0) {
            cyclePhase -= 1.0;
            cycleGain = (e.damaged && kRand() < K_RAND_MAX / 4) ? 0.15 : 1.0;
            if (e.damaged && kRand() < K_RAND_MAX / 6) {
                rattleLevel = 1.0;
            }
        }
        rattleLevel *= 0.9985;
        const double note = exhaust.Process(float(pulse.Next(f) * cycleGain));
        const double growl = body.Process(low.Next(f * 0.5)) * e.growl;
        // The propeller's blades chop the air at a third of the firing rate.
        const double blade = 0.5 + 0.5 * std::sin(2.0 * M_PI * f / 3.0 * t);
        const double wind = air.Process(kNoise()) * blade * blade * 0.5;
        double v = note + growl + wind;
        if (e.damaged) {
            v += rattle.Process(kNoise()) * rattleLevel * 0.5;
        }
        out.At(i, 0) = float(v);
    }
    kFxFoldLoop(out, LoopSeconds);
    return out;
}

kSynthBuffer RedCycle() { return Render({ 32.0, 900.0, 0.5, false }); }
kSynthBuffer RedDamaged() { return Render({ 32.0, 700.0, 0.6, true }); }
kSynthBuffer YellowCycle() { return Render({ 44.0, 1300.0, 0.35, false }); }
kSynthBuffer YellowDamaged() { return Render({ 44.0, 1000.0, 0.45, true }); }
kSynthBuffer SilverCycle() { return Render({ 24.0, 650.0, 0.8, false }); }
kSynthBuffer SilverDamaged() { return Render({ 24.0, 520.0, 0.9, true }); }

} // namespace

void kAddEngineSounds(kSoundBook& book)
{
    // Engines run under everything else: they sit lower.
    book.AddEffect("fx/plane_red-cycle.wav", RedCycle, 0.35f);
    book.AddEffect("fx/plane_red-dam.wav", RedDamaged, 0.4f);
    book.AddEffect("fx/plane_yellow-cycle.wav", YellowCycle, 0.35f);
    book.AddEffect("fx/plane_yellow-dam.wav", YellowDamaged, 0.4f);
    book.AddEffect("fx/plane_silver-cycle.wav", SilverCycle, 0.35f);
    book.AddEffect("fx/plane_silver-dam.wav", SilverDamaged, 0.4f);
}
