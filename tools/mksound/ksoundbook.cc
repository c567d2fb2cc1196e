/*
 * Keeps the effect and song recipes by output file name and turns one sound-list entry into a
 * finished file. A song is rendered at MusicRate and written as Ogg Vorbis, with its title, key
 * and rounded tempo as comments. An effect first has the random generator seeded from its file
 * name. It must come back mono at EffectRate, loses its DC offset and is normalized to its peak.
 * Unless it loops, it is faded at both ends, and it is then written as a mono WAV.
 */
#include "ksoundbook.h"
#include "tools/content/koggwriter.h"
#include "tools/content/ksoundlist.h"
#include "tools/content/kwavwriter.h"
#include "kernel/kfileserver2.h"

#include <cmath>
#include <cstring>

namespace
{

/// Vorbis quality of the music: small files that still sound clean.
const float MusicQuality = 0.3f;
/// One-shots rise from and fall to silence over these seconds.
const double FadeInSeconds = 0.002;
const double FadeOutSeconds = 0.03;

} // namespace

void kSoundBook::AddEffect(const char* file, EffectRecipe recipe, float peak)
{
    // Has looks in both maps, so a name can be registered only once across effects and songs
    // together; a second registration trips the assert.
    k_assert2(!this->Has(file), file);
    this->effects[file] = Effect{ recipe, peak };
}

void kSoundBook::AddSong(const char* file, SongRecipe recipe)
{
    k_assert2(!this->Has(file), file);
    this->songs[file] = recipe;
}

bool kSoundBook::Has(const char* file) const
{
    return this->effects.count(file) > 0 || this->songs.count(file) > 0;
}

bool kSoundBook::Write(const kSoundListEntry& entry, const kString& folder) const
{
    kString path = folder;
    path.Append("/");
    path.Append(entry.file);

    // Songs are looked up first; since a name lives in at most one map, this order only decides
    // which branch handles it.
    const auto song = this->songs.find(entry.file);
    if (song != this->songs.end()) {
        const kSong piece = song->second();
        const kSynthBuffer music = piece.Render(MusicRate);
        kArray<kString> comments;
        kString c;
        c.Format("TITLE=%s", piece.GetTitle());
        comments.Append(c);
        c.Format("KEY=%s", piece.GetKey());
        comments.Append(c);
        // The tempo is rounded to the nearest whole beat, so 139.6 is written as BPM=140.
        c.Format("BPM=%d", int(std::lround(piece.GetBpm())));
        comments.Append(c);
        return kOggWriter::Write(path, music.Data(), music.Frames(), music.Channels(), music.Rate(), MusicQuality,
                                 comments);
    }

    const auto effect = this->effects.find(entry.file);
    if (effect == this->effects.end()) {
        kPrintf("mksound: no recipe makes '%s' (sound '%s')\n", entry.file, entry.name);
        return false;
    }
    // Each effect starts the noise afresh, so it sounds the same whatever
    // was made before it.
    kSeedRand(kFileServer2::Crc(entry.file, int(strlen(entry.file))));
    kSynthBuffer sound = effect->second.recipe();
    // Effects may be built from a song render, like LevelComplete, so the assert catches any
    // recipe that forgot to render at EffectRate or to downmix.
    k_assert2(sound.Channels() == 1 && sound.Rate() == EffectRate, entry.file);
    sound.RemoveDc();
    // DC is removed before normalizing so that the offset does not count toward the peak the sound
    // is scaled to.
    sound.Normalize(effect->second.peak);
    if (!entry.looping) {
        sound.FadeIn(FadeInSeconds);
        sound.FadeOut(FadeOutSeconds);
    }
    return kWavWriter::Write(path, sound.Data(), sound.Frames(), 1, sound.Rate());
}
