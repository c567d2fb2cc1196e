// mkicon: the program's window icon, a red kite on the sky, drawn by code.
//
//     mkicon <file.bmp>
//
// writes a 32 x 32 BMP (24 bits, bottom-up rows), the form the window
// layer reads as the program's "Icon" resource.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{

const int Size = 32;

struct Rgb
{
    uint8_t r, g, b;
};

/// Inside the kite: a diamond whose upper half is shorter than its lower.
bool InKite(float x, float y)
{
    const float cx = 16.0f;
    const float top = 4.0f;
    const float waist = 12.0f;
    const float bottom = 26.0f;
    const float half = 9.0f;
    if (y < top || y > bottom) {
        return false;
    }
    const float w = (y < waist) ? half * (y - top) / (waist - top) : half * (bottom - y) / (bottom - waist);
    return std::fabs(x - cx) <= w;
}

Rgb Pixel(int x, int y)
{
    const float fx = float(x) + 0.5f;
    const float fy = float(y) + 0.5f;
    // The spars.
    if ((std::fabs(fx - 16.0f) < 0.7f && fy > 4.0f && fy < 26.0f) ||
        (std::fabs(fy - 12.0f) < 0.7f && InKite(fx, fy))) {
        return {90, 50, 20};
    }
    if (InKite(fx, fy)) {
        return (fx < 16.0f) == (fy < 12.0f) ? Rgb{220, 40, 40} : Rgb{250, 200, 40};
    }
    // The tail, waving down to the lower left.
    const float tailX = 16.0f - (fy - 26.0f) * 1.2f + 1.5f * std::sin(fy * 1.3f);
    if (fy > 26.0f && std::fabs(fx - tailX) < 0.9f) {
        return {240, 240, 240};
    }
    const uint8_t t = uint8_t(120 + 4 * y);
    return {uint8_t(t / 2), uint8_t(t * 3 / 4), 230};
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; i++) {
        out.push_back(uint8_t(v >> (8 * i)));
    }
}

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

std::vector<uint8_t> Bmp()
{
    const uint32_t rowBytes = Size * 3;
    const uint32_t pixelBytes = rowBytes * Size;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + pixelBytes);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, Size);
    Put32(out, Size);
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, pixelBytes);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = Size - 1; y >= 0; y--) {
        for (int x = 0; x < Size; x++) {
            const Rgb p = Pixel(x, y);
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: mkicon <file.bmp>\n");
        return 2;
    }
    const std::vector<uint8_t> bmp = Bmp();
    FILE* f = fopen(argv[1], "wb");
    if (!f || fwrite(bmp.data(), 1, bmp.size(), f) != bmp.size() || fclose(f) != 0) {
        fprintf(stderr, "mkicon: cannot write '%s'\n", argv[1]);
        return 1;
    }
    return 0;
}
