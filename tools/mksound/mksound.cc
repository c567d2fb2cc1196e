// mksound: synthesizes the game's sounds and music.
//
//     mksound <folder>
//
// writes every file of the sound list below the folder: mono WAV effects
// in fx/, looping Ogg Vorbis music in music/. The output depends only on
// this program, so the build runs it once and again only when it changes.
#include "ksoundbook.h"
#include "tools/content/ksoundlist.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"

#include <cstdio>
#include <set>
#include <string>

namespace
{

void AddRecipes(kSoundBook& book)
{
    kAddEngineSounds(book);
    kAddWeaponSounds(book);
    kAddHitSounds(book);
    kAddItemSounds(book);
    kAddExplosionSounds(book);
    kAddSignalSounds(book);
    kAddMusic(book);
}

/// Writes each file of the list once, going on past failures so that one
/// run reports them all; the bytes written in all.
bool WriteAll(const kSoundBook& book, const kString& folder, long& outBytes)
{
    std::set<std::string> done;
    outBytes = 0;
    bool ok = true;
    for (int i = 0; i < kSoundListSize; i++) {
        const kSoundListEntry& entry = kSoundList[i];
        if (!done.insert(entry.file).second) {
            continue;
        }
        if (!book.Write(entry, folder)) {
            ok = false;
            continue;
        }
        kString path = folder;
        path.Append("/");
        path.Append(entry.file);
        kFile* file = kFileServer2::Instance()->NewFileObject();
        if (file->Open(path.Get(), "r")) {
            outBytes += file->GetSize();
            file->Close();
        }
        file->Release();
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || !argv[1][0]) {
        fprintf(stderr, "usage: mksound <folder>\n");
        return 2;
    }
    kKernelServer* ks = kNew(kKernelServer);
    bool ok = false;
    long bytes = 0;
    {
        kSoundBook book;
        AddRecipes(book);
        ok = WriteAll(book, kString(argv[1]), bytes);
    }
    kDelete(ks);
    if (!ok) {
        fprintf(stderr, "mksound: could not write the sounds into '%s'\n", argv[1]);
        return 1;
    }
    printf("mksound: %d sounds, %.1f MB in '%s'\n", kSoundListSize, double(bytes) / (1024.0 * 1024.0), argv[1]);
    return 0;
}
