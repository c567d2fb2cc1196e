#ifndef TESTS_PLATFORM_GFX_GFXTESTDEVICE_H
#define TESTS_PLATFORM_GFX_GFXTESTDEVICE_H
//------------------------------------------------------------------------------
/**
    Helpers of the graphics layer tests: devices on either back end, a small
    program and vertex layout to draw with, reading pixels back, and
    catching the layer's log lines.
*/
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxnull.h"
#include "platform/gfx/gfxopengl.h"
#include "platform/window/winlog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gfxtest
{

/// Collects the layer's log lines while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const;
    /// True when a line contains the text.
    bool Contains(const std::string& text) const;
    void Clear();

private:
    win::LogHandler previous;
};

/// Presentation parameters of a small windowless device.
gfx::PresentParameters SmallParams(uint32_t width = 64, uint32_t height = 64,
                                   gfx::Format depth = gfx::FMT_D24S8);

/// A vertex: clip-space position and a colour.
struct ColorVertex
{
    float x, y, z, w;
    uint32_t color;
};

/// The declaration of ColorVertex: POSITION FLOAT4, COLOR D3DCOLOR.
extern const gfx::VertexElement colorVertexElements[];

/// Passes position and colour through; "Transform" (a matrix) is applied
/// when "UseTransform" is 1.
extern const char* const colorVertexSource;
extern const char* const colorFragmentSource;

/// A device plus what tests draw with. Build() makes the program and the
/// declaration and sets both.
struct DrawKit
{
    gfx::Device* device = nullptr;
    gfx::Program* program = nullptr;
    gfx::VertexDeclaration* declaration = nullptr;

    ~DrawKit();
    void Build();
    /// Draws a triangle list from memory inside a scene.
    gfx::Result DrawTriangles(const std::vector<ColorVertex>& vertices);
    /// Sets the program's "Transform" (row-major, used as p x M) and switches it on.
    void SetTransform(const gfx::Matrix& matrix);
    /// Reads the pixels of render target 0 as 0xAARRGGBB, rows top first.
    std::vector<uint32_t> ReadTarget();
};

/// Makes an OpenGL driver and a windowless device of size x size with the
/// options; false (and nothing made) when OpenGL cannot run here.
bool OpenGlDevice(const gfx::GlOptions& options, uint32_t size, gfx::Driver*& outDriver, gfx::Device*& outDevice);
/// Releases what the kit holds, then the device and the driver, expecting
/// each to go with its last reference.
void CloseDevice(DrawKit& kit, gfx::Driver*& driver);

/// A fixture with a small device of the Null back end.
class NullFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    gfx::Driver* driver = nullptr;
    gfx::Device* device = nullptr;
};

/// The colour of pixel (x, y) of a read-back target of that width.
inline uint32_t PixelAt(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t x, uint32_t y)
{
    return pixels[size_t(y) * width + x] & 0x00FFFFFF;
}

/// A quad of two triangles in screen pixels (Direct3D's: pixel centres on
/// integers), converted to clip space of a target of that size.
std::vector<ColorVertex> ScreenQuad(float left, float top, float right, float bottom, float z, uint32_t color,
                                    uint32_t width, uint32_t height);

} // namespace gfxtest
#endif
