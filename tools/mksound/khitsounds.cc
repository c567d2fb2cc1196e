// Bullets striking enemies and the player, and collisions.
#include "kfxkit.h"
#include "ksoundbook.h"
#include "tools/synth/kfilter.h"
#include "tools/synth/ksynthmath.h"

#include <cmath>

namespace
{

// Partials of a struck metal plate.
const double Plate[] = { 1.0, 2.76, 5.40, 8.93 };
// Must equal the number of entries in Plate, since kFxRing reads exactly this many ratios.
const int PlateSize = 4;

/// A bullet striking metal: a click, the ring of the plate and a dull thud.
kSynthBuffer Strike(double hz, double ring, double thudHz)
{
    // Click, ring and thud all start at time 0 and add together; only the ring's pitch and length
    // and the thud's centre vary between callers.
    kSynthBuffer out = kFxBuffer(0.4);
    kFxBurst(out, 0.0, 5000.0, 0.2, 0.002, 0.6f);
    kFxRing(out, 0.0, hz, Plate, PlateSize, ring, 0.7f);
    kFxBurst(out, 0.0, thudHz, 0.3, 0.025, 0.9f);
    return out;
}

// Three strikes that differ in plate pitch, ring time and thud pitch, each registered as its own
// file below.
kSynthBuffer Hit1() { return Strike(610.0, 0.09, 220.0); }
kSynthBuffer Hit2() { return Strike(830.0, 0.07, 260.0); }
kSynthBuffer Hit3() { return Strike(470.0, 0.12, 180.0); }

kSynthBuffer HitCrow()
{
    kSynthBuffer out = kFxBuffer(0.45);
    kFxBurst(out, 0.0, 250.0, 0.3, 0.03, 0.9f);
    // The caw starts 20 ms in, after the thud's onset; the 3.2 kHz hiss comes in at 10 ms.
    kFxCaw(out, 0.02, 520.0, 0.24, 0.9f);
    kFxBurst(out, 0.01, 3200.0, 0.1, 0.07, 0.3f);
    return out;
}

kSynthBuffer HitByZapper()
{
    kSynthBuffer out = kFxBuffer(0.4);
    const int rate = kSoundBook::EffectRate;
    kOscillator hum(kOscillator::Pulse, rate);
    kFilter band(kFilter::BandPass, rate);
    band.Set(1500.0, 0.3);
    for (int i = 0; i < out.Frames(); i++) {
        const double t = double(i) / rate;
        // A shock: mains-like buzz, chopped and crackling.
        const double chop = (std::fmod(t * 22.0, 1.0) < 0.6) ? 1.0 : 0.3;
        const double v = band.Process(float(hum.Next(95.0) * 0.7 + kNoise() * 0.8));
        // 2 ms fade-in and a 0.15 s decay, applied after the band-pass.
        out.At(i, 0) = float(v * chop * std::exp(-t / 0.15) * std::fmin(t / 0.002, 1.0));
    }
    return out;
}

kSynthBuffer HitByLaser()
{
    kSynthBuffer out = kFxBuffer(0.3);
    kFxBurst(out, 0.0, 6500.0, 0.1, 0.06, 0.7f);
    kFxSweep(out, 0.0, kOscillator::Sine, 1500.0, 300.0, 0.22, 0.8f);
    return out;
}

kSynthBuffer HitByLightBullet()
{
    kSynthBuffer out = kFxBuffer(0.22);
    const double ping[] = { 1.0, 2.41, 3.9 };
    kFxBurst(out, 0.0, 4500.0, 0.3, 0.002, 0.7f);
    kFxRing(out, 0.0, 2100.0, ping, 3, 0.05, 0.8f);
    return out;
}

kSynthBuffer HitByHeavyBullet()
{
    kSynthBuffer out = kFxBuffer(0.55);
    kFxBurst(out, 0.0, 3000.0, 0.2, 0.003, 0.7f);
    kFxRing(out, 0.0, 380.0, Plate, PlateSize, 0.18, 0.8f);
    kFxSweep(out, 0.0, kOscillator::Sine, 140.0, 60.0, 0.25, 0.8f);
    kFxBurst(out, 0.0, 600.0, 0.1, 0.05, 0.6f);
    return out;
}

/// Metal against metal: a cluster of crunches, a thud and a ring.
kSynthBuffer Crunch(double length, int pieces, double ringHz)
{
    kSynthBuffer out = kFxBuffer(length);
    for (int k = 0; k < pieces; k++) {
        // Each piece gets a random start within the first 90 ms, a centre of 300–1600 Hz and a
        // 10–30 ms decay, so every render differs.
        kFxBurst(out, kRandRange(0.0, 0.09), kRandRange(300.0, 1600.0), 0.3, kRandRange(0.01, 0.03), 0.7f);
    }
    kFxSweep(out, 0.0, kOscillator::Sine, 85.0, 40.0, 0.3, 1.0f);
    kFxRing(out, 0.005, ringHz, Plate, PlateSize, 0.12, 0.5f);
    return out;
}

kSynthBuffer Collision() { return Crunch(0.5, 6, 260.0); }

kSynthBuffer PlayerCollision()
{
    kSynthBuffer out = Crunch(0.75, 10, 190.0);
    // Loose parts rattling afterwards.
    const double bits[] = { 1.0, 2.9 };
    for (int k = 0; k < 7; k++) {
        // Rattles start 80–450 ms in, after the crunches; each is a two-partial ring at 900–2200
        // Hz.
        kFxRing(out, kRandRange(0.08, 0.45), kRandRange(900.0, 2200.0), bits, 2, 0.03, 0.25f);
    }
    return out;
}

kSynthBuffer AirMine()
{
    kSynthBuffer out = kFxBuffer(0.95);
    // Length 0.6 s, so kFxBoom renders 0.96 s against a 0.95 s buffer.
    kBoomShape boom(0.6, 3200.0, 80.0, 0.4, 0.4);
    // Replaces the 150 Hz default darkness from kBoomShape.
    boom.darkness = 160.0;
    kFxBoom(out, 0.0, boom, 1.0f);
    kFxRing(out, 0.0, 520.0, Plate, PlateSize, 0.1, 0.4f);
    return out;
}

} // namespace

void kAddHitSounds(kSoundBook& book)
{
    // Each entry ties an output path to the function that renders that sound, with a per-sound
    // float.
    book.AddEffect("fx/hit1.wav", Hit1, 0.6f);
    book.AddEffect("fx/hit2.wav", Hit2, 0.6f);
    book.AddEffect("fx/hit3.wav", Hit3, 0.6f);
    book.AddEffect("fx/hit_crow.wav", HitCrow, 0.6f);
    book.AddEffect("fx/hit_pr-zapper.wav", HitByZapper, 0.65f);
    book.AddEffect("fx/hit_pr-laser.wav", HitByLaser, 0.6f);
    book.AddEffect("fx/hit_pr-light.wav", HitByLightBullet, 0.55f);
    book.AddEffect("fx/hit_pr-heavy.wav", HitByHeavyBullet, 0.7f);
    book.AddEffect("fx/hit_kollision.wav", Collision, 0.75f);
    book.AddEffect("fx/hit_airmine.wav", AirMine, 0.85f);
    book.AddEffect("fx/helikollision.wav", PlayerCollision, 0.8f);
}
