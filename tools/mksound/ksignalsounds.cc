// Alarms, jingles, the crows and the menu's sounds.
#include "kfxkit.h"
#include "kinstruments.h"
#include "ksoundbook.h"
#include "tools/synth/kreverb.h"
#include "tools/synth/ksong.h"
#include "tools/synth/ksynthmath.h"

#include <cmath>

namespace
{

/// A clean electronic beep.
kPatch Beep(double release)
{
    kPatch p;
    p.wave = kOscillator::Sine;
    p.wave2Level = 0.3;
    p.wave2 = kOscillator::Sine;
    p.wave2Ratio = 2.0;
    // The release is the envelope's last value, so each caller sets the tail: 0.02 s for the fuel
    // pips, 0.03 s for the time-alarm pip.
    p.amp = kEnvelope(0.003, 0.08, 0.6, release);
    return p;
}

kSynthBuffer HealthAlarm()
{
    // Two tones, high then low, once a second.
    kSynthBuffer out = kFxBuffer(1.0);
    kPatch tone = kInstruments::Get().chip;
    // The cutoff is set on the local patch tone before either note uses it.
    tone.cutoff = 3000.0;
    kFxNote(out, tone, kMidiToHz(81), 0.0, 0.22, 1.0f, true);
    // Notes start at 0.0 and 0.5 s and last 0.22 s each in a 1.0 s buffer, so each tone is
    // followed by about 0.28 s of quiet.
    kFxNote(out, tone, kMidiToHz(76), 0.5, 0.22, 1.0f, true);
    return out;
}

kSynthBuffer FuelAlarm()
{
    // Three quick pips, then a rest.
    kSynthBuffer out = kFxBuffer(1.2);
    const kPatch pip = Beep(0.02);
    for (int k = 0; k < 3; k++) {
        // Pips start at 0, 0.12 and 0.24 s and last 0.07 s each, so the last one ends near 0.31 s
        // and the rest of the 1.2 s buffer is the rest.
        kFxNote(out, pip, kMidiToHz(86), k * 0.12, 0.07, 1.0f, true);
    }
    return out;
}

kSynthBuffer TimeAlarm()
{
    // The clock runs fast, and a pip marks every second.
    kSynthBuffer out = kFxBuffer(1.0);
    // These are the partial ratios for kFxRing; the count 2 passed below must match this array's
    // length.
    const double wood[] = { 1.0, 2.8 };
    for (int k = 0; k < 4; k++) {
        // Even ticks (k = 0, 2) use 1600 Hz and odd ones 1100 Hz, placed at 0, 0.25, 0.5 and 0.75
        // s.
        const double hz = (k % 2) ? 1100.0 : 1600.0;
        kFxBurst(out, k * 0.25, hz, 0.6, 0.015, 0.8f, true);
        kFxRing(out, k * 0.25, hz, wood, 2, 0.03, 0.4f, true);
    }
    kFxNote(out, Beep(0.03), kMidiToHz(88), 0.0, 0.1, 0.7f, true);
    return out;
}

kSong LevelCompleteTune()
{
    const kInstruments& kit = kInstruments::Get();
    // The title, key and 140 bpm are what Write would store as comments for a song; here the song
    // only feeds an effect.
    kSong song("Level complete", "C major", 140.0, 2);
    song.Chords("C G").Room(0.4, 0.4, 0.5f);
    song.Add(kit.chip).Gain(0.5f).Reverb(0.3f)
        .Pattern('A', "0 1 2 3 2 1 0 1 2 3 4 3 2 1 2 3 0 1 2 3 2 1 0 1 2 3 4 3 2 1 2 3")
        .Floor("C4").Play("A");
    song.Add(kit.bell).Gain(0.6f).Reverb(0.5f).Steps(2)
        .Pattern('A', "E5 G5 C6 - - - G5 - | D6 - B5 - G5 - D5 -").Play("A");
    song.Add(kit.bass).Gain(0.7f).Steps(2).Floor("C2")
        .Pattern('A', "0 . 0 2 0 . 2 . | 0 . 0 2 0 . 1 .").Play("A");
    song.Add(kit.hat).Gain(0.6f).Steps(2).Pattern('A', "x x x x x x x x | x x x x x x x x!").Play("A");
    return song;
}

// Renders at EffectRate and downmixes, because Write asserts that every effect is mono at that
// rate.
kSynthBuffer LevelComplete()
{
    // A jingle that can run on until the level ends.
    return LevelCompleteTune().Render(kSoundBook::EffectRate).Downmix();
}

kSynthBuffer Crows()
{
    const double loopSeconds = 3.0;
    kSynthBuffer out = kFxBuffer(loopSeconds);
    double at = 0.0;
    // Each call starts 0.25 to 0.45 s after the previous one, so the ninth starts between 2.0 and
    // 3.6 s in.
    for (int k = 0; k < 9; k++) {
        // kRandRange draws from the generator that Write seeds from the file name just before this
        // recipe runs, so the same flock comes out on every run.
        const double hz = kRandRange(400.0, 620.0);
        const double length = kRandRange(0.16, 0.28);
        kFxCaw(out, at, hz, length, float(kRandRange(0.5, 1.0)), true);
        // Crows often call twice.
        if (kRand() % 2) {
            // The answer starts 0.06 s after the first call ends and is 3% lower and 10% shorter:
            // a 500 Hz, 0.2 s call at time a is answered at a+0.26 s, at 485 Hz, for 0.18 s.
            kFxCaw(out, at + length + 0.06, hz * 0.97, length * 0.9, 0.6f, true);
        }
        at += kRandRange(0.25, 0.45);
    }
    // Wings beating somewhere in the flock.
    for (int k = 0; k < 10; k++) {
        // Wing bursts fall anywhere in the 3 s loop, independent of when the calls happen.
        kFxBurst(out, kRandRange(0.0, loopSeconds), 350.0, 0.2, 0.03, 0.3f, true);
    }
    return out;
}

kSynthBuffer ButtonSelect()
{
    kSynthBuffer out = kFxBuffer(0.14);
    kFxBurst(out, 0.0, 3000.0, 0.3, 0.003, 0.6f);
    // The beep starts 4 ms after the 3 ms click, so the click leads and the tone follows it.
    kFxNote(out, Beep(0.02), kMidiToHz(88), 0.004, 0.03, 0.8f);
    return out;
}

kSynthBuffer GameOver()
{
    // A sad fall of half steps into a low minor chord, in a room.
    const double length = 3.4;
    const kInstruments& kit = kInstruments::Get();
    kSynthBuffer dry = kFxBuffer(length);
    // Each note is one half step below the last and starts 0.38 s later, at 0, 0.38, 0.76 and 1.14
    // s; the last ends at 1.44 s, before the chord at 1.55 s.
    const int fall[] = { 67, 66, 65, 64 };
    for (int k = 0; k < 4; k++) {
        kFxNote(dry, kit.brass, kMidiToHz(fall[k]), k * 0.38, 0.3, 0.8f);
    }
    const int chord[] = { 48, 55, 60, 63 };
    for (int n : chord) {
        // All four notes start together and end at 2.65 s, which leaves about 0.75 s of the 3.4 s
        // buffer for the reverb tail.
        kFxNote(dry, kit.brass, kMidiToHz(n), 1.55, 1.1, 0.45f);
    }
    // The stereo buffer matches dry's length; the reverb reads dry and adds the room into wide,
    // and Downmix then folds it back to the mono that Write requires.
    kSynthBuffer wide(2, kSoundBook::EffectRate, dry.Frames());
    std::vector<float> mono(dry.Data(), dry.Data() + dry.Frames());
    wide.MixMono(mono, 0, 1.0f, 0.0f, false);
    kReverb room(kSoundBook::EffectRate, 0.6, 0.4);
    room.Apply(dry, wide, 0.5f, false);
    return wide.Downmix();
}

} // namespace

void kAddSignalSounds(kSoundBook& book)
{
    book.AddEffect("fx/gui-alarm1.wav", HealthAlarm, 0.45f);
    book.AddEffect("fx/gui-alarm2.wav", FuelAlarm, 0.45f);
    book.AddEffect("fx/timealarm.wav", TimeAlarm, 0.5f);
    book.AddEffect("fx/levelcomplete.wav", LevelComplete, 0.55f);
    book.AddEffect("fx/crows.wav", Crows, 0.5f);
    book.AddEffect("fx/button_select.wav", ButtonSelect, 0.5f);
    book.AddEffect("fx/game_over.wav", GameOver, 0.7f);
}
