#ifndef K_DDSWRITER_H
#define K_DDSWRITER_H
//------------------------------------------------------------------------------
/**
    Writes DDS texture files in the formats the engine reads: DXT1, DXT3,
    DXT5 (encoded by the graphics layer's block encoder) and A8R8G8B8,
    each with one level or a mip chain made by the box filter, as a 2D
    texture (one face) or a cube map (six square faces: +X, -X, +Y, -Y, +Z,
    -Z).

        kDdsWriter w(kDdsWriter::DXT1);
        w.SetLevels(0).AddFace(kDdsWriter::Image(64, 64, 0xFF336699));
        w.Save(dir / "brick.dds");

    Fields of the file's header that tests like to break, as byte offsets
    from the file's start: height 12, width 16, mip count 28, pixel format
    flags 80, format code 84, caps2 112; the levels start at 128.
*/
#include <cstdint>
#include <string>
#include <vector>

class kDdsWriter
{
public:
    enum Format
    {
        DXT1,
        DXT3,
        DXT5,
        A8R8G8B8,
    };

    /// An image of 0xAARRGGBB pixels, rows top first.
    struct Image
    {
        Image() = default;
        /// An image of one colour.
        Image(uint32_t w, uint32_t h, uint32_t argb);

        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint32_t> pixels;

        uint32_t& At(uint32_t x, uint32_t y) { return this->pixels[size_t(y) * this->width + x]; }
        uint32_t At(uint32_t x, uint32_t y) const { return this->pixels[size_t(y) * this->width + x]; }
    };

    explicit kDdsWriter(Format format);

    /// Levels per face: 1 (the default) for the image alone, 0 for the full
    /// chain down to 1x1, n for the first n levels of it.
    kDdsWriter& SetLevels(uint32_t levels);
    /// Adds a face: one makes a 2D texture, six a cube map.
    kDdsWriter& AddFace(const Image& image);

    /// The file's bytes; empty when the faces do not make a texture (none,
    /// a count other than 1 or 6, faces of different sizes, a cube map that
    /// is not square, more levels than the chain has).
    std::string ToString() const;
    /// Writes the file; false when ToString is empty or writing fails.
    bool Save(const std::string& path) const;

private:
    Format format;
    uint32_t levels;
    std::vector<Image> faces;
};

#endif
