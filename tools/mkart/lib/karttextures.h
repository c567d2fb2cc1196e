#ifndef K_ARTTEXTURES_H
#define K_ARTTEXTURES_H
//------------------------------------------------------------------------------
/**
    The textures of the models, drawn by code: the four palettes, the
    skies, the grounds (top and front face), the backdrops of the three
    worlds and the particle sprites, all under "textures:art/". Opaque
    textures are DXT1, the backdrops DXT5, the sprites uncompressed; all
    carry their mip levels.
*/
#include "kartfiles.h"
#include "content/kcanvas.h"
#include "content/kddswriter.h"

#include <string>

/// Encodes the canvas as a DDS file with its mip levels (0: the whole
/// chain) and adds it to the files with a manifest line.
void kArtAddTexture(kArtFiles& files, const std::string& name, const kCanvas& canvas, kDdsWriter::Format format,
                    uint32_t levels = 0);
/// Makes every texture of the models.
void kArtMakeTextures(kArtFiles& files);

/// The texture names of a world's scenery (world 1 to 3).
std::string kArtSkyTexture(int world);
std::string kArtBackdropTexture(int world);
/// Rows of a backdrop texture: far ridges in the upper half, near ones below.
const int kArtBackdropTextureHeight = 512;
/// A world's backdrop texture as drawn, before it is encoded.
kCanvas kArtBackdropImage(int world);
std::string kArtGroundTopTexture(int world);
std::string kArtGroundSideTexture(int world);

#endif
