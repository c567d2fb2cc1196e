#ifndef PLATFORM_GFX_GFXD3DX_H
#define PLATFORM_GFX_GFXD3DX_H
//------------------------------------------------------------------------------
/**
    Helpers above the device, with the numbers of the Direct3D extension
    library: image files, and the flags of the text, sprite and effect
    helpers that come with fonts and effects.
*/
#include "platform/gfx/gfxsurface.h"

namespace gfx
{

/// "Default" for sizes, level counts and filters.
const uint32_t DEFAULT = 0xFFFFFFFF;

enum ImageFileFormat : uint32_t
{
    IFF_BMP = 0,
    IFF_JPG = 1,
    IFF_TGA = 2,
    IFF_PNG = 3,
    IFF_DDS = 4,
    IFF_PPM = 5,
    IFF_DIB = 6,
    IFF_HDR = 7,
    IFF_PFM = 8,
};

enum ImageFilter : uint32_t
{
    FILTER_NONE = 1,
    FILTER_POINT = 2,
    FILTER_LINEAR = 3,
    FILTER_TRIANGLE = 4,
    FILTER_BOX = 5,
};

/// Quality of the JPEG files written.
const int JpegQuality = 90;

/// Writes a surface that can be locked (or a rectangle of it) as an image
/// file: BMP, JPG, TGA or PNG. JPEG and BMP files carry no alpha. FAIL, with
/// a log line naming the file, when it cannot be written.
Result SaveSurfaceToFile(const char* path, ImageFileFormat format, Surface* surface, const Rect* sourceRect);

//--- text drawing flags -------------------------------------------------------------
enum TextFormat : uint32_t
{
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
};

enum FontWeight : uint32_t
{
    FW_DONTCARE = 0,
    FW_THIN = 100,
    FW_EXTRALIGHT = 200,
    FW_LIGHT = 300,
    FW_NORMAL = 400,
    FW_MEDIUM = 500,
    FW_SEMIBOLD = 600,
    FW_BOLD = 700,
    FW_EXTRABOLD = 800,
    FW_HEAVY = 900,
};

//--- sprite flags -------------------------------------------------------------------
enum SpriteFlags : uint32_t
{
    SPRITE_DONOTSAVESTATE = 0x1,
    SPRITE_DONOTMODIFY_RENDERSTATE = 0x2,
    SPRITE_OBJECTSPACE = 0x4,
    SPRITE_BILLBOARD = 0x8,
    SPRITE_ALPHABLEND = 0x10,
    SPRITE_SORT_TEXTURE = 0x20,
    SPRITE_SORT_DEPTH_FRONTTOBACK = 0x40,
    SPRITE_SORT_DEPTH_BACKTOFRONT = 0x80,
};

//--- effect flags -------------------------------------------------------------------
enum EffectBeginFlags : uint32_t
{
    FX_DONOTSAVESTATE = 0x1,
    FX_DONOTSAVESHADERSTATE = 0x2,
    FX_DONOTSAVESAMPLERSTATE = 0x4,
};

} // namespace gfx
#endif
