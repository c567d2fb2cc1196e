#ifndef K_SOUNDBOOK_H
#define K_SOUNDBOOK_H
//------------------------------------------------------------------------------
/**
    @class kSoundBook
    The generator's recipes by file name: a function that synthesizes each
    effect (with the peak it is finished to) and each piece of music. Write
    renders the file of a sound-list entry and finishes it as the entry
    plays: a one-shot fades in and out, a loop is left as its recipe made
    it (seamless), every effect loses its DC offset and is brought to its
    peak; music becomes Ogg Vorbis with its title, key and tempo as
    comments, effects mono WAV.

    The recipes are added by one function per group of sounds, below.
*/
#include "tools/synth/ksong.h"
#include "tools/synth/ksynthbuffer.h"

#include <map>
#include <string>

struct kSoundListEntry;
class kString;

class kSoundBook
{
public:
    typedef kSynthBuffer (*EffectRecipe)();
    typedef kSong (*SongRecipe)();

    /// The rate of every effect.
    static const int EffectRate = 22050;
    /// The rate of the music.
    static const int MusicRate = 44100;

    void AddEffect(const char* file, EffectRecipe recipe, float peak);
    void AddSong(const char* file, SongRecipe recipe);

    bool Has(const char* file) const;
    /// Renders and writes the entry's file below the folder; false with a
    /// log line when there is no recipe or it cannot be written.
    bool Write(const kSoundListEntry& entry, const kString& folder) const;

private:
    struct Effect
    {
        EffectRecipe recipe;
        float peak;
    };
    std::map<std::string, Effect> effects;
    std::map<std::string, SongRecipe> songs;
};

//--- the groups of recipes ------------------------------------------------------
void kAddEngineSounds(kSoundBook& book);
void kAddWeaponSounds(kSoundBook& book);
void kAddHitSounds(kSoundBook& book);
void kAddItemSounds(kSoundBook& book);
void kAddExplosionSounds(kSoundBook& book);
void kAddSignalSounds(kSoundBook& book);
void kAddMusic(kSoundBook& book);

#endif
