#ifndef K_CHORD_H
#define K_CHORD_H
//------------------------------------------------------------------------------
/**
    @class kChord
    A chord from its symbol: a root ("C", "F#", "Bb") and a quality ("" major,
    "m", "7", "maj7", "m7", "sus2", "sus4", "dim", "5" the power chord, "add9").
    Its tones are numbered from 0 (the root) upward through the chord and on
    into the next octaves (tone 3 of a triad is the root an octave up), so patterns can be written once for any chord.
    Also reads note names ("C4", "F#3", "Bb2"; octave 4 holds middle C).
*/

class kChord
{
public:
    /// False when the symbol is no chord.
    static bool Parse(const char* symbol, kChord& outChord);
    /// The MIDI number of a note name, or -1 when it is none.
    static int NoteNumber(const char* name);

    /// The MIDI number of tone index, with the root at the lowest note of
    /// its name that is not below floor.
    int Tone(int index, int floor) const;

private:
    int root = 0;
    /// Tones per octave: 3 for triads, 4 for four-note chords.
    int count = 3;
    int intervals[4] = { 0, 4, 7, 0 };
};

#endif
