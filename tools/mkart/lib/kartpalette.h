#ifndef K_ARTPALETTE_H
#define K_ARTPALETTE_H
//------------------------------------------------------------------------------
/**
    The colours of the game's art. Every model takes its colours from the
    palette texture of its world: a 512 x 512 image of 64 flat swatches
    (rows 0-127) and eight material tiles (rows 256-511), each painted by
    code. The swatches have the same names in every world; each world tints
    them its own way (the meadows warm, the peaks cold, the citadel rusty),
    so a world's models share one light. The glowing colours are the same
    everywhere. The player's planes, riders, bullets, items and effects use
    the common palette.

    A primitive gets its colour by pointing its uv at a swatch (Paint), or
    spans a material tile (Tile).
*/
#include "content/kcanvas.h"
#include "content/kmeshbuilder.h"

#include <string>

enum class kArtWorld
{
    Common,
    Meadows,
    Peaks,
    Citadel,
};

enum class kArtTile
{
    Planks,
    Plates,
    Rivets,
    Bricks,
    Rock,
    Canvas,
    Feathers,
    Ice,
};

/// "common", "meadows", "peaks", "citadel".
const char* kArtWorldName(kArtWorld world);
/// "textures:art/palette_<world>.dds".
std::string kArtPaletteFile(kArtWorld world);
/// The colour of a swatch in a world; an unknown name is a fault of the
/// generator and ends it.
kRgba kArtColour(kArtWorld world, const char* name);
/// The palette texture of the world.
kCanvas kArtPaletteImage(kArtWorld world);

/// Points the builder's paint at the named swatch.
void kArtPaint(kMeshBuilder& b, const char* colour);
/// Spans the builder's paint over a tile.
void kArtSpanTile(kMeshBuilder& b, kArtTile tile);

#endif
