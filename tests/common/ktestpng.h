#ifndef K_TESTPNG_H
#define K_TESTPNG_H
//------------------------------------------------------------------------------
/**
    Small PNG files for the tests that look at what they render: a one-colour
    texture written, and a screenshot read back as RGB.
*/
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

struct kTestRgbImage
{
    int w = 0;
    int h = 0;
    std::vector<unsigned char> rgb;

    int At(int x, int y, int c) const { return int(this->rgb[size_t(y * this->w + x) * 3 + size_t(c)]); }
    /// The mean of the three channels.
    int Grey(int x, int y) const { return (this->At(x, y, 0) + this->At(x, y, 1) + this->At(x, y, 2)) / 3; }
};

/// A PNG of 2 x 2 pixels of one colour; false when it could not be written.
inline bool kTestWriteColourPng(const std::string& path, uint8_t r, uint8_t g, uint8_t b)
{
    const uint8_t pixels[2 * 2 * 3] = { r, g, b, r, g, b, r, g, b, r, g, b };
    return 0 != stbi_write_png(path.c_str(), 2, 2, 3, pixels, 2 * 3);
}

/// The PNG's pixels as RGB; empty (0 x 0) when it could not be read.
inline kTestRgbImage kTestLoadPng(const std::string& path)
{
    kTestRgbImage image;
    int n = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &image.w, &image.h, &n, 3);
    if (pixels) {
        image.rgb.assign(pixels, pixels + size_t(image.w) * size_t(image.h) * 3);
        stbi_image_free(pixels);
    }
    return image;
}

#endif
