/*
 * Builds all of the game's art in one run. Every builder group adds to one name-keyed map, and
 * that map is checked against the art list in both directions. Only on a full match does each
 * builder run, in art-list order. Meanwhile a second thread paints the textures and the skin into
 * separate files, which are merged in after the join.
 */
#include "kartbook.h"
#include "kartbuilders.h"
#include "kartmodel.h"
#include "kartskin.h"
#include "karttextures.h"
#include "content/kgameartlist.h"

#include <cstdio>
#include <thread>

bool kMakeArt(kArtFiles& files)
{
    kArtBuilders builders;
    kAddVehicleBuilders(builders);
    kAddEnemyBuilders(builders);
    kAddBossBuilders(builders);
    kAddObjectBuilders(builders);
    kAddSceneryBuilders(builders);
    kAddEffectBuilders(builders);
    bool ok = true;
    // Both checks run to the end before the early return, so a single run lists every missing
    // builder and every unlisted one.
    for (int i = 0; i < kArtResourcesSize; i++) {
        if (!builders.count(kArtResources[i].name)) {
            fprintf(stderr, "mkart: no builder makes '%s'\n", kArtResources[i].name);
            ok = false;
        }
    }
    for (const auto& b : builders) {
        if (!kFindArtResource(b.first.c_str())) {
            fprintf(stderr, "mkart: '%s' is built but not in the art list\n", b.first.c_str());
            ok = false;
        }
    }
    if (!ok) {
        return false;
    }
    // The pictures (textures and skin) and the models share nothing, so
    // they are made side by side, each into files of its own.
    kArtFiles pictures;
    std::thread painter([&pictures] {
        kArtMakeTextures(pictures);
        kArtMakeSkin(pictures);
    });
    kArtAddEmitterMeshes(files);
    for (int i = 0; i < kArtResourcesSize; i++) {
        // operator[] cannot insert an empty builder here, because a listed name without a builder
        // already ended the run above.
        builders[kArtResources[i].name](files, kArtResources[i]);
    }
    painter.join();
    files.Merge(pictures);
    return true;
}
