#ifndef ARTIMAGE_H
#define ARTIMAGE_H
//------------------------------------------------------------------------------
/**
    Files the build wrote, read through the file server's assigns, and
    their textures decoded by the graphics layer's DDS reader.
*/
#include <cstdint>
#include <string>
#include <vector>

struct ArtImage
{
    int width = 0;
    int height = 0;
    /// The top level as RGBA bytes, rows from the top.
    std::vector<uint8_t> rgba;

    uint8_t Alpha(int x, int y) const { return this->rgba[(size_t(y) * size_t(this->width) + size_t(x)) * 4 + 3]; }
};

/// The bytes of a file named with an assign; empty when missing.
std::string ReadArtFile(const std::string& file);
/// The top level of a DDS texture; false with the reason.
bool ReadArtImage(const std::string& file, ArtImage& out, std::string& outError);

#endif
