#ifndef K_DATATREE_H
#define K_DATATREE_H
//------------------------------------------------------------------------------
/**
    The data set as files. kSetDataAssigns points the engine's assigns at a
    tree as the game sees it ("home:" and "proj:" at its root, then the
    assigns of the start-up script and the level loader's "levels:"), so
    the generator writes and the check reads exactly where the game looks:

        tables:db.xml, effects.xml, sound.xml, locale.xml, materials.xml
        levels:scrollevel<world>_part<part>.xml
        anims:levels/<level>/<object>.kanim2    (the objects' paths)

    Files are written whole or not at all (kContentFile).
*/
#include "kdatacheck.h"
#include "kgamedata.h"

#include <string>

extern const char* const kDbFile;
extern const char* const kEffectsFile;
extern const char* const kSoundFile;
extern const char* const kLocaleFile;
extern const char* const kMaterialsFile;

/// Sets the assigns for the tree below root.
void kSetDataAssigns(const std::string& root);
/// Writes the data set; false, with a line naming the file, when a file
/// cannot be written.
bool kWriteGameData(const kGameData& data);
/// Writes only the tables.
bool kWriteGameTables(const kGameData& data);
/// Reads the tree back into data, with the engine's readers; what does not
/// read as the game needs it is a problem. The kernel must have a resource
/// and an animation server when the levels have paths.
void kReadGameData(kGameData& data, kDataProblems& problems);

#endif
