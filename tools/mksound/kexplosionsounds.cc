// Explosions, enemies and planes going down, and the thunderstorm.
#include "kfxkit.h"
#include "ksoundbook.h"
#include "tools/synth/kfilter.h"
#include "tools/synth/ksynthmath.h"

#include <cmath>

namespace
{

kSynthBuffer Explosion1()
{
    kSynthBuffer out = kFxBuffer(1.7);
    kFxBoom(out, 0.0, kBoomShape(1.1, 3500.0, 70.0, 0.3, 0.5), 1.0f);
    return out;
}

kSynthBuffer Explosion2()
{
    // A big one that goes off twice.
    kSynthBuffer out = kFxBuffer(2.4);
    kFxBoom(out, 0.0, kBoomShape(1.6, 4500.0, 55.0, 0.5, 0.8), 1.0f);
    kFxBoom(out, 0.14, kBoomShape(1.0, 2500.0, 45.0, 0.3, 0.5), 0.6f);
    return out;
}

kSynthBuffer Explosion3()
{
    kSynthBuffer out = kFxBuffer(1.25);
    kFxBoom(out, 0.0, kBoomShape(0.8, 5200.0, 95.0, 0.7, 0.3), 1.0f);
    return out;
}

/// An enemy going down: a falling whine, then the crash.
kSynthBuffer Downfall(int variant)
{
    // The whine's length grows with the variant, from 0.53 s for variant 1 to 1.01 s for variant
    // 7, and the buffer adds 1.3 s after it for the crash.
    const double fall = 0.45 + 0.08 * variant;
    kSynthBuffer out = kFxBuffer(fall + 1.3);
    const int rate = kSoundBook::EffectRate;
    // Odd variants whine with a saw, even ones with a triangle.
    kOscillator whine(variant % 2 ? kOscillator::Saw : kOscillator::Triangle, rate);
    kFilter soften(kFilter::LowPass, rate);
    soften.Set(2500.0, 0.1);
    // Variant 3, for example, starts at 970 Hz and is handed to kExpGlide with an end of 22% of
    // that, 213.4 Hz; a 3% wobble at 7 + variant Hz rides on top.
    const double top = 700.0 + 90.0 * variant;
    for (int i = 0; i < int(fall * rate); i++) {
        const double t = double(i) / rate;
        const double u = t / fall;
        const double hz = kExpGlide(top, top * 0.22, u) * (1.0 + 0.03 * std::sin(2.0 * M_PI * (7.0 + variant) * t));
        // The envelope ramps in over the first 20 ms, then swells from half to full level as u
        // goes from 0 to 1, so the whine is loudest just before the crash.
        const double env = std::fmin(t / 0.02, 1.0) * (0.5 + 0.5 * u);
        out.At(i, 0) = float(soften.Process(whine.Next(hz)) * env * 0.5);
    }
    // The crash starts exactly where the whine loop stops; variant % 3 steps the second shape
    // value through 2800, 3100 and 3400.
    kFxBoom(out, fall, kBoomShape(0.7 + 0.06 * variant, 2800.0 + 300.0 * (variant % 3), 60.0 + 6.0 * variant, 0.4, 0.4),
            0.9f);
    return out;
}

kSynthBuffer Downfall1() { return Downfall(1); }
kSynthBuffer Downfall2() { return Downfall(2); }
kSynthBuffer Downfall3() { return Downfall(3); }
kSynthBuffer Downfall4() { return Downfall(4); }
kSynthBuffer Downfall5() { return Downfall(5); }
kSynthBuffer Downfall6() { return Downfall(6); }
kSynthBuffer Downfall7() { return Downfall(7); }

kSynthBuffer PlaneFalling()
{
    // The engine coughs and dies while the plane whistles down.
    const double length = 2.4;
    kSynthBuffer out = kFxBuffer(length);
    const int rate = kSoundBook::EffectRate;
    kOscillator engine(kOscillator::Pulse, rate);
    engine.SetPulseWidth(0.22);
    kFilter exhaust(kFilter::LowPass, rate);
    exhaust.Set(800.0, 0.3);
    kOscillator whistle(kOscillator::Sine, rate);
    double phase = 0.0;
    double gate = 1.0;
    for (int i = 0; i < out.Frames(); i++) {
        const double t = double(i) / rate;
        const double u = t / length;
        const double hz = kExpGlide(34.0, 14.0, u);
        // Each time the phase wraps, one engine firing begins, and that firing is either weak
        // (0.1) or full.
        phase += hz / rate;
        if (phase >= 1.0) {
            phase -= 1.0;
            // The chance of a weak firing rises with u from 20% at the start to 80% at the end, so
            // the engine coughs more as it dies.
            gate = (kRand() < int(K_RAND_MAX * (0.2 + 0.6 * u))) ? 0.1 : 1.0;
        }
        // The (1 - u) factor fades the engine out linearly to silence at the end.
        const double cough = exhaust.Process(float(engine.Next(hz) * gate)) * (1.0 - u);
        // The whistle fades in over its first 0.4 s, and the next line scales it down to half
        // level by the end.
        const double fallTone = whistle.Next(kExpGlide(1500.0, 380.0, u)) * 0.25 * std::fmin(t / 0.4, 1.0);
        out.At(i, 0) = float(cough + fallTone * (1.0 - 0.5 * u));
    }
    return out;
}

kSynthBuffer PlaneImpact()
{
    kSynthBuffer out = kFxBuffer(2.0);
    for (int k = 0; k < 12; k++) {
        // Twelve bursts land at random within the first 0.12 s to scatter the impact before the
        // main boom at 10 ms.
        kFxBurst(out, kRandRange(0.0, 0.12), kRandRange(250.0, 1800.0), 0.3, kRandRange(0.015, 0.04), 0.6f);
    }
    kFxBoom(out, 0.01, kBoomShape(1.3, 3800.0, 50.0, 0.6, 0.8), 1.0f);
    const double debris[] = { 1.0, 2.7, 4.4 };
    for (int k = 0; k < 10; k++) {
        // The 3 is the length of debris; each of the ten rings starts at a random time between
        // 0.15 s and 1 s.
        kFxRing(out, kRandRange(0.15, 1.0), kRandRange(500.0, 1900.0), debris, 3, 0.04, 0.2f);
    }
    return out;
}

kSynthBuffer ThunderRoll()
{
    // Thunder rolls: low blasts, one after another, fading away.
    const double length = 3.6;
    kSynthBuffer out = kFxBuffer(length);
    kBoomShape roll(1.4, 900.0, 40.0, 0.0, 1.0);
    roll.darkness = 80.0;
    roll.thumpLevel = 0.4;
    double at = 0.0;
    // Blasts keep coming until the start time passes 2.6 s, one second before the end; the gaps
    // are random, so the count varies.
    for (int k = 0; at < length - 1.0; k++) {
        // Each blast is quieter the later it starts: one at 1.4 s gets exp(-1) ≈ 0.37.
        kFxBoom(out, at, roll, float(std::exp(-at / 1.4)));
        at += kRandRange(0.25, 0.6);
    }
    return out;
}

kSynthBuffer LightningCrack()
{
    kSynthBuffer out = kFxBuffer(1.7);
    const int rate = kSoundBook::EffectRate;
    kFilter bite(kFilter::HighPass, rate);
    bite.Set(1800.0, 0.0);
    for (int i = 0; i < int(0.35 * rate); i++) {
        const double t = double(i) / rate;
        // The crack splits into a few fast snaps.
        const double snaps = 0.6 + 0.4 * std::sin(2.0 * M_PI * 33.0 * t);
        // The 0.35 s of high-passed noise decays with a 70 ms time constant before the boom
        // underneath takes over.
        out.At(i, 0) = float(bite.Process(kNoise()) * std::exp(-t / 0.07) * snaps * 1.2);
    }
    kFxBoom(out, 0.02, kBoomShape(1.1, 1600.0, 45.0, 0.5, 0.7), 0.8f);
    return out;
}

kSynthBuffer CrowInRotor()
{
    kSynthBuffer out = kFxBuffer(0.85);
    // The blades chop through: fast dull whacks that slow down.
    double at = 0.0;
    for (int k = 0; k < 12; k++) {
        // Gain falls by 0.07 per whack, from 1.0 down to 0.23 on the twelfth.
        kFxBurst(out, at, 420.0, 0.3, 0.012, float(1.0 - k * 0.07));
        // The gaps widen by 3 ms each, from 28 ms to 61 ms, so the chopping slows down.
        at += 0.028 + k * 0.003;
    }
    kFxCaw(out, 0.0, 720.0, 0.3, 0.8f);
    kFxBurst(out, 0.05, 3500.0, 0.05, 0.15, 0.35f);
    return out;
}

} // namespace

void kAddExplosionSounds(kSoundBook& book)
{
    book.AddEffect("fx/explo1.wav", Explosion1, 0.9f);
    book.AddEffect("fx/explo2.wav", Explosion2, 0.95f);
    book.AddEffect("fx/explo3.wav", Explosion3, 0.85f);
    book.AddEffect("fx/absturzdrache1.wav", Downfall1, 0.8f);
    book.AddEffect("fx/absturzdrache2.wav", Downfall2, 0.8f);
    book.AddEffect("fx/absturzdrache3.wav", Downfall3, 0.8f);
    book.AddEffect("fx/absturzdrache4.wav", Downfall4, 0.8f);
    book.AddEffect("fx/absturzdrache5.wav", Downfall5, 0.8f);
    book.AddEffect("fx/absturzdrache6.wav", Downfall6, 0.8f);
    book.AddEffect("fx/absturzdrache7.wav", Downfall7, 0.8f);
    book.AddEffect("fx/plane_crash1.wav", PlaneFalling, 0.75f);
    book.AddEffect("fx/plane_crash2.wav", PlaneImpact, 0.95f);
    book.AddEffect("fx/cloud_rumble.wav", ThunderRoll, 0.9f);
    book.AddEffect("fx/cloud_flash.wav", LightningCrack, 0.9f);
    book.AddEffect("fx/crows_rotor.wav", CrowInRotor, 0.75f);
}
