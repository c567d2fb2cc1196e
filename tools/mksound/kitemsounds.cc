// Item pick-ups, and the sounds that run while an item works.
#include "kfxkit.h"
#include "kinstruments.h"
#include "ksoundbook.h"
#include "tools/synth/kfilter.h"
#include "tools/synth/ksynthmath.h"

#include <cmath>

namespace
{

// Partials of a small coin.
const double Coin[] = { 1.0, 2.62, 4.13 };

/// Notes of a patch one after another, spacing seconds apart.
void Run(kSynthBuffer& out, const kPatch& patch, const int* notes, int count, double start, double spacing,
         double held, float gain)
{
    // Note i starts at start + i × spacing; with Repair's spacing of 0.075 s, the four notes start
    // at 0, 0.075, 0.15 and 0.225 s.
    for (int i = 0; i < count; i++) {
        kFxNote(out, patch, kMidiToHz(notes[i]), start + i * spacing, held, gain);
    }
}

/// High glints that sparkle over a chime.
void Sparkle(kSynthBuffer& out, double from, double to, int count, float gain)
{
    const double glint[] = { 1.0, 2.1 };
    for (int k = 0; k < count; k++) {
        // Each glint lands at a random time between from and to, at 3–6 kHz, with a 50 ms decay.
        kFxRing(out, kRandRange(from, to), kRandRange(3000.0, 6000.0), glint, 2, 0.05, gain);
    }
}

kSynthBuffer GoldCoin()
{
    kSynthBuffer out = kFxBuffer(0.55);
    const kInstruments& kit = kInstruments::Get();
    // B5 then E6: the coin everybody knows the shape of.
    kFxNote(out, kit.chip, kMidiToHz(83), 0.0, 0.06, 0.8f);
    // A copy, so the shared chip patch from kInstruments stays unchanged; only its envelope
    // differs for the longer second note.
    kPatch ring = kit.chip;
    ring.amp = kEnvelope(0.002, 0.25, 0.0, 0.1);
    // Starts at 0.07 s, 10 ms after the first note's 0.06 s hold ends.
    kFxNote(out, ring, kMidiToHz(88), 0.07, 0.4, 0.8f);
    return out;
}

kSynthBuffer Coins()
{
    kSynthBuffer out = kFxBuffer(0.7);
    for (int k = 0; k < 7; k++) {
        // Coin k starts at 0.02 + 0.07k plus up to 30 ms of jitter, so the seventh lands between
        // 0.44 and 0.47 s.
        kFxRing(out, 0.02 + k * 0.07 + kRandRange(0.0, 0.03), kRandRange(2400.0, 3400.0), Coin, 3, 0.07, 0.7f);
    }
    return out;
}

kSynthBuffer Repair()
{
    kSynthBuffer out = kFxBuffer(1.0);
    // Steps of 4, 3 and 5 semitones up to the octave.
    const int notes[] = { 72, 76, 79, 84 };
    Run(out, kInstruments::Get().bell, notes, 4, 0.0, 0.075, 0.3, 0.7f);
    Sparkle(out, 0.2, 0.55, 6, 0.15f);
    return out;
}

kSynthBuffer Weapons()
{
    kSynthBuffer out = kFxBuffer(0.6);
    const double latch[] = { 1.0, 2.3, 3.7 };
    // The gun is loaded: two clacks, then a short call.
    for (int k = 0; k < 2; k++) {
        // Clacks at 0 and 0.1 s; the latch rings at 1150 Hz, then at 950 Hz.
        kFxBurst(out, k * 0.1, 2600.0, 0.3, 0.006, 0.8f);
        kFxRing(out, k * 0.1, 1150.0 - k * 200.0, latch, 3, 0.03, 0.5f);
    }
    const int notes[] = { 79, 86 };
    // The two chip notes start at 0.2 s, after the second clack.
    Run(out, kInstruments::Get().chip, notes, 2, 0.2, 0.08, 0.07, 0.6f);
    return out;
}

kSynthBuffer ShieldPickup()
{
    kSynthBuffer out = kFxBuffer(0.9);
    const int rate = kSoundBook::EffectRate;
    kOscillator a(kOscillator::Sine, rate);
    kOscillator b(kOscillator::Sine, rate);
    kOscillator c(kOscillator::Triangle, rate);
    // The glide spans 0.8 s of the 0.9 s buffer; u is clamped, so env is zero for the last 0.1 s.
    const double length = 0.8;
    for (int i = 0; i < out.Frames(); i++) {
        const double t = double(i) / rate;
        const double u = std::fmin(t / length, 1.0);
        const double hz = kExpGlide(380.0, 1500.0, u);
        // A 30 ms rise, a linear fall to zero at u = 1, and a 14 Hz flutter between 0.4 and 1.0.
        const double env = std::fmin(t / 0.03, 1.0) * (1.0 - u) * (0.7 + 0.3 * std::sin(2.0 * M_PI * 14.0 * t));
        // b is 0.7% sharp of a, so the two beat at 0.007 × hz, about 2.7 Hz at the 380 Hz start; c
        // sits at 1.5 × hz.
        out.At(i, 0) = float((a.Next(hz) + b.Next(hz * 1.007) + 0.5 * c.Next(hz * 1.5)) * env);
    }
    Sparkle(out, 0.3, 0.7, 5, 0.12f);
    return out;
}

kSynthBuffer DragonTooth()
{
    kSynthBuffer out = kFxBuffer(1.1);
    const kInstruments& kit = kInstruments::Get();
    // A copy of the shared bass with its own envelope, played very low.
    kPatch growl = kit.bass;
    growl.amp = kEnvelope(0.02, 0.3, 0.0, 0.2);
    kFxNote(out, growl, kMidiToHz(33), 0.0, 0.3, 0.8f);
    // Two bells start together at 0.05 s, the second one quieter.
    kFxNote(out, kit.bell, kMidiToHz(81), 0.05, 0.5, 0.6f);
    kFxNote(out, kit.bell, kMidiToHz(88), 0.05, 0.5, 0.45f);
    Sparkle(out, 0.1, 0.6, 6, 0.12f);
    return out;
}

kSynthBuffer MultiFire()
{
    kSynthBuffer out = kFxBuffer(0.5);
    // Three shots at once: each step of the rise is a double blip.
    const int notes[] = { 76, 76, 81, 81, 88, 88 };
    Run(out, kInstruments::Get().chip, notes, 6, 0.0, 0.045, 0.03, 0.7f);
    return out;
}

kSynthBuffer SpeedFire()
{
    kSynthBuffer out = kFxBuffer(0.55);
    const int notes[] = { 72, 76, 79, 84, 88, 91, 96, 100 };
    Run(out, kInstruments::Get().chip, notes, 8, 0.0, 0.035, 0.03, 0.6f);
    return out;
}

kSynthBuffer GunPower()
{
    kSynthBuffer out = kFxBuffer(0.95);
    const int rate = kSoundBook::EffectRate;
    kOscillator saw(kOscillator::Saw, rate);
    kOscillator saw2(kOscillator::Saw, rate);
    kFilter filter(kFilter::LowPass, rate);
    const double rise = 0.45;
    // Stops at whichever comes first, the end of the riser at rise × rate frames or the buffer's
    // end; later frames stay silent until the chord is mixed in.
    for (int i = 0; i < out.Frames() && i < int(rise * rate); i++) {
        const double u = double(i) / (rise * rate);
        filter.Set(kExpGlide(200.0, 3000.0, u), 0.5);
        const double hz = kExpGlide(110.0, 220.0, u);
        // Rises linearly over the first eighth of the riser, then 1 - u^8 keeps it near full until
        // late: at u = 0.9 it is 1 - 0.43 = 0.57, and at u = 1 it is zero.
        out.At(i, 0) = float(filter.Process(float(saw.Next(hz) + saw2.Next(hz * 1.01))) * std::fmin(u * 8.0, 1.0) *
                             (1.0 - std::pow(u, 8.0)));
    }
    const kInstruments& kit = kInstruments::Get();
    const int chord[] = { 69, 73, 76, 81 };
    for (int n : chord) {
        // Every chord note starts at rise, as the riser reaches zero.
        kFxNote(out, kit.bell, kMidiToHz(n), rise, 0.3, 0.4f);
    }
    return out;
}

kSynthBuffer PetrovilleHit()
{
    kSynthBuffer out = kFxBuffer(0.55);
    const double drum[] = { 1.0, 1.59, 2.14, 2.65 };
    // A struck barrel: a hollow bonk and a splash.
    kFxRing(out, 0.0, 150.0, drum, 4, 0.18, 1.0f);
    kFxBurst(out, 0.0, 900.0, 0.2, 0.02, 0.6f);
    for (int k = 0; k < 5; k++) {
        // Five random splash bursts between 10 and 120 ms.
        kFxBurst(out, kRandRange(0.01, 0.12), kRandRange(1500.0, 3500.0), 0.2, 0.04, 0.25f);
    }
    return out;
}

//--- loops ----------------------------------------------------------------------
const double TwoSeconds = 2.0;

kSynthBuffer ShieldHum()
{
    // Every partial has a whole number of cycles in the loop, so it is
    // seamless by itself.
    kSynthBuffer out = kFxBuffer(TwoSeconds);
    const int rate = kSoundBook::EffectRate;
    for (int i = 0; i < out.Frames(); i++) {
        const double t = double(i) / rate;
        const double swell = 0.75 + 0.25 * std::sin(2.0 * M_PI * 1.0 * t);
        // Over the 2 s loop these give 440, 442, 661 and 1322 whole cycles, and the 1 Hz swell
        // gives two, so the last frame leads back into the first.
        const double v = std::sin(2.0 * M_PI * 220.0 * t) + std::sin(2.0 * M_PI * 221.0 * t) +
                         0.5 * std::sin(2.0 * M_PI * 330.5 * t) + 0.3 * std::sin(2.0 * M_PI * 661.0 * t);
        out.At(i, 0) = float(v * swell);
    }
    const double glint[] = { 1.0, 2.1 };
    for (int k = 0; k < 10; k++) {
        // wrap, so a glint started near the end finishes at the loop's start.
        kFxRing(out, kRandRange(0.0, TwoSeconds), kRandRange(2500.0, 5000.0), glint, 2, 0.06, 0.4f, true);
    }
    return out;
}

kSynthBuffer Refuel()
{
    kSynthBuffer out = kFxBuffer(TwoSeconds);
    const int rate = kSoundBook::EffectRate;
    for (int i = 0; i < out.Frames(); i++) {
        const double t = double(i) / rate;
        // The pump hums and throbs four times a second.
        const double throb = 0.6 + 0.4 * std::sin(2.0 * M_PI * 4.0 * t);
        // The 4 Hz throb and the 110 and 220 Hz tones complete 8, 220 and 440 whole cycles in 2 s.
        out.At(i, 0) = float((std::sin(2.0 * M_PI * 110.0 * t) + 0.4 * std::sin(2.0 * M_PI * 220.0 * t)) * throb * 0.4);
    }
    // Fuel gurgling in: rising bubbles.
    for (int k = 0; k < 28; k++) {
        const double hz = kRandRange(300.0, 700.0);
        // Each bubble rises an octave in 40 ms; wrap carries late bubbles over to the start.
        kFxSweep(out, kRandRange(0.0, TwoSeconds), kOscillator::Sine, hz, hz * 2.0, 0.04, 0.5f, true);
    }
    return out;
}

kSynthBuffer SpeedBoost()
{
    const double fold = 0.3;
    // The filtered noise and the wobbling filters do not repeat by themselves, so 0.3 s extra is
    // rendered for FoldLoop to crossfade over the start.
    kSynthBuffer out = kFxBuffer(TwoSeconds + fold);
    const int rate = kSoundBook::EffectRate;
    kOscillator turbine(kOscillator::Saw, rate);
    kFilter whine(kFilter::LowPass, rate);
    kFilter air(kFilter::BandPass, rate);
    for (int i = 0; i < out.Frames(); i++) {
        const double t = double(i) / rate;
        const double wobble = std::sin(2.0 * M_PI * 1.0 * t);
        // Both filters are retuned every frame by the same 1 Hz wobble, which runs two cycles per
        // loop.
        whine.Set(1400.0 + 500.0 * wobble, 0.4);
        air.Set(2000.0 + 800.0 * wobble, 0.3);
        out.At(i, 0) = float(whine.Process(turbine.Next(170.0)) * 0.6 + air.Process(kNoise()) * 0.9);
    }
    kFxFoldLoop(out, TwoSeconds);
    return out;
}

kSynthBuffer SlowTime()
{
    kSynthBuffer out = kFxBuffer(TwoSeconds);
    const int rate = kSoundBook::EffectRate;
    for (int i = 0; i < out.Frames(); i++) {
        const double t = double(i) / rate;
        // The 0.5 Hz tremolo completes one cycle in 2 s, and the 55, 82.5 and 110 Hz tones
        // complete 110, 165 and 220, so the drone loops by itself.
        const double tremolo = 0.7 + 0.3 * std::sin(2.0 * M_PI * 0.5 * t);
        const double drone = std::sin(2.0 * M_PI * 55.0 * t) + 0.6 * std::sin(2.0 * M_PI * 82.5 * t) +
                             0.25 * std::sin(2.0 * M_PI * 110.0 * t);
        out.At(i, 0) = float(drone * tremolo * 0.35);
    }
    // A clock running slow: tick and tock each half second.
    const double wood[] = { 1.0, 2.8 };
    for (int k = 0; k < 4; k++) {
        // Even k ticks at 1350 Hz and odd k tocks at 900 Hz: ticks at 0 and 1.0 s, tocks at 0.5
        // and 1.5 s.
        const double hz = (k % 2) ? 900.0 : 1350.0;
        // wrap carries the tail of the last tock over the loop point.
        kFxBurst(out, k * 0.5, hz, 0.6, 0.02, 0.7f, true);
        kFxRing(out, k * 0.5, hz, wood, 2, 0.04, 0.4f, true);
    }
    return out;
}

} // namespace

void kAddItemSounds(kSoundBook& book)
{
    // The looping sounds are registered the same way as the one-shots; their loop points are
    // prepared inside the render functions above.
    book.AddEffect("fx/item_weapons.wav", Weapons, 0.6f);
    book.AddEffect("fx/item_repair.wav", Repair, 0.6f);
    book.AddEffect("fx/itemschutzschild.wav", ShieldPickup, 0.6f);
    book.AddEffect("fx/itemdrachenzahn.wav", DragonTooth, 0.6f);
    book.AddEffect("fx/item_goldcoin.wav", GoldCoin, 0.5f);
    book.AddEffect("fx/coins.wav", Coins, 0.55f);
    book.AddEffect("fx/item_multifire.wav", MultiFire, 0.55f);
    book.AddEffect("fx/item_speedfire.wav", SpeedFire, 0.55f);
    book.AddEffect("fx/item_gunpower.wav", GunPower, 0.6f);
    book.AddEffect("fx/petroville-treffer.wav", PetrovilleHit, 0.7f);
    book.AddEffect("fx/schutzschild.wav", ShieldHum, 0.35f);
    book.AddEffect("fx/energy.wav", Refuel, 0.45f);
    book.AddEffect("fx/item_oil.wav", SpeedBoost, 0.4f);
    book.AddEffect("fx/item_time.wav", SlowTime, 0.45f);
}
