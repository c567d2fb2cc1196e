/*
 * Parses a DDS file held in memory. ParseHeader reads the little-endian header fields and checks
 * the sizes. It then maps the pixel format through StoredFormat to a format as stored and a format
 * as given. ReadDdsHeader stops there. ReadDds goes on to lay out every face's levels, checking
 * each level against the file's size before recording it. It then points each level at the file's
 * bytes, or, for the formats whose stored and given formats differ, at pixels that ConvertLevel
 * rewrites into outImage.converted. Volume textures leave with their header fields and no levels.
 */
#include "platform/gfx/image/gfxdds.h"
#include "platform/gfx/gfxformat.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace gfx
{
namespace
{

// Values that the header's own size fields must hold; DdsHeaderBytes adds the four-byte magic to
// the 124.
const uint32_t HeaderSize = 124;
const uint32_t PixelFormatSize = 32;
// Bits of the header flags, the pixel format flags and the second caps word, as the DDS format
// defines them.
const uint32_t FlagMipMapCount = 0x20000;
const uint32_t FlagDepth = 0x800000;
const uint32_t PixelAlpha = 0x1;
const uint32_t PixelAlphaOnly = 0x2;
const uint32_t PixelFourCC = 0x4;
const uint32_t PixelRgb = 0x40;
const uint32_t PixelLuminance = 0x20000;
const uint32_t Caps2CubeMap = 0x200;
const uint32_t Caps2AllFaces = 0xFC00;
const uint32_t Caps2Volume = 0x200000;

// Reads a little-endian 32-bit value byte by byte, so it needs no alignment and gives the same
// result whatever the host's byte order.
uint32_t Load32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

/// The pixel format of the header.
struct PixelFormat
{
    uint32_t flags;
    uint32_t fourCC;
    uint32_t bits;
    uint32_t r, g, b, a;

    // True only when the red, green and blue masks match exactly; the callers check the alpha mask
    // on its own.
    bool Masks(uint32_t rm, uint32_t gm, uint32_t bm) const { return r == rm && g == gm && b == bm; }
};

/// What a stored format is read as.
struct Stored
{
    /// The format as the file holds it.
    Format file;
    /// The format it is given as (the same unless it is converted).
    Format given;
};

// Writes the message into outError, cut to 255 characters, and returns false, so a failed check
// can return in one statement.
bool Fail(std::string& outError, const char* format, ...) __attribute__((format(printf, 2, 3)));

bool Fail(std::string& outError, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    outError = text;
    return false;
}

// Takes only the codes listed here, whose Format value is the code itself; any other code is
// refused.
bool FourCCFormat(uint32_t fourCC, Format& out)
{
    switch (fourCC) {
    case FMT_DXT1:
    case FMT_DXT2:
    case FMT_DXT3:
    case FMT_DXT4:
    case FMT_DXT5:
    case FMT_A16B16G16R16:
    case FMT_R16F:
    case FMT_G16R16F:
    case FMT_A16B16G16R16F:
    case FMT_R32F:
    case FMT_G32R32F:
    case FMT_A32B32G32R32F:
        out = Format(fourCC);
        return true;
    default:
        return false;
    }
}

bool RgbFormat(const PixelFormat& pf, Stored& out)
{
    // Alpha counts only when the flag is set and the mask is not zero, so a file that sets the
    // flag with an empty mask reads as an X format.
    const bool alpha = (pf.flags & PixelAlpha) && pf.a != 0;
    auto pick = [&out](Format file, Format given) {
        out = {file, given};
        return true;
    };
    switch (pf.bits) {
    case 32:
        if (pf.Masks(0xFF0000, 0xFF00, 0xFF)) {
            return alpha ? pick(FMT_A8R8G8B8, FMT_A8R8G8B8) : pick(FMT_X8R8G8B8, FMT_X8R8G8B8);
        }
        // Red is in the lowest byte here: the file's A8B8G8R8 or X8B8G8R8 is given as the red-high
        // layout, and ConvertLevel swaps the bytes later.
        if (pf.Masks(0xFF, 0xFF00, 0xFF0000)) {
            return alpha ? pick(FMT_A8B8G8R8, FMT_A8R8G8B8) : pick(FMT_X8B8G8R8, FMT_X8R8G8B8);
        }
        if (pf.Masks(0xFFFF, 0xFFFF0000, 0) && !alpha) {
            return pick(FMT_G16R16, FMT_G16R16);
        }
        return false;
    case 24:
        // Three bytes a pixel are widened to four: the file holds R8G8B8 and it is given as
        // X8R8G8B8.
        return pf.Masks(0xFF0000, 0xFF00, 0xFF) ? pick(FMT_R8G8B8, FMT_X8R8G8B8) : false;
    case 16:
        if (pf.Masks(0xF800, 0x7E0, 0x1F) && !alpha) {
            return pick(FMT_R5G6B5, FMT_R5G6B5);
        }
        if (pf.Masks(0x7C00, 0x3E0, 0x1F)) {
            return alpha ? pick(FMT_A1R5G5B5, FMT_A1R5G5B5) : pick(FMT_X1R5G5B5, FMT_X1R5G5B5);
        }
        if (pf.Masks(0xF00, 0xF0, 0xF) && alpha) {
            return pick(FMT_A4R4G4B4, FMT_A4R4G4B4);
        }
        return false;
    default:
        return false;
    }
}

// Checks the flag groups in this order: four-character code, RGB, luminance, alpha-only. The first
// group whose flag is set decides the result, so a set flag whose masks match nothing fails rather
// than falling through to a later group.
bool StoredFormat(const PixelFormat& pf, Stored& out)
{
    if (pf.flags & PixelFourCC) {
        Format format = FMT_UNKNOWN;
        if (!FourCCFormat(pf.fourCC, format)) {
            return false;
        }
        out = {format, format};
        return true;
    }
    if (pf.flags & PixelRgb) {
        return RgbFormat(pf, out);
    }
    if (pf.flags & PixelLuminance) {
        const bool alpha = (pf.flags & PixelAlpha) && pf.a != 0;
        if (pf.bits == 8 && pf.r == 0xFF && !alpha) {
            out = {FMT_L8, FMT_L8};
            return true;
        }
        if (pf.bits == 16 && pf.r == 0xFF && pf.a == 0xFF00 && alpha) {
            out = {FMT_A8L8, FMT_A8L8};
            return true;
        }
        if (pf.bits == 16 && pf.r == 0xFFFF && !alpha) {
            out = {FMT_L16, FMT_L16};
            return true;
        }
        return false;
    }
    if ((pf.flags & PixelAlphaOnly) && pf.bits == 8 && pf.a == 0xFF) {
        out = {FMT_A8, FMT_A8};
        return true;
    }
    return false;
}

/// Converts the rows of a level into the given format, at dest.
void ConvertLevel(Format file, const uint8_t* src, uint32_t width, uint32_t rows, uint8_t* dest)
{
    const size_t pixels = size_t(width) * rows;
    for (size_t i = 0; i < pixels; i++) {
        // Each pixel becomes four bytes at dest, width * 4 bytes a row. R8G8B8 keeps its three
        // bytes in order and gets an alpha of 255.
        if (file == FMT_R8G8B8) {
            dest[i * 4 + 0] = src[i * 3 + 0];
            dest[i * 4 + 1] = src[i * 3 + 1];
            dest[i * 4 + 2] = src[i * 3 + 2];
            dest[i * 4 + 3] = 255;
        } else {
            // A8B8G8R8 and X8B8G8R8: red and blue change places.
            dest[i * 4 + 0] = src[i * 4 + 2];
            dest[i * 4 + 1] = src[i * 4 + 1];
            dest[i * 4 + 2] = src[i * 4 + 0];
            // X formats get opaque alpha; A8B8G8R8 keeps its own alpha byte.
            dest[i * 4 + 3] = file == FMT_X8B8G8R8 ? 255 : src[i * 4 + 3];
        }
    }
}

bool ParseHeader(const uint8_t* p, size_t size, DdsImage& out, Stored& outStored, std::string& outError)
{
    if (size < DdsHeaderBytes) {
        return Fail(outError, "%zu bytes are too few for a DDS header", size);
    }
    if (Load32(p) != DdsMagic) {
        return Fail(outError, "no DDS magic");
    }
    if (Load32(p + 4) != HeaderSize || Load32(p + 76) != PixelFormatSize) {
        return Fail(outError, "header size %u or pixel format size %u is not 124 and 32", Load32(p + 4),
                    Load32(p + 76));
    }
    // Fields are read at fixed offsets: flags 8, height 12, width 16, depth 24, mip count 28,
    // pixel format 80 to 104, second caps 112. The pitch field at 20 is never read.
    const uint32_t flags = Load32(p + 8);
    out.height = Load32(p + 12);
    out.width = Load32(p + 16);
    const uint32_t depth = Load32(p + 24);
    const uint32_t mipMapCount = Load32(p + 28);
    const PixelFormat pf = {Load32(p + 80), Load32(p + 84), Load32(p + 88), Load32(p + 92),
                            Load32(p + 96), Load32(p + 100), Load32(p + 104)};
    const uint32_t caps2 = Load32(p + 112);
    // A zero size is refused here, so later halvings and level sizes never start from zero.
    if (out.width == 0 || out.height == 0 || out.width > DdsMaxSize || out.height > DdsMaxSize) {
        return Fail(outError, "size %ux%u", out.width, out.height);
    }
    if (!StoredFormat(pf, outStored)) {
        return Fail(outError, "pixel format (flags 0x%x, code 0x%x, %u bits) is not read", pf.flags, pf.fourCC,
                    pf.bits);
    }
    out.format = outStored.given;
    // The mip count is used only with its flag and only when it is above zero; otherwise the file
    // holds one level.
    out.levelCount = ((flags & FlagMipMapCount) && mipMapCount > 0) ? mipMapCount : 1;
    // chain counts the levels down to 1 on the larger side. For 256x64, s runs 256, 128, ..., 2,
    // giving 9 levels.
    uint32_t chain = 1;
    for (uint32_t s = out.width > out.height ? out.width : out.height; s > 1; s >>= 1) {
        chain++;
    }
    if (out.levelCount > chain) {
        return Fail(outError, "%u levels for %ux%u", out.levelCount, out.width, out.height);
    }
    out.type = RTYPE_TEXTURE;
    out.depth = 1;
    if (caps2 & Caps2Volume) {
        out.type = RTYPE_VOLUMETEXTURE;
        // Depth, like the mip count, is used only with its flag; nothing further is checked for
        // volumes.
        out.depth = (flags & FlagDepth) && depth > 0 ? depth : 1;
    } else if (caps2 & Caps2CubeMap) {
        // A cube map must set all six face bits and must be square; anything else is refused.
        if ((caps2 & Caps2AllFaces) != Caps2AllFaces) {
            return Fail(outError, "a cube map without all six faces (0x%x)", caps2 & Caps2AllFaces);
        }
        if (out.width != out.height) {
            return Fail(outError, "a cube map of %ux%u", out.width, out.height);
        }
        out.type = RTYPE_CUBETEXTURE;
    }
    return true;
}

} // namespace

bool IsDds(const void* data, size_t size)
{
    // Needs only four bytes; a true result says nothing about whether the rest of the header is
    // valid.
    return size >= 4 && Load32(static_cast<const uint8_t*>(data)) == DdsMagic;
}

bool ReadDdsHeader(const void* data, size_t size, DdsImage& outImage, std::string& outError)
{
    Stored stored = {};
    // outImage is reset first, so fields from an earlier image never survive a read.
    outImage = DdsImage();
    return ParseHeader(static_cast<const uint8_t*>(data), size, outImage, stored, outError);
}

bool ReadDds(const void* data, size_t size, DdsImage& outImage, std::string& outError)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    Stored stored = {};
    outImage = DdsImage();
    if (!ParseHeader(bytes, size, outImage, stored, outError)) {
        return false;
    }
    if (outImage.type == RTYPE_VOLUMETEXTURE) {
        // Volume data is not laid out: the image keeps its header fields and an empty levels list.
        return true;
    }
    const uint32_t faces = outImage.type == RTYPE_CUBETEXTURE ? 6 : 1;
    const bool convert = stored.file != stored.given;
    // Used only for uncompressed formats; compressed levels take their row size from RowPitch.
    const uint32_t fileBpp = BytesPerPixel(stored.file);
    // First pass: where every level lies, checked against the file's size.
    uint64_t offset = DdsHeaderBytes;
    uint64_t convertedBytes = 0;
    std::vector<uint64_t> starts;
    for (uint32_t face = 0; face < faces; face++) {
        for (uint32_t level = 0; level < outImage.levelCount; level++) {
            DdsLevel l = {};
            // Each halving stops at 1: level 7 of 256x64 is 2x1, not 2x0.
            l.width = outImage.width >> level ? outImage.width >> level : 1;
            l.height = outImage.height >> level ? outImage.height >> level : 1;
            l.rows = RowCount(stored.file, l.height);
            const uint64_t filePitch = IsCompressedFormat(stored.file) ? RowPitch(stored.file, l.width)
                                                                        : uint64_t(l.width) * fileBpp;
            const uint64_t levelBytes = filePitch * l.rows;
            // offset never passes size, because every earlier level passed this same test. So size
            // - offset cannot wrap, and the test compares the bytes left with the bytes this level
            // needs.
            if (levelBytes > size - offset) {
                return Fail(outError, "level %u of face %u needs %llu bytes at %llu, the file has %zu", level, face,
                            static_cast<unsigned long long>(levelBytes), static_cast<unsigned long long>(offset),
                            size);
            }
            // pitch and starts describe the level as given. For converted formats they place it
            // inside converted, where the file's offsets no longer apply.
            l.pitch = RowPitch(stored.given, l.width);
            starts.push_back(convert ? convertedBytes : offset);
            convertedBytes += uint64_t(l.pitch) * l.rows;
            offset += levelBytes;
            outImage.levels.push_back(l);
        }
    }
    // converted is sized once, after every level is known, so the pointers taken below are never
    // moved by a later resize.
    if (convert) {
        outImage.converted.resize(size_t(convertedBytes));
    }
    // Second pass: offset walks the file again to find the source bytes of each converted level.
    offset = DdsHeaderBytes;
    for (size_t i = 0; i < outImage.levels.size(); i++) {
        DdsLevel& l = outImage.levels[i];
        if (convert) {
            uint8_t* dest = outImage.converted.data() + starts[i];
            ConvertLevel(stored.file, bytes + offset, l.width, l.rows, dest);
            l.bits = dest;
            offset += uint64_t(l.width) * fileBpp * l.rows;
        } else {
            // Unconverted levels point straight into data, which must outlive outImage.
            l.bits = bytes + starts[i];
            offset += uint64_t(l.pitch) * l.rows;
        }
    }
    return true;
}

} // namespace gfx
