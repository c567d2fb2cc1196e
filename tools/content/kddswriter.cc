/*
 * Builds a DDS texture in memory from one face, or from six cube faces, of 0xAARRGGBB pixels.
 * ToString validates the faces and writes the header. Then, for each face in turn, it encodes
 * every mip level, making each next level by box-filtering the previous one. Input that fails
 * validation yields an empty string, which Save turns into false.
 */
#include "content/kddswriter.h"
#include "platform/gfx/gfxformat.h"
#include "platform/gfx/gfxtexture.h"
#include "platform/gfx/image/gfxdxt.h"
#include "platform/gfx/image/gfxmipmap.h"

#include <cstring>
#include <fstream>

namespace
{

const uint32_t FlagsRequired = 0x1 | 0x2 | 0x4 | 0x1000;
const uint32_t FlagPitch = 0x8;
const uint32_t FlagMipMapCount = 0x20000;
const uint32_t FlagLinearSize = 0x80000;
const uint32_t PixelFourCC = 0x4;
const uint32_t PixelRgbAlpha = 0x41;
const uint32_t CapsComplex = 0x8;
const uint32_t CapsTexture = 0x1000;
const uint32_t CapsMipMap = 0x400000;
const uint32_t Caps2Cube = 0x200 | 0xFC00;

// Little-endian: the low byte comes first, so 0x11223344 appends 44 33 22 11.
void Put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; i++) {
        out += char((v >> (8 * i)) & 0xFF);
    }
}

gfx::Format LayerFormat(kDdsWriter::Format format)
{
    switch (format) {
    case kDdsWriter::DXT1: return gfx::FMT_DXT1;
    case kDdsWriter::DXT3: return gfx::FMT_DXT3;
    case kDdsWriter::DXT5: return gfx::FMT_DXT5;
    // Any format other than the three DXT ones is written as uncompressed 32-bit pixels.
    default: return gfx::FMT_A8R8G8B8;
    }
}

/// A8R8G8B8 bytes (B, G, R, A) of the image.
std::vector<uint8_t> ToBytes(const kDdsWriter::Image& image)
{
    std::vector<uint8_t> bytes(image.pixels.size() * 4);
    for (size_t i = 0; i < image.pixels.size(); i++) {
        const uint32_t p = image.pixels[i];
        // The low byte of 0xAARRGGBB is blue, so each pixel is stored in memory as B, G, R, A.
        bytes[i * 4 + 0] = uint8_t(p);
        bytes[i * 4 + 1] = uint8_t(p >> 8);
        bytes[i * 4 + 2] = uint8_t(p >> 16);
        bytes[i * 4 + 3] = uint8_t(p >> 24);
    }
    return bytes;
}

/// The level as the file stores it.
std::string Encode(gfx::Format format, const std::vector<uint8_t>& bgra, uint32_t width, uint32_t height)
{
    if (format == gfx::FMT_A8R8G8B8) {
        return std::string(bgra.begin(), bgra.end());
    }
    // The RGBA copy is what gets encoded; the caller's BGRA level stays untouched for the next box
    // filter.
    std::vector<uint8_t> rgba(bgra);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        std::swap(rgba[i], rgba[i + 2]);
    }
    // Sized as RowPitch times RowCount, the same product the header records as the linear size.
    std::string blocks(size_t(gfx::RowPitch(format, width)) * gfx::RowCount(format, height), '\0');
    gfx::EncodeDxt(format, rgba.data(), width, height, reinterpret_cast<uint8_t*>(&blocks[0]));
    return blocks;
}

} // namespace

kDdsWriter::Image::Image(uint32_t w, uint32_t h, uint32_t argb) :
    width(w),
    height(h),
    pixels(size_t(w) * h, argb)
{
}

kDdsWriter::kDdsWriter(Format fileFormat) :
    format(fileFormat),
    levels(1)
{
}

kDdsWriter& kDdsWriter::SetLevels(uint32_t count)
{
    this->levels = count;
    return *this;
}

kDdsWriter& kDdsWriter::AddFace(const Image& image)
{
    this->faces.push_back(image);
    return *this;
}

std::string kDdsWriter::ToString() const
{
    if (this->faces.size() != 1 && this->faces.size() != 6) {
        return std::string();
    }
    const uint32_t width = this->faces[0].width;
    const uint32_t height = this->faces[0].height;
    const bool cube = this->faces.size() == 6;
    for (const Image& face : this->faces) {
        if (face.width != width || face.height != height || face.width == 0 || face.height == 0 ||
            face.pixels.size() != size_t(face.width) * face.height) {
            return std::string();
        }
    }
    const uint32_t chain = gfx::FullChainLevels(width, height);
    // A level count of 0 means the whole chain as FullChainLevels counts it; an explicit count
    // above that is refused.
    const uint32_t count = this->levels == 0 ? chain : this->levels;
    if ((cube && width != height) || count > chain) {
        return std::string();
    }
    const gfx::Format layer = LayerFormat(this->format);
    const bool compressed = gfx::IsCompressedFormat(layer);
    std::string out;
    Put32(out, 0x20534444);
    Put32(out, 124);
    uint32_t flags = FlagsRequired | (compressed ? FlagLinearSize : FlagPitch);
    if (count > 1) {
        flags |= FlagMipMapCount;
    }
    Put32(out, flags);
    Put32(out, height);
    Put32(out, width);
    // Compressed files record the byte size of the top level, uncompressed ones the row pitch at
    // four bytes per pixel; the flags written above say which of the two it is.
    Put32(out, compressed ? gfx::RowPitch(layer, width) * gfx::RowCount(layer, height) : width * 4);
    Put32(out, 0);
    Put32(out, count);
    for (int i = 0; i < 11; i++) {
        Put32(out, 0);
    }
    Put32(out, 32);
    Put32(out, compressed ? PixelFourCC : PixelRgbAlpha);
    // The gfx::Format value itself is written as the four-character code.
    Put32(out, compressed ? uint32_t(layer) : 0);
    Put32(out, compressed ? 0 : 32);
    // These masks match ToBytes: red in bits 16 to 23, green in bits 8 to 15, blue in bits 0 to 7
    // and alpha in bits 24 to 31.
    Put32(out, compressed ? 0 : 0x00FF0000);
    Put32(out, compressed ? 0 : 0x0000FF00);
    Put32(out, compressed ? 0 : 0x000000FF);
    Put32(out, compressed ? 0 : 0xFF000000);
    // Mip maps or cube faces mark the texture as complex; the second caps word is set only for
    // cube maps.
    Put32(out, CapsTexture | (count > 1 ? CapsComplex | CapsMipMap : 0) | (cube ? CapsComplex : 0));
    Put32(out, cube ? Caps2Cube : 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    for (const Image& face : this->faces) {
        std::vector<uint8_t> level = ToBytes(face);
        uint32_t w = width;
        uint32_t h = height;
        // Levels shrink by halving with truncation and never go below 1; for example, 5x3 gives
        // 2x1, then 1x1.
        for (uint32_t i = 0; i < count; i++) {
            out += Encode(layer, level, w, h);
            if (i + 1 < count) {
                const uint32_t nw = w > 1 ? w / 2 : 1;
                const uint32_t nh = h > 1 ? h / 2 : 1;
                std::vector<uint8_t> smaller(size_t(nw) * nh * 4);
                // Each level is filtered from the previous level, not from the original image.
                gfx::BoxFilterLevel(gfx::FMT_A8R8G8B8, level.data(), w, h, smaller.data());
                level.swap(smaller);
                w = nw;
                h = nh;
            }
        }
    }
    return out;
}

bool kDdsWriter::Save(const std::string& path) const
{
    const std::string bytes = this->ToString();
    // Invalid faces return before the stream is created, so an existing file is left as it was.
    if (bytes.empty()) {
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(file);
}
