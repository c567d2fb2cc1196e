// The game's music: the title, one tune per world and the end screen. Each
// loops, each has its own key and tempo. Melodies are written in eighths,
// one bar per "|"; the other parts follow the chords.
#include "kinstruments.h"
#include "ksoundbook.h"
#include "tools/synth/ksong.h"

namespace
{

/// The drum kit of a piece, one track per drum.
void Drums(kSong& song, const char* kick, const char* snare, const char* hats, const char* order,
           const char* hatOrder)
{
    // Kick and snare take the caller's pattern as A and a built-in fill as F, and follow order.
    // The hats use their one pattern for both letters and follow hatOrder. With Steps(2), eight
    // kick or snare tokens span the same bar as sixteen single-step hat tokens.
    const kInstruments& kit = kInstruments::Get();
    song.Add(kit.kick).Gain(0.9f).Steps(2).Pattern('A', kick).Pattern('F', "x . . . x . . .").Play(order);
    song.Add(kit.snare).Gain(0.55f).Steps(2).Reverb(0.25f).Pattern('A', snare)
        .Pattern('F', ". . x . x x x! x!").Play(order);
    song.Add(kit.hat).Gain(0.55f).Pan(0.3f).Pattern('A', hats).Pattern('F', hats).Play(hatOrder);
}

kSong Title()
{
    const kInstruments& kit = kInstruments::Get();
    // The last argument is the bar count: it matches the sixteen chords below and the sixteen
    // characters of the bar-by-bar Play strings.
    kSong song("Tumble Run", "D major", 112.0, 16);
    song.Chords("D A Bm G D A G A  G A F#m Bm Em A D A7").Room(0.6, 0.4, 0.45f).EchoSteps(3, 0.3, 0.3f);
    // Each melody pattern holds eight bars, so "AB" fills all sixteen.
    song.Add(kit.brass).Gain(0.9f).Reverb(0.3f).Echo(0.25f).Steps(2)
        .Pattern('A', "A4 - D5 - F#5 - E5 D5 | E5 - - - C#5 - A4 - | B4 - D5 - F#5 - A5 - | G5 - F#5 E5 D5 - B4 -"
                      "| A4 - D5 - F#5 - A5 - | B5 - A5 - E5 - C#5 - | D5 - E5 - G5 F#5 E5 D5 | E5 - - - - - . .")
        .Pattern('B', "B5 - - A5 G5 - D5 - | C#6 - - B5 A5 - E5 - | A5 - F#5 - C#5 - F#5 - | D6 - C#6 - B5 - F#5 -"
                      "| G5 - E5 - B4 - E5 G5 | A5 - G5 - F#5 - E5 - | F#5 - - - D5 - A4 - | C#5 - E5 - G5 - E5 -")
        .Play("AB");
    // Steps(16) makes the single token last a whole bar; 0+1+2 sounds three tones of that bar's
    // chord together.
    song.Add(kit.strings).Gain(0.8f).Reverb(0.4f).Steps(16).Floor("F#3")
        .Pattern('A', "0+1+2").Play("AAAAAAAAAAAAAAAA");
    // The leading . leaves the first bar silent, so the pluck enters in bar 2.
    song.Add(kit.pluck).Gain(0.35f).Pan(0.45f).Reverb(0.3f).Floor("D4")
        .Pattern('A', "0 2 1 2 3 2 1 2 0 2 1 2 3 2 4 2").Play(".AAAAAAAAAAAAAAA");
    // The bass fill F falls on bars 8 and 16, the same bars as the drum fills and the tom run.
    song.Add(kit.bass).Gain(0.8f).Steps(2).Floor("D2")
        .Pattern('A', "0 . 0 3 . 0 2 .").Pattern('F', "0 . 0 . 2 . 3 .").Play("AAAAAAAFAAAAAAAF");
    Drums(song, "x . . x x . . .", ". . x . . . x .", "x . x x! x . x x! x . x x! x . x x!",
          "AAAAAAAFAAAAAAAF", "AAAAAAAAAAAAAAAA");
    // The tom plays only in the second half of bars 8 and 16, falling A3, F3, D3, A2 into the next
    // section.
    song.Add(kit.tom).Gain(0.6f).Pan(-0.3f)
        .Pattern('F', ". . . . . . . . A3 . F3 . D3 . A2 .").Play(".......F.......F");
    return song;
}

kSong Level1()
{
    const kInstruments& kit = kInstruments::Get();
    // 24 bars: three eight-bar sections.
    kSong song("Blue Skies", "G major", 128.0, 24);
    song.Chords("G Em C D G Em Am D  C D Bm Em C D G G  Em C G D Em C Am D").Room(0.5, 0.5, 0.35f)
        .EchoSteps(3, 0.25, 0.2f);
    // AB covers sixteen bars, and the eight dots leave the lead silent for the third section,
    // where the flute takes over.
    song.Add(kit.lead).Gain(0.8f).Reverb(0.25f).Echo(0.3f).Steps(2)
        .Pattern('A', "D5 - B4 - G4 - B4 D5 | E5 - - D5 B4 - G4 - | C5 - E5 - G5 - E5 C5 | D5 - - - F#5 - A5 -"
                      "| B5 - A5 - G5 - D5 - | E5 - G5 - B5 - A5 G5 | A5 - G5 - E5 - C5 - | D5 - - - - - . .")
        .Pattern('B', "E5 - G5 - C6 - B5 A5 | F#5 - A5 - D6 - C6 B5 | B5 - - A5 F#5 - D5 - | G5 - - F#5 E5 - B4 -"
                      "| C5 - E5 - G5 - C6 - | B5 - A5 - F#5 - D5 - | G5 - - - B5 - D6 - | G5 - - - - - . .")
        .Play("AB........");
    // Sixteen silent bars, then the eight-bar C pattern fills bars 17 to 24.
    song.Add(kit.flute).Gain(0.75f).Reverb(0.4f).Echo(0.2f).Steps(2)
        .Pattern('C', "B4 - - - - - - - | C5 - - - E5 - - - | D5 - - - - - B4 - | A4 - - - - - - -"
                      "| B4 - - - E5 - - - | G5 - - - E5 - - - | A5 - - - G5 - E5 - | F#5 - - - - - D5 -")
        .Play("................C");
    song.Add(kit.keys).Gain(0.45f).Pan(-0.35f).Reverb(0.3f).Steps(2).Floor("G3")
        .Pattern('A', ". 0+1+2 . 0+1+2 . 0+1+2 . 0+1+2").Play("AAAAAAAAAAAAAAAAAAAAAAAA");
    // Enters after eight silent bars.
    song.Add(kit.chip).Gain(0.3f).Pan(0.4f).Reverb(0.2f).Floor("G4")
        .Pattern('A', "0 1 2 1 0 1 2 3 0 1 2 1 3 2 1 2").Play("........AAAAAAAAAAAAAAAA");
    // The bass switches to the held C pattern for bars 17–24, under the flute.
    song.Add(kit.bass).Gain(0.8f).Steps(2).Floor("G2")
        .Pattern('A', "0 . 2 0 3 0 2 .").Pattern('C', "0 - - - 2 - - -").Play("AAAAAAAAAAAAAAAACCCCCCCC");
    // In the last section kick and snare rest except for the fill in bar 24, while the hats keep
    // going.
    Drums(song, "x . . . x . . x", ". . x . . . x .", "x . x! . x . x! . x . x! . x . x! .",
          "AAAAAAAFAAAAAAAF.......F", "AAAAAAAAAAAAAAAAAAAAAAAA");
    // The shaker plays only in the third section, where kick and snare drop out.
    song.Add(kit.shaker).Gain(0.8f).Pan(-0.2f).Pattern('C', "x x x! x x x x! x x x x! x x x x! x")
        .Play("................CCCCCCCC");
    return song;
}

kSong Level2()
{
    const kInstruments& kit = kInstruments::Get();
    kSong song("Storm Front", "E minor", 140.0, 24);
    song.Chords("Em C G D Em C Am B7  C D Em Em C D B7 B7  Am Em C D Am Em C B7").Room(0.5, 0.5, 0.3f)
        .EchoSteps(3, 0.3, 0.2f);
    song.Add(kit.brass).Gain(0.9f).Reverb(0.25f).Echo(0.2f).Steps(2)
        .Pattern('A', "E5 - - B4 E5 - G5 - | G5 - F#5 - E5 - C5 - | D5 - - B4 D5 - G5 - | F#5 - E5 - D5 - A4 -"
                      "| B4 - E5 - G5 - B5 - | C6 - B5 - G5 - E5 - | A5 - G5 - E5 - C5 - | B4 - - - D#5 - F#5 -")
        .Pattern('B', "G5 - - - E5 - G5 - | A5 - - - F#5 - A5 - | B5 - - - - - A5 G5 | E5 - - - - - . ."
                      "| E5 G5 C6 - B5 - G5 - | F#5 A5 D6 - C6 - A5 - | B5 - A5 - F#5 - D#5 - | B4 - - - - - . .")
        .Play("AB........");
    // The pluck fills only the last eight bars, after the melody's sixteen.
    song.Add(kit.pluck).Gain(0.45f).Pan(0.35f).Reverb(0.3f).Echo(0.3f).Floor("E4")
        .Pattern('A', "0 1 2 3 2 1 0 1 2 3 4 3 2 1 2 1").Play("................AAAAAAAA");
    song.Add(kit.pad).Gain(0.8f).Reverb(0.5f).Steps(16).Floor("E3")
        .Pattern('A', "0+1+2").Play("AAAAAAAAAAAAAAAAAAAAAAAA");
    // Bass fills at bars 8, 16 and 24, in step with the drum fills.
    song.Add(kit.bass).Gain(0.8f).Steps(2).Floor("E2")
        .Pattern('A', "0 0 0' 0 0 0 0' 0").Pattern('F', "0 0 0' 0 2 2 3 3").Play("AAAAAAAFAAAAAAAFAAAAAAAF");
    Drums(song, "x . . x x . . .", ". . x . . . x .", "x x? x x? x x? x x? x x? x x? x x? x x!",
          "AAAAAAAFAAAAAAAFAAAAAAAF", "AAAAAAAAAAAAAAAAAAAAAAAA");
    // Open hats play only in bars 9–16, under the melody's B section.
    song.Add(kit.openHat).Gain(0.6f).Pan(-0.3f).Steps(2).Pattern('A', ". x . x . x . x")
        .Play("........AAAAAAAA........");
    return song;
}

kSong Level3()
{
    const kInstruments& kit = kInstruments::Get();
    // 20 bars: the 16-bar melody plus four more, where the bell plays.
    kSong song("Amber Caves", "C minor", 120.0, 20);
    song.Chords("Cm Ab Fm G Cm Ab Bb G  Ab Bb Eb Cm Fm G Ab G  Cm Ab Fm G").Room(0.75, 0.45, 0.5f)
        .EchoSteps(3, 0.4, 0.35f);
    song.Add(kit.lead).Gain(0.75f).Reverb(0.35f).Echo(0.45f).Steps(2)
        .Pattern('A', "G4 - C5 - Eb5 - D5 C5 | Eb5 - - - C5 - Ab4 - | F5 - Eb5 - C5 - Ab4 - | G4 - - - B4 - D5 -"
                      "| Eb5 - G5 - C6 - Bb5 G5 | Ab5 - G5 - Eb5 - C5 - | D5 - F5 - Bb5 - Ab5 F5 | G5 - - - - - . .")
        .Pattern('B', "C6 - - - Ab5 - Eb5 - | D6 - - - Bb5 - F5 - | Eb6 - D6 - Bb5 - G5 - | C6 - - - G5 - Eb5 -"
                      "| F5 - Ab5 - C6 - Ab5 - | B5 - - - D6 - B5 - | C6 - Bb5 - Ab5 - Eb5 - | D5 - - - B4 - G4 -")
        .Play("AB....");
    // Steps(4) gives four tokens per bar; the bell plays bars 17–20 only, after the lead's
    // sixteen.
    song.Add(kit.bell).Gain(0.5f).Pan(0.3f).Reverb(0.5f).Echo(0.3f).Steps(4).Floor("C5")
        .Pattern('A', "0 2 1 2").Play("................AAAA");
    song.Add(kit.keys).Gain(0.5f).Pan(-0.3f).Reverb(0.35f).Steps(2).Floor("C4")
        .Pattern('A', ". 0+1+2 . 0+1+2 . 0+1+2 . 0+1+2").Play("AAAAAAAAAAAAAAAAAAAA");
    song.Add(kit.pad).Gain(0.6f).Reverb(0.6f).Steps(16).Floor("G3")
        .Pattern('A', "0+1+2").Play("AAAAAAAAAAAAAAAAAAAA");
    song.Add(kit.softBass).Gain(0.85f).Steps(2).Floor("C2")
        .Pattern('A', "0 - - 0 2 - 0 .").Play("AAAAAAAAAAAAAAAAAAAA");
    // The order ends in F at bar 20, the last bar before the piece loops.
    Drums(song, "x . . . . . x .", ". . . . x . . .", "x x? x x? x x? x x? x x? x x? x x? x x?",
          "AAAAAAAFAAAAAAAFAAAF", "AAAAAAAAAAAAAAAAAAAA");
    return song;
}

kSong Level4()
{
    const kInstruments& kit = kInstruments::Get();
    kSong song("Last Stand", "B minor", 150.0, 24);
    song.Chords("Bm G D A Bm G Em F#  G A Bm Bm G A F# F#  Em Bm G A Em Bm G F#").Room(0.45, 0.5, 0.3f)
        .EchoSteps(3, 0.25, 0.2f);
    song.Add(kit.lead).Gain(0.75f).Reverb(0.2f).Echo(0.2f).Steps(2)
        .Pattern('A', "B4 - D5 - F#5 - B5 - | A5 - G5 - D5 - B4 - | A4 - D5 - F#5 - A5 - | G5 - F#5 - E5 - C#5 -"
                      "| D5 - - C#5 B4 - F#5 - | G5 - - F#5 E5 - D5 - | E5 - G5 - B5 - A5 G5 | F#5 - - - A#5 - C#6 -")
        .Pattern('B', "D6 - - - B5 - G5 - | C#6 - - - A5 - E5 - | B5 - A5 - F#5 - D5 - | F#5 - - - - - . ."
                      "| B5 A5 G5 - D5 - G5 - | C#6 B5 A5 - E5 - A5 - | A#5 - - - C#6 - F#5 - | F#5 - - - - - . .")
        .Play("AB........");
    // A for bars 1–16, then the fuller C pattern for the last eight.
    song.Add(kit.brass).Gain(0.55f).Pan(-0.25f).Reverb(0.3f).Steps(2).Floor("F#3")
        .Pattern('A', "0+1+2 - . . . . 0+1+2 .").Pattern('C', "0+1+2 - - . 0+1+2 . 0+1+2 -")
        .Play("AAAAAAAAAAAAAAAACCCCCCCC");
    song.Add(kit.chip).Gain(0.3f).Pan(0.4f).Reverb(0.2f).Echo(0.25f).Floor("B4")
        .Pattern('A', "0 1 2 3 0 1 2 3 0 1 2 3 4 3 2 1").Play("........AAAAAAAAAAAAAAAA");
    // Without Steps, sixteen tokens fill a bar, so this bass moves in sixteenths, unlike the
    // two-step bass lines elsewhere.
    song.Add(kit.bass).Gain(0.8f).Floor("B1")
        .Pattern('A', "0 . 0 0 0' . 0 0 0 . 0 0 2 . 1 .").Play("AAAAAAAAAAAAAAAAAAAAAAAA");
    // The kick hits every other eighth token: four evenly spaced hits per bar.
    Drums(song, "x . x . x . x .", ". . x . . . x .", "x x? x! x? x x? x! x? x x? x! x? x x? x! x?",
          "AAAAAAAFAAAAAAAFAAAAAAAF", "AAAAAAAAAAAAAAAAAAAAAAAA");
    song.Add(kit.openHat).Gain(0.55f).Pan(-0.3f).Steps(2).Pattern('A', ". x . x . x . x")
        .Play("AAAAAAAAAAAAAAAAAAAAAAAA");
    // The tom runs in the second half of bars 8, 16 and 24, in step with the drum fills.
    song.Add(kit.tom).Gain(0.6f).Pan(0.2f)
        .Pattern('F', ". . . . . . . . F#3 F#3 D3 D3 B2 B2 F#2 .").Play(".......F.......F.......F");
    return song;
}

kSong Endscreen()
{
    const kInstruments& kit = kInstruments::Get();
    kSong song("Homeward", "Bb major", 92.0, 16);
    // Only this song calls Swing, and its EchoSteps takes 6 where the others take 3.
    song.Chords("Bb F Gm Eb Bb F Eb F  Eb F Dm Gm Cm7 F Bb F").Swing(0.35).Room(0.7, 0.4, 0.5f)
        .EchoSteps(6, 0.3, 0.25f);
    song.Add(kit.flute).Gain(0.8f).Reverb(0.4f).Echo(0.25f).Steps(2)
        .Pattern('A', "D5 - - - F5 - Bb5 - | A5 - - - F5 - C5 - | D5 - - - G5 - Bb5 - | G5 - - - F5 - Eb5 -"
                      "| D5 - F5 - Bb5 - D6 - | C6 - - - A5 - F5 - | G5 - Bb5 - Eb6 - D6 C6 | C6 - - - - - . .")
        .Pattern('B', "Bb5 - - - G5 - Eb5 - | C6 - - - A5 - F5 - | D6 - - - A5 - F5 - | Bb5 - - - G5 - D5 -"
                      "| Eb5 - G5 - Bb5 - G5 - | A5 - - - C6 - A5 - | Bb5 - - - - - D5 - | C5 - - - - - . .")
        .Play("AB");
    // The bell enters at bar 9, under the melody's B half.
    song.Add(kit.bell).Gain(0.4f).Pan(0.35f).Reverb(0.5f).Steps(4).Floor("Bb4")
        .Pattern('A', "0 1 2 1").Play("........AAAAAAAA");
    song.Add(kit.strings).Gain(0.85f).Reverb(0.45f).Steps(16).Floor("F3")
        .Pattern('A', "0+1+2").Play("AAAAAAAAAAAAAAAA");
    song.Add(kit.pluck).Gain(0.4f).Pan(-0.4f).Reverb(0.3f).Steps(2).Floor("Bb3")
        .Pattern('A', "0 2 1 2 3 2 1 2").Play("AAAAAAAAAAAAAAAA");
    song.Add(kit.softBass).Gain(0.85f).Steps(2).Floor("Bb1")
        .Pattern('A', "0 - - - 2 - 0 -").Play("AAAAAAAAAAAAAAAA");
    // drums is the same instance as kit; the tracks below skip the Drums helper, so this song has
    // no fills and no hat track.
    const kInstruments& drums = kit;
    song.Add(drums.kick).Gain(0.7f).Steps(2).Pattern('A', "x . . . x . . .").Play("AAAAAAAAAAAAAAAA");
    // A single quiet snare pattern runs for all sixteen bars.
    song.Add(drums.snare).Gain(0.3f).Steps(2).Reverb(0.4f).Pattern('A', ". . x? . . . x? .")
        .Play("AAAAAAAAAAAAAAAA");
    song.Add(drums.shaker).Gain(0.9f).Steps(2).Pan(0.2f).Pattern('A', "x x? x x? x x? x x?")
        .Play("AAAAAAAAAAAAAAAA");
    return song;
}

} // namespace

void kAddMusic(kSoundBook& book)
{
    // Each song is passed as its render function rather than as a built kSong.
    book.AddSong("music/title.ogg", Title);
    book.AddSong("music/level1.ogg", Level1);
    book.AddSong("music/level2.ogg", Level2);
    book.AddSong("music/level3.ogg", Level3);
    book.AddSong("music/level4.ogg", Level4);
    book.AddSong("music/endscreen.ogg", Endscreen);
}
