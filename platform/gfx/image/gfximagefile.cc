/*
 * Writes a surface, or a rectangle of it, to a BMP, JPG, TGA or PNG file through stb_image_write.
 * The surface is locked read-only and each row is converted to 8-bit RGBA before the lock is
 * released. The pixels are then packed to RGB when the file type cannot keep alpha or the surface
 * has none.
 */
#include "platform/gfx/gfxd3dx.h"
#include "platform/gfx/gfxformat.h"
#include "platform/window/winlog.h"

#include <vector>

#include <stb_image_write.h>

namespace gfx
{

Result SaveSurfaceToFile(const char* path, ImageFileFormat fileFormat, Surface* surface, const Rect* sourceRect)
{
    if (!path || !surface) {
        win::Log("gfx::SaveSurfaceToFile(): no file name or no surface");
        return INVALIDCALL;
    }
    if (fileFormat != IFF_BMP && fileFormat != IFF_JPG && fileFormat != IFF_TGA && fileFormat != IFF_PNG) {
        win::Log("gfx::SaveSurfaceToFile(): '%s': image format %u is not offered", path, uint32_t(fileFormat));
        return INVALIDCALL;
    }
    const SurfaceDesc& desc = surface->Desc();
    LockedRect locked = {};
    Result result = surface->LockRect(locked, sourceRect, LOCK_READONLY);
    if (Failed(result)) {
        win::Log("gfx::SaveSurfaceToFile(): '%s': the surface cannot be read", path);
        return result;
    }
    // A source rectangle sets the image size: left 10 and right 74 give 64 columns.
    const uint32_t width = sourceRect ? uint32_t(sourceRect->right - sourceRect->left) : desc.width;
    const uint32_t height = sourceRect ? uint32_t(sourceRect->bottom - sourceRect->top) : desc.height;
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    bool converted = true;
    // The loop stops at the first row the format cannot convert. The surface is unlocked in every
    // case before that result is checked.
    for (uint32_t y = 0; y < height && converted; y++) {
        const uint8_t* row = static_cast<const uint8_t*>(locked.bits) + size_t(y) * uint32_t(locked.pitch);
        converted = ConvertRowToRgba8(desc.format, row, &rgba[size_t(y) * width * 4], width);
    }
    surface->UnlockRect();
    if (!converted) {
        win::Log("gfx::SaveSurfaceToFile(): '%s': surfaces of format %u cannot be saved", path,
                 uint32_t(desc.format));
        return INVALIDCALL;
    }
    // Formats that cannot hold alpha get the colour only.
    const bool alpha = HasAlpha(desc.format) && (fileFormat == IFF_PNG || fileFormat == IFF_TGA);
    const int components = alpha ? 4 : 3;
    if (!alpha) {
        // Packs RGBA to RGB in place. Pixel i moves from byte 4i to byte 3i, so a forward pass
        // never overwrites bytes it still has to read. For example, pixel 1 moves from bytes 4..6
        // to bytes 3..5 only after pixel 0 is done.
        for (size_t i = 0, n = size_t(width) * height; i < n; i++) {
            rgba[i * 3 + 0] = rgba[i * 4 + 0];
            rgba[i * 3 + 1] = rgba[i * 4 + 1];
            rgba[i * 3 + 2] = rgba[i * 4 + 2];
        }
    }
    const int w = int(width);
    const int h = int(height);
    int written = 0;
    switch (fileFormat) {
    case IFF_BMP: written = stbi_write_bmp(path, w, h, components, rgba.data()); break;
    case IFF_JPG: written = stbi_write_jpg(path, w, h, components, rgba.data(), JpegQuality); break;
    case IFF_TGA: written = stbi_write_tga(path, w, h, components, rgba.data()); break;
    // PNG is the only writer given a stride. It is width times components bytes, because the rows
    // are packed with no padding.
    default: written = stbi_write_png(path, w, h, components, rgba.data(), w * components); break;
    }
    if (!written) {
        win::Log("gfx::SaveSurfaceToFile(): '%s' cannot be written", path);
        return FAIL;
    }
    return OK;
}

} // namespace gfx
