// mkvideo: draws the game's intro videos.
//
//     mkvideo <folder>
//
// writes every title card's clip into <folder>, making it when missing.
#include "titlecards.h"
#include "platform/os/osfolders.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2 || !argv[1][0]) {
        fprintf(stderr, "usage: mkvideo <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (!os::EnsureFolder(folder)) {
        fprintf(stderr, "mkvideo: cannot make the folder '%s'\n", folder.c_str());
        return 1;
    }
    for (const mkvideo::TitleCard* card = mkvideo::TitleCards; card->fileName; card++) {
        std::string error;
        if (!mkvideo::WriteTitleCard(*card, folder, error)) {
            fprintf(stderr, "mkvideo: '%s/%s': %s\n", folder.c_str(), card->fileName, error.c_str());
            return 1;
        }
    }
    return 0;
}
