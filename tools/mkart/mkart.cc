// mkart: makes the game's art.
//
//     mkart <root>
//
// writes below root/export: the object scripts (gfxlib/), meshes,
// animations, textures, the game's GUI skin (gui/gameskin.tcl with its
// atlas and screens) and, last, the art manifest art/manifest.txt that
// names every resource, texture and brush made.
#include "kartbook.h"
#include "content/kgameassigns.h"
#include "kernel/kkernelserver.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: mkart <root>\n");
        return 2;
    }
    kKernelServer* ks = kNew(kKernelServer);
    kSetGameAssigns(argv[1]);
    kArtFiles files;
    int result = 0;
    if (!kMakeArt(files)) {
        fprintf(stderr, "mkart: the art does not cover the art list; nothing written\n");
        result = 1;
    } else if (!files.Write()) {
        result = 1;
    } else {
        printf("mkart: %d files, %.1f MB below '%s/export'\n", int(files.Files().size()),
               double(files.TotalBytes()) / (1024.0 * 1024.0), argv[1]);
    }
    kDelete(ks);
    return result;
}
