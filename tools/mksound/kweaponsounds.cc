// Guns, cannons, rockets, bombs and the beam and flame weapons.
#include "kfxkit.h"
#include "ksoundbook.h"
#include "tools/synth/kfilter.h"
#include "tools/synth/ksynthmath.h"

#include <cmath>

namespace
{

/// One shot of a gun: the crack of the muzzle, the thump of the charge and
/// a short tail of gas.
struct Gun
{
    // The length sizes the buffer, and the body sweep lasts 60% of it.
    double length;
    double crackHz;
    double crackDecay;
    // The body sweep falls from bodyHz to 45% of it, so for the light player gun it goes from 190
    // Hz to 85.5 Hz.
    double bodyHz;
    double tailHz;
    double tailDecay;
};

kSynthBuffer Shot(const Gun& g)
{
    kSynthBuffer out = kFxBuffer(g.length);
    // This fixed 4500 Hz, 2 ms burst is shared by every gun and sits under the per-gun crack.
    kFxBurst(out, 0.0, 4500.0, 0.2, 0.002, 0.5f);
    kFxBurst(out, 0.0, g.crackHz, 0.25, g.crackDecay, 1.0f);
    kFxSweep(out, 0.0, kOscillator::Sine, g.bodyHz, g.bodyHz * 0.45, g.length * 0.6, 0.8f);
    // The tail burst starts 3 ms after the crack.
    kFxBurst(out, 0.003, g.tailHz, 0.05, g.tailDecay, 0.7f);
    return out;
}

kSynthBuffer PlayerLightMg() { return Shot({ 0.16, 2500.0, 0.012, 190.0, 900.0, 0.035 }); }
// Compared with the light gun, each value is longer and lower, which gives the heavier report.
kSynthBuffer PlayerHeavyMg() { return Shot({ 0.25, 1700.0, 0.02, 125.0, 550.0, 0.06 }); }
// The enemies' guns sound thinner, so the player hears whose fire it is.
kSynthBuffer EnemyLightMg() { return Shot({ 0.14, 3300.0, 0.008, 270.0, 1300.0, 0.028 }); }
kSynthBuffer EnemyHeavyMg()
{
    kSynthBuffer out = Shot({ 0.22, 1400.0, 0.018, 105.0, 420.0, 0.05 });
    const double ratios[] = { 1.0, 2.71, 4.9 };
    // The count 3 must match the length of ratios.
    kFxRing(out, 0.0, 720.0, ratios, 3, 0.03, 0.25f);
    return out;
}

kSynthBuffer Cannon()
{
    kSynthBuffer out = kFxBuffer(0.7);
    kBoomShape boom(0.45, 2800.0, 95.0, 0.0, 0.3);
    boom.darkness = 180.0;
    boom.thumpLevel = 1.0;
    kFxBoom(out, 0.0, boom, 1.0f);
    kFxBurst(out, 0.0, 2000.0, 0.2, 0.01, 0.6f);
    return out;
}

kSynthBuffer Rockets()
{
    kSynthBuffer out = kFxBuffer(0.95);
    kFxBurst(out, 0.0, 1300.0, 0.3, 0.015, 0.8f);
    kFxWhoosh(out, 0.0, 600.0, 3200.0, 0.07, 0.9, 0.35, 1.0f);
    // The second whoosh starts 20 ms later at a quarter of the level, adding a high hiss over the
    // main rise.
    kFxWhoosh(out, 0.02, 5000.0, 7000.0, 0.05, 0.6, 0.1, 0.25f);
    return out;
}

kSynthBuffer Bombs()
{
    kSynthBuffer out = kFxBuffer(0.75);
    const double latch[] = { 1.0, 2.32, 3.9 };
    kFxRing(out, 0.0, 320.0, latch, 3, 0.04, 0.7f);
    kFxBurst(out, 0.0, 380.0, 0.3, 0.03, 0.8f);
    // The sweep starts 60 ms in and runs 0.65 s, so it ends at 0.71 s, inside the 0.75 s buffer.
    kFxSweep(out, 0.06, kOscillator::Sine, 1500.0, 650.0, 0.65, 0.3f);
    return out;
}

kSynthBuffer Zapper()
{
    kSynthBuffer out = kFxBuffer(0.4);
    const int rate = kSoundBook::EffectRate;
    kOscillator buzz(kOscillator::Pulse, rate);
    kFilter band(kFilter::BandPass, rate);
    band.Set(2200.0, 0.25);
    double hz = 600.0;
    for (int i = 0; i < out.Frames(); i++) {
        const double t = double(i) / rate;
        // The arc jumps between pitches every few milliseconds.
        if (i % (rate / 180) == 0) {
            hz = kRandRange(250.0, 1600.0);
        }
        const double v = band.Process(float(buzz.Next(hz) + 0.6 * kNoise()));
        // The level rises linearly over the first 3 ms, with fmin capping it at 1, then decays
        // with a 0.12 s time constant: about 37% at 0.12 s and about 3.6% at 0.4 s.
        out.At(i, 0) = float(v * std::exp(-t / 0.12) * std::fmin(t / 0.003, 1.0));
    }
    for (int k = 0; k < 6; k++) {
        // Crackle bursts start within the first 0.25 s, while the buzz is still loud.
        kFxBurst(out, kRandRange(0.0, 0.25), 4000.0, 0.4, 0.004, 0.6f);
    }
    return out;
}

kSynthBuffer Laser()
{
    kSynthBuffer out = kFxBuffer(0.26);
    kFxSweep(out, 0.0, kOscillator::Pulse, 2600.0, 380.0, 0.24, 0.8f);
    // The sine starts and ends at exactly half the pulse's frequency (1300/2600 and 190/380), so
    // the two fall together an octave apart.
    kFxSweep(out, 0.0, kOscillator::Sine, 1300.0, 190.0, 0.24, 0.6f);
    return out;
}

kSynthBuffer Fireball()
{
    kSynthBuffer out = kFxBuffer(0.8);
    kFxWhoosh(out, 0.0, 280.0, 1400.0, 0.09, 0.75, 0.2, 1.0f);
    kBoomShape puff(0.5, 1400.0, 60.0, 0.6, 0.4);
    puff.darkness = 200.0;
    puff.thumpLevel = 0.5;
    kFxBoom(out, 0.02, puff, 0.7f);
    return out;
}

kSynthBuffer Arrow()
{
    kSynthBuffer out = kFxBuffer(0.5);
    kPatch bow;
    bow.pluck = true;
    bow.pluckDecay = 0.25;
    bow.pluckBrightness = 0.8;
    bow.amp = kEnvelope(0.001, 1.0, 1.0, 0.08);
    kFxNote(out, bow, 185.0, 0.0, 0.3, 0.8f);
    // The whoosh falls from 2400 to 900 Hz, which is the reverse of the rising rocket whooshes.
    kFxWhoosh(out, 0.01, 2400.0, 900.0, 0.04, 0.42, 0.65, 0.9f);
    return out;
}

//--- loops ----------------------------------------------------------------------
/// Flames: a roar of low noise that flickers, with crackles.
kSynthBuffer Flames(double loopSeconds, double roarHz, double hiss, double crackle)
{
    const double fold = 0.3;
    // The buffer is rendered 0.3 s beyond the loop length, and kFxFoldLoop is then given only the
    // loop length.
    kSynthBuffer out = kFxBuffer(loopSeconds + fold);
    const int rate = kSoundBook::EffectRate;
    kFilter roar(kFilter::LowPass, rate);
    roar.Set(roarHz, 0.3);
    kFilter air(kFilter::BandPass, rate);
    air.Set(2600.0, 0.2);
    kSmoother flicker(0.03, rate);
    for (int i = 0; i < out.Frames(); i++) {
        const double f = 0.75 + 0.6 * flicker.Process(kNoise());
        out.At(i, 0) = float(roar.Process(kNoise()) * 2.5 * f + air.Process(kNoise()) * hiss * f);
    }
    // At crackle 1 there are 12 pops per second: GunFlame gets int(0.6 * 12 * 1.5) = 10 and
    // FireBreath gets int(1.0 * 12 * 2.0) = 24.
    const int pops = int(crackle * 12.0 * loopSeconds);
    for (int k = 0; k < pops; k++) {
        // Each start is kept at least 0.05 s before the end of the buffer, so every short pop fits
        // inside it.
        kFxBurst(out, kRandRange(0.0, loopSeconds + fold - 0.05), kRandRange(1500.0, 4000.0), 0.5, 0.003, 0.5f);
    }
    // The pops and the roar are both placed before this call, so the extra 0.3 s they fill is part
    // of what kFxFoldLoop receives.
    kFxFoldLoop(out, loopSeconds);
    return out;
}

kSynthBuffer GunFlame() { return Flames(1.5, 700.0, 0.5, 0.6); }
kSynthBuffer FireBreath() { return Flames(2.0, 420.0, 0.35, 1.0); }

kSynthBuffer WaterJet()
{
    const double loopSeconds = 1.5;
    const double fold = 0.3;
    kSynthBuffer out = kFxBuffer(loopSeconds + fold);
    const int rate = kSoundBook::EffectRate;
    kFilter spray(kFilter::BandPass, rate);
    spray.Set(2800.0, 0.15);
    kFilter rush(kFilter::LowPass, rate);
    rush.Set(900.0, 0.2);
    kSmoother surge(0.05, rate);
    for (int i = 0; i < out.Frames(); i++) {
        const double s = 0.8 + 0.4 * surge.Process(kNoise());
        out.At(i, 0) = float((spray.Process(kNoise()) * 0.9 + rush.Process(kNoise()) * 1.2) * s);
    }
    // Bubbles in the jet: short rising chirps.
    for (int k = 0; k < 40; k++) {
        const double hz = kRandRange(350.0, 900.0);
        // Each chirp rises by a factor of 1.8 over 30 ms, for example from 500 to 900 Hz.
        kFxSweep(out, kRandRange(0.0, loopSeconds + fold - 0.05), kOscillator::Sine, hz, hz * 1.8, 0.03, 0.25f);
    }
    kFxFoldLoop(out, loopSeconds);
    return out;
}

} // namespace

void kAddWeaponSounds(kSoundBook& book)
{
    book.AddEffect("fx/prgun_lightmg.wav", PlayerLightMg, 0.6f);
    book.AddEffect("fx/prgun_heavymg.wav", PlayerHeavyMg, 0.7f);
    book.AddEffect("fx/prgun_cannon.wav", Cannon, 0.85f);
    book.AddEffect("fx/prgun_rockets.wav", Rockets, 0.75f);
    book.AddEffect("fx/prgun_bombs.wav", Bombs, 0.7f);
    book.AddEffect("fx/gun_zapper.wav", Zapper, 0.6f);
    book.AddEffect("fx/gun_laser.wav", Laser, 0.55f);
    book.AddEffect("fx/gun_mg-light.wav", EnemyLightMg, 0.55f);
    book.AddEffect("fx/gun_mg-heavy.wav", EnemyHeavyMg, 0.65f);
    book.AddEffect("fx/gun_fireball.wav", Fireball, 0.75f);
    book.AddEffect("fx/waffepfeil.wav", Arrow, 0.6f);
    book.AddEffect("fx/gun_flame.wav", GunFlame, 0.55f);
    book.AddEffect("fx/waffefeuer.wav", FireBreath, 0.6f);
    book.AddEffect("fx/waffewasser.wav", WaterJet, 0.5f);
}
