/*
 * Builds textures from image files held in memory. ReadInfo tells the file kind from its first
 * bytes and reads only the size and format, through the DDS header reader or stb_image. Decode
 * then reads the pixels into Decoded: DDS levels point into the file, and an stb_image file
 * becomes one level in B, G, R, A order. CreateFromFile serves plain and cube textures alike
 * through the overloaded Make, Lock and Unlock. It pads the image to power-of-two sizes, creates
 * the texture and fills each face's levels in order, placing file levels at the top left and
 * box-filtering any further levels from the level before.
 */
#include "platform/gfx/image/gfximage.h"
#include "platform/gfx/gfxformat.h"
#include "platform/gfx/image/gfxdds.h"
#include "platform/gfx/image/gfxmipmap.h"
#include "platform/window/winlog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <stb_image.h>

namespace gfx
{
namespace
{

/// A file's image, decoded: the levels of each face, rows top first.
struct Decoded
{
    ImageInfo info = {};
    // 6 for a cube map, otherwise 1.
    uint32_t faces = 1;
    /// Face-major, info.mipLevels per face.
    std::vector<DdsLevel> levels;
    // dds and pixels own the bytes that levels point at, except where a DDS level points into the
    // file's own data.
    DdsImage dds;
    std::vector<uint8_t> pixels;
};

const char* NameOf(const char* name)
{
    return name ? name : "(image in memory)";
}

bool StartsWith(const uint8_t* data, uint32_t size, const char* magic)
{
    const size_t n = strlen(magic);
    return size >= n && memcmp(data, magic, n) == 0;
}

/// The file's kind by its first bytes; false for kinds that are not read.
bool FileKind(const uint8_t* data, uint32_t size, ImageFileFormat& out)
{
    // Checked in order; DDS comes first because it has its own header reader.
    if (IsDds(data, size)) {
        out = IFF_DDS;
    } else if (StartsWith(data, size, "\x89PNG")) {
        out = IFF_PNG;
    } else if (StartsWith(data, size, "\xFF\xD8\xFF")) {
        out = IFF_JPG;
    } else if (StartsWith(data, size, "BM")) {
        out = IFF_BMP;
    } else if (StartsWith(data, size, "#?RADIANCE") || StartsWith(data, size, "#?RGBE")) {
        out = IFF_HDR;
    } else if (StartsWith(data, size, "P5") || StartsWith(data, size, "P6")) {
        out = IFF_PPM;
    } else if (StartsWith(data, size, "GIF8") || StartsWith(data, size, "8BPS") ||
               StartsWith(data, size, "\x53\x80\xF6\x34")) {
        // stb_image reads these too, the Direct3D helper does not.
        return false;
    } else {
        // Targa files have no magic: whatever else stb_image takes is one.
        out = IFF_TGA;
    }
    return true;
}

bool ReadInfo(const uint8_t* data, uint32_t size, const char* name, Decoded& out)
{
    ImageInfo& info = out.info;
    // Null or empty data, and the kinds FileKind refuses, fail before any decoder runs.
    if (!data || size == 0 || !FileKind(data, size, info.imageFileFormat)) {
        win::Log("gfx: '%s': not an image file that can be read", NameOf(name));
        return false;
    }
    info.depth = 1;
    // Defaults for stb_image files: one level, one slice, a plain texture; a DDS file overrides
    // all of them.
    info.mipLevels = 1;
    info.resourceType = RTYPE_TEXTURE;
    if (info.imageFileFormat == IFF_DDS) {
        std::string error;
        if (!ReadDdsHeader(data, size, out.dds, error)) {
            win::Log("gfx: '%s': broken DDS file: %s", NameOf(name), error.c_str());
            return false;
        }
        info.width = out.dds.width;
        info.height = out.dds.height;
        info.depth = out.dds.depth;
        info.mipLevels = out.dds.levelCount;
        info.format = out.dds.format;
        info.resourceType = out.dds.type;
        return true;
    }
    int w = 0;
    int h = 0;
    int comp = 0;
    // Reads only the size and the channel count from the header, without decoding any pixels.
    if (!stbi_info_from_memory(data, int(size), &w, &h, &comp)) {
        win::Log("gfx: '%s': broken image file: %s", NameOf(name), stbi_failure_reason());
        return false;
    }
    // stb_image files are held to the same size limit as DDS files.
    if (w <= 0 || h <= 0 || uint32_t(w) > DdsMaxSize || uint32_t(h) > DdsMaxSize) {
        win::Log("gfx: '%s': image size %dx%d", NameOf(name), w, h);
        return false;
    }
    info.width = uint32_t(w);
    info.height = uint32_t(h);
    if (info.imageFileFormat == IFF_HDR) {
        info.format = FMT_A32B32G32R32F;
    } else {
        // Two or four channels (grey with alpha, or RGBA) keep alpha; one or three become
        // X8R8G8B8. Either way, Decode asks stb_image for four channels.
        info.format = (comp == 2 || comp == 4) ? FMT_A8R8G8B8 : FMT_X8R8G8B8;
    }
    return true;
}

bool Decode(const uint8_t* data, uint32_t size, const char* name, Decoded& out)
{
    // ReadInfo runs again here; for DDS files, ReadDds then resets and refills out.dds.
    if (!ReadInfo(data, size, name, out)) {
        return false;
    }
    ImageInfo& info = out.info;
    if (info.imageFileFormat == IFF_DDS) {
        std::string error;
        if (!ReadDds(data, size, out.dds, error)) {
            win::Log("gfx: '%s': broken DDS file: %s", NameOf(name), error.c_str());
            return false;
        }
        // Volume DDS files pass ReadInfo, so GetImageInfoFromFileInMemory reports them, but no
        // texture is made from them.
        if (out.dds.type == RTYPE_VOLUMETEXTURE) {
            win::Log("gfx: '%s': volume textures are not offered", NameOf(name));
            return false;
        }
        out.faces = out.dds.type == RTYPE_CUBETEXTURE ? 6 : 1;
        // The level list is copied, but its pointers still lead into data or into
        // out.dds.converted, so data must outlive out.
        out.levels = out.dds.levels;
        return true;
    }
    int w = 0;
    int h = 0;
    int comp = 0;
    const uint32_t bpp = BytesPerPixel(info.format);
    if (info.imageFileFormat == IFF_HDR) {
        // Four floats a pixel, copied as w * h * bpp bytes, with bpp taken from the format
        // ReadInfo chose.
        float* rgba = stbi_loadf_from_memory(data, int(size), &w, &h, &comp, 4);
        if (rgba) {
            out.pixels.assign(reinterpret_cast<uint8_t*>(rgba), reinterpret_cast<uint8_t*>(rgba) + size_t(w) * h * bpp);
            stbi_image_free(rgba);
        }
    } else {
        uint8_t* rgba = stbi_load_from_memory(data, int(size), &w, &h, &comp, 4);
        if (rgba) {
            out.pixels.assign(rgba, rgba + size_t(w) * h * 4);
            stbi_image_free(rgba);
            // R, G, B, A bytes become the B, G, R, A of A8R8G8B8.
            for (size_t i = 0; i < out.pixels.size(); i += 4) {
                std::swap(out.pixels[i], out.pixels[i + 2]);
            }
        }
    }
    // A failed load leaves pixels empty; a size that differs from the earlier header read is
    // refused as well.
    if (out.pixels.empty() || uint32_t(w) != info.width || uint32_t(h) != info.height) {
        win::Log("gfx: '%s': broken image file: %s", NameOf(name), stbi_failure_reason());
        return false;
    }
    // One level, with rows width * bpp bytes apart and one row for each pixel row.
    out.levels.push_back({out.pixels.data(), info.width, info.height, info.width * bpp, info.height});
    return true;
}

// These overloads let CreateFromFile treat both texture kinds alike: the plain texture ignores the
// face, and the cube texture ignores height, since its faces are width square.
Result Make(Device* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
            Pool pool, Texture** out)
{
    return device->CreateTexture(width, height, levels, usage, format, pool, out);
}

Result Make(Device* device, uint32_t width, uint32_t, uint32_t levels, uint32_t usage, Format format, Pool pool,
            CubeTexture** out)
{
    return device->CreateCubeTexture(width, levels, usage, format, pool, out);
}

Result Lock(Texture* texture, uint32_t, uint32_t level, LockedRect& out)
{
    return texture->LockRect(level, out, nullptr, 0);
}

Result Lock(CubeTexture* texture, uint32_t face, uint32_t level, LockedRect& out)
{
    return texture->LockRect(CubeMapFace(face), level, out, nullptr, 0);
}

void Unlock(Texture* texture, uint32_t, uint32_t level)
{
    texture->UnlockRect(level);
}

void Unlock(CubeTexture* texture, uint32_t face, uint32_t level)
{
    texture->UnlockRect(CubeMapFace(face), level);
}

/// A level of the file placed at the top left of a bigger level; the rest
/// is transparent black.
void Place(Format format, const DdsLevel& src, uint32_t pitch, uint32_t rows, uint8_t* dest)
{
    // Every byte of the bigger level is cleared first, then each row of the file's level is copied
    // to the start of a destination row.
    if (format == FMT_DXT1) {
        // Colours equal, every index 3: transparent black blocks.
        static const uint8_t clear[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
        for (size_t i = 0; i + 8 <= size_t(pitch) * rows; i += 8) {
            memcpy(dest + i, clear, 8);
        }
    } else {
        memset(dest, 0, size_t(pitch) * rows);
    }
    for (uint32_t r = 0; r < src.rows; r++) {
        // Only src.pitch bytes of each row are copied; the rest of the destination row stays
        // cleared.
        memcpy(dest + size_t(r) * pitch, src.bits + size_t(r) * src.pitch, src.pitch);
    }
}

template <class T>
Result CreateFromFile(Device* device, const void* data, uint32_t size, const char* name, uint32_t mipLevels,
                      uint32_t usage, Pool pool, ImageFilter mipFilter, ImageInfo* outInfo, T** outTexture,
                      bool cube)
{
    if (!device || !outTexture) {
        win::Log("gfx: '%s': no device or no place for the texture", NameOf(name));
        return INVALIDCALL;
    }
    *outTexture = nullptr;
    // Filling the texture locks every level, so a default-pool texture must be dynamic.
    if (pool == POOL_DEFAULT && !(usage & USAGE_DYNAMIC)) {
        win::Log("gfx: '%s': a texture of the default pool must be dynamic to be filled", NameOf(name));
        return INVALIDCALL;
    }
    Decoded img;
    if (!Decode(static_cast<const uint8_t*>(data), size, name, img)) {
        return FAIL;
    }
    if (outInfo) {
        *outInfo = img.info;
    }
    // A plain texture may still be made from a cube map's file; only face 0's levels are then
    // used.
    if (cube && img.faces != 6) {
        win::Log("gfx: '%s': not a cube map", NameOf(name));
        return FAIL;
    }
    const Format format = img.info.format;
    // Sizes are padded up to powers of two: a 100x60 file makes a 128x64 texture with the image at
    // its top left. A cube map uses its width for both sides.
    const uint32_t width = NextPowerOfTwo(img.info.width);
    const uint32_t height = cube ? width : NextPowerOfTwo(img.info.height);
    const uint32_t fileLevels = img.info.mipLevels;
    const uint32_t chain = FullChainLevels(width, height);
    // 0 or DEFAULT asks for the full chain that FullChainLevels gives; any other count is capped
    // at that chain.
    uint32_t levels = (mipLevels == 0 || mipLevels == DEFAULT) ? chain : std::min(mipLevels, chain);
    if (mipFilter == FILTER_NONE) {
        // Without a filter, no levels beyond the file's own are made.
        levels = std::min(levels, fileLevels);
    }
    // Levels past the file's own must be box-filtered, which not every format allows.
    if (levels > fileLevels && !CanBoxFilter(format)) {
        win::Log("gfx: '%s': levels of format %u cannot be made", NameOf(name), uint32_t(format));
        return FAIL;
    }
    T* texture = nullptr;
    Result result = Make(device, width, height, levels, usage, format, pool, &texture);
    if (Failed(result)) {
        win::Log("gfx: '%s': no texture of %ux%u, %u levels, format %u", NameOf(name), width, height, levels,
                 uint32_t(format));
        return result;
    }
    const uint32_t faces = cube ? 6 : 1;
    for (uint32_t face = 0; face < faces; face++) {
        // above holds the padded level just filled; the swap at the end of each level moves it
        // here for the next level.
        std::vector<uint8_t> above;
        for (uint32_t level = 0; level < levels; level++) {
            const uint32_t w = std::max<uint32_t>(1, width >> level);
            const uint32_t h = std::max<uint32_t>(1, height >> level);
            const uint32_t pitch = RowPitch(format, w);
            const uint32_t rows = RowCount(format, h);
            std::vector<uint8_t> bits(size_t(pitch) * rows);
            if (level < fileLevels) {
                Place(format, img.levels[size_t(face) * fileLevels + level], pitch, rows, bits.data());
            } else {
                // Halves the previous level, passing the padded size that level was given.
                BoxFilterLevel(format, above.data(), std::max<uint32_t>(1, width >> (level - 1)),
                               std::max<uint32_t>(1, height >> (level - 1)), bits.data());
            }
            LockedRect locked = {};
            result = Lock(texture, face, level, locked);
            if (Failed(result)) {
                win::Log("gfx: '%s': level %u of the texture cannot be filled", NameOf(name), level);
                // The texture is released on failure, and *outTexture stays null.
                texture->Release();
                return result;
            }
            // Rows are copied one at a time, because the locked pitch may be wider than pitch.
            for (uint32_t r = 0; r < rows; r++) {
                memcpy(static_cast<uint8_t*>(locked.bits) + size_t(r) * uint32_t(locked.pitch),
                       bits.data() + size_t(r) * pitch, pitch);
            }
            Unlock(texture, face, level);
            above.swap(bits);
        }
    }
    *outTexture = texture;
    return OK;
}

} // namespace

uint32_t NextPowerOfTwo(uint32_t n)
{
    // Finds the smallest power of two at or above n: 0 and 1 give 1, 100 gives 128, and anything
    // past 2^31 stops at 0x80000000.
    uint32_t p = 1;
    while (p < n && p < 0x80000000u) {
        p <<= 1;
    }
    return p;
}

Result GetImageInfoFromFileInMemory(const void* data, uint32_t size, const char* name, ImageInfo& outInfo)
{
    // Only headers are read: no pixels are decoded and no texture is made.
    Decoded img;
    if (!ReadInfo(static_cast<const uint8_t*>(data), size, name, img)) {
        return FAIL;
    }
    outInfo = img.info;
    return OK;
}

Result CreateTextureFromFileInMemory(Device* device, const void* data, uint32_t size, const char* name,
                                     uint32_t mipLevels, uint32_t usage, Pool pool, ImageFilter mipFilter,
                                     ImageInfo* outInfo, Texture** outTexture)
{
    return CreateFromFile(device, data, size, name, mipLevels, usage, pool, mipFilter, outInfo, outTexture, false);
}

Result CreateCubeTextureFromFileInMemory(Device* device, const void* data, uint32_t size, const char* name,
                                         uint32_t mipLevels, uint32_t usage, Pool pool, ImageFilter mipFilter,
                                         ImageInfo* outInfo, CubeTexture** outTexture)
{
    return CreateFromFile(device, data, size, name, mipLevels, usage, pool, mipFilter, outInfo, outTexture, true);
}

} // namespace gfx
