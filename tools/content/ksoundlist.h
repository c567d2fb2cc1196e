#ifndef K_SOUNDLIST_H
#define K_SOUNDLIST_H
//------------------------------------------------------------------------------
/**
    The game's sounds: every name of the sound table, the file that holds it
    below the assign "sound:" (home:export/sound/) and how it plays. The
    sound generator writes exactly these files and the table's rows are made
    from this list, so names, files and flags cannot drift apart.

    Streamed sounds are the music: stereo Ogg Vorbis at 44100 Hz that loops
    seamlessly. Everything else is a mono 16-bit WAV file at 22050 Hz, loaded
    whole; looping ones run from their last sample into their first without a
    seam, one-shots fade in and out. Rows may share a file.
*/

struct kSoundListEntry
{
    /// The row's "Name", as the game requests it.
    const char* name;
    /// The row's "File", below "sound:".
    const char* file;
    /// The row's "Stream".
    bool streamed;
    /// The row's "Loop".
    bool looping;
    /// The row's "Category": "music" or "effect".
    const char* category;
};

/// Every sound, in the order of the table.
extern const kSoundListEntry kSoundList[];
extern const int kSoundListSize;

/// The entry of a name (exact, case-sensitive), or null.
const kSoundListEntry* kFindSound(const char* name);

#endif
