#ifndef K_ARTBOOK_H
#define K_ARTBOOK_H
//------------------------------------------------------------------------------
/**
    The whole art of the game, made in one go: the textures (palettes,
    skies, grounds, backdrops, particle sprites, the loading picture and
    the menu textures), every resource of the art list (its object script,
    meshes and animation) and the game's GUI skin (its atlas, its screens
    and the script that defines its brushes). Every thing made gets its
    manifest line.
*/
#include "kartfiles.h"

/// Makes the art; false, with a line per problem, when the builders do
/// not cover the art list.
bool kMakeArt(kArtFiles& files);

#endif
