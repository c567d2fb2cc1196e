#ifndef K_INSTRUMENTS_H
#define K_INSTRUMENTS_H
//------------------------------------------------------------------------------
/**
    @class kInstruments
    The generator's instruments, shared by the music and by the effects that
    play notes (jingles, chimes, alarms). Made once, on first use.
*/
#include "tools/synth/kpatch.h"

class kInstruments
{
public:
    static const kInstruments& Get();

    //--- melody ---------------------------------------------------------------
    /// A pulse lead with vibrato, bright and singing.
    kPatch lead;
    /// A brassy saw lead whose filter opens on each note.
    kPatch brass;
    /// A plucked string.
    kPatch pluck;
    /// A square blip: arcade arpeggios and signals.
    kPatch chip;
    /// An FM bell.
    kPatch bell;
    /// FM electric piano.
    kPatch keys;
    /// A soft, round flute-like sine lead.
    kPatch flute;

    //--- harmony and bass -------------------------------------------------------
    kPatch pad;
    kPatch strings;
    kPatch bass;
    /// A rounder bass of sine and triangle.
    kPatch softBass;

    //--- drums ------------------------------------------------------------------
    kPatch kick;
    kPatch snare;
    kPatch hat;
    kPatch openHat;
    kPatch tom;
    kPatch shaker;

private:
    kInstruments();
};

#endif
