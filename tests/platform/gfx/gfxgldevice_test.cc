// Pixel tests of the OpenGL back end on small targets. Every convention is
// checked with glClipControl and with the programs' own fix-up.
#include "gfxtestdevice.h"
#include "common/ktestskip.h"

#include "platform/gfx/gfxd3dx.h"
#include "platform/window/winwindow.h"

#include "common/ktestpng.h"
#include "common/ktesttempdir.h"
#include "common/ktestxdisplay.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

using namespace gfx;
using gfxtest::ColorVertex;
using gfxtest::PixelAt;
using gfxtest::ScreenQuad;

namespace
{

const uint32_t Size = 64;
const uint32_t Red = 0xFFFF0000;
const uint32_t Green = 0xFF00FF00;
const uint32_t Blue = 0xFF0000FF;

class GlDeviceTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        GlOptions options;
        options.clipControl = GetParam();
        if (!gfxtest::OpenGlDevice(options, Size, this->driver, this->kit.device)) {
            K_TEST_NO_GL();
        }
        this->kit.Build();
        this->Clear(0xFF000000);
    }
    void TearDown() override { gfxtest::CloseDevice(this->kit, this->driver); }
    Device* Dev() { return this->kit.device; }
    void Clear(uint32_t color, float z = 1.0f)
    {
        ASSERT_EQ(OK, Dev()->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL, color, z, 0));
    }
    uint32_t At(uint32_t x, uint32_t y)
    {
        std::vector<uint32_t> pixels = this->kit.ReadTarget();
        return pixels.empty() ? 0xDEADBEEF : PixelAt(pixels, Size, x, y);
    }

    Driver* driver = nullptr;
    gfxtest::DrawKit kit;
};

TEST_P(GlDeviceTest, ClearFillsTheTargetAndReadsBack)
{
    this->Clear(0xFF336699);
    std::vector<uint32_t> pixels = this->kit.ReadTarget();
    ASSERT_EQ(size_t(Size * Size), pixels.size());
    for (uint32_t p : pixels) {
        ASSERT_EQ(0xFF336699u, p);
    }
}

TEST_P(GlDeviceTest, ClearOfRectanglesKeepsTheRest)
{
    const Rect rect = {8, 4, 16, 12};
    ASSERT_EQ(OK, Dev()->Clear(1, &rect, CLEAR_TARGET, Red, 1.0f, 0));
    std::vector<uint32_t> pixels = this->kit.ReadTarget();
    EXPECT_EQ(0xFF0000u, PixelAt(pixels, Size, 8, 4));
    EXPECT_EQ(0xFF0000u, PixelAt(pixels, Size, 15, 11));
    EXPECT_EQ(0u, PixelAt(pixels, Size, 16, 11));
    EXPECT_EQ(0u, PixelAt(pixels, Size, 15, 12));
    EXPECT_EQ(0u, PixelAt(pixels, Size, 7, 4));
}

TEST_P(GlDeviceTest, ClearIgnoresScissorAndWriteMasks)
{
    const Rect scissor = {0, 0, 4, 4};
    Dev()->SetScissorRect(scissor);
    Dev()->SetRenderState(RS_SCISSORTESTENABLE, 1);
    Dev()->SetRenderState(RS_COLORWRITEENABLE, 0);
    this->Clear(Green);
    EXPECT_EQ(0x00FF00u, this->At(40, 40));
    // The scissor still holds for drawing.
    Dev()->SetRenderState(RS_COLORWRITEENABLE, 0xF);
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(0, 0, Size, Size, 0.5f, Red, Size, Size)));
    EXPECT_EQ(0xFF0000u, this->At(1, 1));
    EXPECT_EQ(0x00FF00u, this->At(40, 40));
}

// Clip space y points up and the first row read back is the top one.
TEST_P(GlDeviceTest, ClipSpaceTopLeftLandsTopLeft)
{
    const std::vector<ColorVertex> tri = {
        {-1.0f, 1.0f, 0.5f, 1.0f, Red}, {0.0f, 1.0f, 0.5f, 1.0f, Red}, {-1.0f, 0.0f, 0.5f, 1.0f, Red}};
    ASSERT_EQ(OK, this->kit.DrawTriangles(tri));
    std::vector<uint32_t> pixels = this->kit.ReadTarget();
    EXPECT_EQ(0xFF0000u, PixelAt(pixels, Size, 2, 2));
    EXPECT_EQ(0u, PixelAt(pixels, Size, 2, 60));
    EXPECT_EQ(0u, PixelAt(pixels, Size, 60, 2));
    EXPECT_EQ(0u, PixelAt(pixels, Size, 40, 40));
}

TEST_P(GlDeviceTest, CullModesFollowScreenWinding)
{
    // Clockwise as seen on the screen, and the same triangle reversed.
    const std::vector<ColorVertex> clockwise = {
        {-1.0f, 1.0f, 0.5f, 1.0f, Red}, {1.0f, 1.0f, 0.5f, 1.0f, Red}, {-1.0f, -1.0f, 0.5f, 1.0f, Red}};
    const std::vector<ColorVertex> counterClockwise = {clockwise[0], clockwise[2], clockwise[1]};
    struct Case
    {
        uint32_t cull;
        bool clockwiseDrawn;
        bool counterDrawn;
    };
    const Case cases[] = {
        {CULL_CCW, true, false},
        {CULL_CW, false, true},
        {CULL_NONE, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cull);
        ASSERT_EQ(OK, Dev()->SetRenderState(RS_CULLMODE, c.cull));
        this->Clear(0xFF000000);
        ASSERT_EQ(OK, this->kit.DrawTriangles(clockwise));
        EXPECT_EQ(c.clockwiseDrawn ? 0xFF0000u : 0u, this->At(4, 4));
        this->Clear(0xFF000000);
        ASSERT_EQ(OK, this->kit.DrawTriangles(counterClockwise));
        EXPECT_EQ(c.counterDrawn ? 0xFF0000u : 0u, this->At(4, 4));
    }
}

TEST_P(GlDeviceTest, DepthRunsFromZeroToOne)
{
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_ZFUNC, CMP_LESS));
    // Cleared to 0.5: only what lies nearer than the middle of the range passes.
    this->Clear(0xFF000000, 0.5f);
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(0, 0, 32, 64, 0.49f, Red, Size, Size)));
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(32, 0, 64, 64, 0.51f, Green, Size, Size)));
    EXPECT_EQ(0xFF0000u, this->At(10, 10));
    EXPECT_EQ(0u, this->At(50, 10));

    // z below 0 lies in front of the near plane and is clipped.
    this->Clear(0xFF000000, 1.0f);
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(0, 0, 64, 64, -0.25f, Blue, Size, Size)));
    EXPECT_EQ(0u, this->At(10, 10));
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(0, 0, 64, 64, 0.0f, Blue, Size, Size)));
    EXPECT_EQ(0x0000FFu, this->At(10, 10));
}

// With depth clamping nothing is clipped at the near or far plane: shadow
// volumes reach to infinity.
TEST_P(GlDeviceTest, DepthClampKeepsWhatLiesBeyondThePlanes)
{
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_ZFUNC, CMP_LESSEQUAL));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_DEPTHCLAMPENABLE, 1));
    this->Clear(0xFF000000, 1.0f);
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(0, 0, 32, 64, -0.25f, Red, Size, Size)));
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(32, 0, 64, 64, 1.5f, Green, Size, Size)));
    EXPECT_EQ(0xFF0000u, this->At(10, 10));
    EXPECT_EQ(0x00FF00u, this->At(50, 10));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_DEPTHCLAMPENABLE, 0));
    this->Clear(0xFF000000, 1.0f);
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(32, 0, 64, 64, 1.5f, Green, Size, Size)));
    EXPECT_EQ(0u, this->At(50, 10));
}

TEST_P(GlDeviceTest, DepthTestKeepsTheNearerSurface)
{
    this->Clear(0xFF000000, 1.0f);
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(0, 0, 64, 64, 0.5f, Red, Size, Size)));
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(0, 0, 64, 64, 0.7f, Green, Size, Size)));
    EXPECT_EQ(0xFF0000u, this->At(20, 20));
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(0, 0, 64, 64, 0.3f, Blue, Size, Size)));
    EXPECT_EQ(0x0000FFu, this->At(20, 20));
    // Without depth writes the far quad passes but leaves no depth behind.
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_ZENABLE, ZB_FALSE));
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(0, 0, 64, 64, 0.9f, Green, Size, Size)));
    EXPECT_EQ(0x00FF00u, this->At(20, 20));
}

// Pixel centres lie on integer coordinates: a quad from 0.5 to 4.5 covers
// the pixels whose centres 1 to 4 it contains.
TEST_P(GlDeviceTest, PixelCentresLieOnIntegers)
{
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(0.5f, 0.5f, 4.5f, 4.5f, 0.5f, Red, Size, Size)));
    std::vector<uint32_t> pixels = this->kit.ReadTarget();
    EXPECT_EQ(0u, PixelAt(pixels, Size, 0, 0));
    EXPECT_EQ(0u, PixelAt(pixels, Size, 0, 2));
    EXPECT_EQ(0u, PixelAt(pixels, Size, 2, 0));
    EXPECT_EQ(0xFF0000u, PixelAt(pixels, Size, 1, 1));
    EXPECT_EQ(0xFF0000u, PixelAt(pixels, Size, 4, 4));
    EXPECT_EQ(0u, PixelAt(pixels, Size, 5, 4));
    EXPECT_EQ(0u, PixelAt(pixels, Size, 4, 5));

    // The classic whole-target quad from -0.5 to size - 0.5 covers every pixel.
    this->Clear(0xFF000000);
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(-0.5f, -0.5f, Size - 0.5f, Size - 0.5f, 0.5f, Green, Size, Size)));
    pixels = this->kit.ReadTarget();
    EXPECT_EQ(0x00FF00u, PixelAt(pixels, Size, 0, 0));
    EXPECT_EQ(0x00FF00u, PixelAt(pixels, Size, Size - 1, Size - 1));
    EXPECT_EQ(0x00FF00u, PixelAt(pixels, Size, Size - 1, 0));

    // Edges on integers: the top and left ones take their row and column,
    // the bottom and right ones do not; the whole clip space is every pixel.
    this->Clear(0xFF000000);
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(0.0f, 0.0f, 4.0f, 4.0f, 0.5f, Red, Size, Size)));
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(8.0f, 0.0f, Size, Size, 0.5f, Green, Size, Size)));
    pixels = this->kit.ReadTarget();
    EXPECT_EQ(0xFF0000u, PixelAt(pixels, Size, 0, 0));
    EXPECT_EQ(0xFF0000u, PixelAt(pixels, Size, 3, 3));
    EXPECT_EQ(0u, PixelAt(pixels, Size, 4, 3));
    EXPECT_EQ(0u, PixelAt(pixels, Size, 3, 4));
    EXPECT_EQ(0u, PixelAt(pixels, Size, 7, 0));
    EXPECT_EQ(0x00FF00u, PixelAt(pixels, Size, 8, 0));
    EXPECT_EQ(0x00FF00u, PixelAt(pixels, Size, Size - 1, Size - 1));
}

// A matrix uploaded as Direct3D stores it (translation in the last row)
// transforms as p x M.
TEST_P(GlDeviceTest, RowVectorMatrixTranslates)
{
    Matrix m = IdentityMatrix();
    m.m[3][0] = 1.0f;
    this->kit.SetTransform(m);
    const std::vector<ColorVertex> tri = {
        {-1.0f, 1.0f, 0.5f, 1.0f, Red}, {0.0f, 1.0f, 0.5f, 1.0f, Red}, {-1.0f, 0.0f, 0.5f, 1.0f, Red}};
    ASSERT_EQ(OK, this->kit.DrawTriangles(tri));
    EXPECT_EQ(0u, this->At(2, 2));
    EXPECT_EQ(0xFF0000u, this->At(34, 2));
}

TEST_P(GlDeviceTest, ClipPlaneCutsInClipSpace)
{
    const float keepRight[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_EQ(OK, Dev()->SetClipPlane(0, keepRight));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_CLIPPLANEENABLE, 1));
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(0, 0, 64, 64, 0.5f, Red, Size, Size)));
    EXPECT_EQ(0u, this->At(10, 30));
    EXPECT_EQ(0xFF0000u, this->At(50, 30));
    // Switched off, the plane no longer cuts.
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_CLIPPLANEENABLE, 0));
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(0, 0, 64, 64, 0.5f, Red, Size, Size)));
    EXPECT_EQ(0xFF0000u, this->At(10, 30));
}

// Programs write clip distances only while planes are on, through a second
// variant made at the first such draw: it must take the uniforms set before
// it was made, and each variant every uniform set while the other was in use.
TEST_P(GlDeviceTest, ClippingKeepsTheProgramsUniforms)
{
    const std::vector<ColorVertex> leftHalf = ScreenQuad(0, 0, 32, 64, 0.5f, Red, Size, Size);
    Matrix toTheRight = IdentityMatrix();
    toTheRight.m[3][0] = 1.0f;
    this->kit.SetTransform(toTheRight);
    ASSERT_EQ(OK, this->kit.DrawTriangles(leftHalf));
    EXPECT_EQ(0u, this->At(10, 50));
    EXPECT_EQ(0xFF0000u, this->At(50, 50));
    // Clip space's lower half only, moved as before.
    const float keepLower[4] = {0.0f, -1.0f, 0.0f, 0.0f};
    ASSERT_EQ(OK, Dev()->SetClipPlane(0, keepLower));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_CLIPPLANEENABLE, 1));
    this->Clear(0xFF000000);
    ASSERT_EQ(OK, this->kit.DrawTriangles(leftHalf));
    EXPECT_EQ(0u, this->At(50, 10));
    EXPECT_EQ(0u, this->At(10, 50));
    EXPECT_EQ(0xFF0000u, this->At(50, 50));
    // Set while clipping, seen by both.
    this->kit.SetTransform(IdentityMatrix());
    this->Clear(0xFF000000);
    ASSERT_EQ(OK, this->kit.DrawTriangles(leftHalf));
    EXPECT_EQ(0u, this->At(10, 10));
    EXPECT_EQ(0xFF0000u, this->At(10, 50));
    EXPECT_EQ(0u, this->At(50, 50));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_CLIPPLANEENABLE, 0));
    this->Clear(0xFF000000);
    ASSERT_EQ(OK, this->kit.DrawTriangles(leftHalf));
    EXPECT_EQ(0xFF0000u, this->At(10, 10));
    EXPECT_EQ(0u, this->At(50, 10));
    // Set while plain, seen by the clipping variant.
    this->kit.SetTransform(toTheRight);
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_CLIPPLANEENABLE, 1));
    this->Clear(0xFF000000);
    ASSERT_EQ(OK, this->kit.DrawTriangles(leftHalf));
    EXPECT_EQ(0u, this->At(10, 50));
    EXPECT_EQ(0xFF0000u, this->At(50, 50));
    EXPECT_EQ(0u, this->At(50, 10));
}

TEST_P(GlDeviceTest, AlphaTestDiscards)
{
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_ALPHATESTENABLE, 1));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_ALPHAREF, 128));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_ALPHAFUNC, CMP_GREATER));
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(0, 0, 32, 64, 0.5f, 0x40FF0000, Size, Size)));
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(32, 0, 64, 64, 0.5f, 0xC000FF00, Size, Size)));
    EXPECT_EQ(0u, this->At(10, 10));
    EXPECT_EQ(0x00FF00u, this->At(50, 10));
}

// Programs run the alpha test only while it is on (and not "always"),
// through variants made at the first such draw, clipping or not: each takes
// the uniforms set before it was made and every uniform set while another
// variant was in use, and a test switched off discards nothing again.
TEST_P(GlDeviceTest, AlphaTestingKeepsTheProgramsUniformsAndClipsToo)
{
    const std::vector<ColorVertex> faint = ScreenQuad(0, 0, 32, 64, 0.5f, 0x40FF0000, Size, Size);
    const std::vector<ColorVertex> solid = ScreenQuad(0, 0, 32, 64, 0.5f, 0xC000FF00, Size, Size);
    Matrix toTheRight = IdentityMatrix();
    toTheRight.m[3][0] = 1.0f;
    this->kit.SetTransform(toTheRight);
    ASSERT_EQ(OK, this->kit.DrawTriangles(faint));
    EXPECT_EQ(0xFF0000u, this->At(50, 50));
    // Alpha above 128 only, still moved right.
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_ALPHATESTENABLE, 1));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_ALPHAREF, 128));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_ALPHAFUNC, CMP_GREATER));
    this->Clear(0xFF000000);
    ASSERT_EQ(OK, this->kit.DrawTriangles(faint));
    EXPECT_EQ(0u, this->At(50, 50));
    ASSERT_EQ(OK, this->kit.DrawTriangles(solid));
    EXPECT_EQ(0x00FF00u, this->At(50, 50));
    EXPECT_EQ(0u, this->At(10, 50));
    // Set while testing, seen by the plain variant; "always" tests nothing.
    this->kit.SetTransform(IdentityMatrix());
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_ALPHAFUNC, CMP_ALWAYS));
    this->Clear(0xFF000000);
    ASSERT_EQ(OK, this->kit.DrawTriangles(faint));
    EXPECT_EQ(0xFF0000u, this->At(10, 50));
    EXPECT_EQ(0u, this->At(50, 50));
    // Clipped to clip space's lower half and tested at once.
    const float keepLower[4] = {0.0f, -1.0f, 0.0f, 0.0f};
    ASSERT_EQ(OK, Dev()->SetClipPlane(0, keepLower));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_CLIPPLANEENABLE, 1));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_ALPHAFUNC, CMP_GREATER));
    this->kit.SetTransform(toTheRight);
    this->Clear(0xFF000000);
    ASSERT_EQ(OK, this->kit.DrawTriangles(faint));
    ASSERT_EQ(OK, this->kit.DrawTriangles(solid));
    EXPECT_EQ(0x00FF00u, this->At(50, 50));
    EXPECT_EQ(0u, this->At(50, 10));
    EXPECT_EQ(0u, this->At(10, 50));
    // Off again: nothing is discarded, nothing clipped.
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_ALPHATESTENABLE, 0));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_CLIPPLANEENABLE, 0));
    this->Clear(0xFF000000);
    ASSERT_EQ(OK, this->kit.DrawTriangles(faint));
    EXPECT_EQ(0xFF0000u, this->At(50, 10));
    EXPECT_EQ(0xFF0000u, this->At(50, 50));
}

TEST_P(GlDeviceTest, StencilMarksAndTests)
{
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_STENCILENABLE, 1));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_STENCILFUNC, CMP_ALWAYS));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_STENCILPASS, STENCILOP_INCR));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_COLORWRITEENABLE, 0));
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(0, 0, 32, 64, 0.5f, Red, Size, Size)));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_COLORWRITEENABLE, 0xF));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_STENCILFUNC, CMP_EQUAL));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_STENCILREF, 1));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_STENCILPASS, STENCILOP_KEEP));
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(0, 0, 64, 64, 0.5f, Green, Size, Size)));
    EXPECT_EQ(0x00FF00u, this->At(10, 10));
    EXPECT_EQ(0u, this->At(50, 10));
}

// Back faces take the CCW stencil operations in two-sided mode.
TEST_P(GlDeviceTest, TwoSidedStencilUsesTheCounterClockwiseSet)
{
    std::vector<ColorVertex> back = ScreenQuad(0, 0, 64, 64, 0.5f, Red, Size, Size);
    std::swap(back[1], back[2]);
    std::swap(back[4], back[5]);
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_CULLMODE, CULL_NONE));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_STENCILENABLE, 1));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_TWOSIDEDSTENCILMODE, 1));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_STENCILPASS, STENCILOP_KEEP));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_CCW_STENCILPASS, STENCILOP_REPLACE));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_STENCILREF, 3));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_COLORWRITEENABLE, 0));
    ASSERT_EQ(OK, this->kit.DrawTriangles(back));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_COLORWRITEENABLE, 0xF));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_TWOSIDEDSTENCILMODE, 0));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_STENCILFUNC, CMP_EQUAL));
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(0, 0, 64, 64, 0.5f, Green, Size, Size)));
    EXPECT_EQ(0x00FF00u, this->At(30, 30));
}

// An X8R8G8B8 target has no alpha: blending reads its destination alpha as 1.
TEST_P(GlDeviceTest, TargetWithoutAlphaBlendsWithAlphaOne)
{
    this->Clear(0x00000000);
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_ALPHABLENDENABLE, 1));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_SRCBLEND, BLEND_DESTALPHA));
    ASSERT_EQ(OK, Dev()->SetRenderState(RS_DESTBLEND, BLEND_ZERO));
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(0, 0, 64, 64, 0.5f, 0x00FF0000, Size, Size)));
    EXPECT_EQ(0xFF0000u, this->At(10, 10));
}

TEST_P(GlDeviceTest, RenderTargetAndBack)
{
    Surface* target = nullptr;
    ASSERT_EQ(OK, Dev()->CreateRenderTarget(32, 16, FMT_A8R8G8B8, MULTISAMPLE_NONE, 0, false, &target));
    ASSERT_EQ(OK, Dev()->SetRenderTarget(0, target));
    Viewport vp = {};
    Dev()->GetViewport(vp);
    EXPECT_EQ(32u, vp.width);
    EXPECT_EQ(16u, vp.height);
    // The device depth buffer is larger than the target; both draw together.
    ASSERT_EQ(OK, Dev()->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0x80FF0000, 1.0f, 0));
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(0, 0, 16, 16, 0.5f, Green, 32, 16)));
    std::vector<uint32_t> pixels = this->kit.ReadTarget();
    ASSERT_EQ(size_t(32 * 16), pixels.size());
    EXPECT_EQ(0xFF00FF00u, pixels[5 * 32 + 5]);
    EXPECT_EQ(0x80FF0000u, pixels[5 * 32 + 20]);

    Surface* back = nullptr;
    ASSERT_EQ(OK, Dev()->GetBackBuffer(0, 0, BACKBUFFER_TYPE_MONO, &back));
    ASSERT_EQ(OK, Dev()->SetRenderTarget(0, back));
    back->Release();
    Dev()->GetViewport(vp);
    EXPECT_EQ(Size, vp.width);
    EXPECT_EQ(0u, this->At(5, 5));
    target->Release();
}

TEST_P(GlDeviceTest, IndexedDrawFromBuffers)
{
    VertexBuffer* vb = nullptr;
    IndexBuffer* ib = nullptr;
    ASSERT_EQ(OK, Dev()->CreateVertexBuffer(8 * sizeof(ColorVertex), USAGE_WRITEONLY, 0, POOL_MANAGED, &vb));
    ASSERT_EQ(OK, Dev()->CreateIndexBuffer(6 * 2, USAGE_WRITEONLY, FMT_INDEX16, POOL_MANAGED, &ib));
    // Two quads' corners; the draw uses the second one through the base vertex.
    std::vector<ColorVertex> left = ScreenQuad(0, 0, 32, 64, 0.5f, Red, Size, Size);
    std::vector<ColorVertex> right = ScreenQuad(32, 0, 64, 64, 0.5f, Green, Size, Size);
    const ColorVertex corners[8] = {left[0], left[1], left[2], left[5], right[0], right[1], right[2], right[5]};
    void* data = nullptr;
    ASSERT_EQ(OK, vb->Lock(0, 0, &data, 0));
    memcpy(data, corners, sizeof(corners));
    ASSERT_EQ(OK, vb->Unlock());
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    ASSERT_EQ(OK, ib->Lock(0, 0, &data, 0));
    memcpy(data, indices, sizeof(indices));
    ASSERT_EQ(OK, ib->Unlock());
    ASSERT_EQ(OK, Dev()->SetStreamSource(0, vb, 0, sizeof(ColorVertex)));
    ASSERT_EQ(OK, Dev()->SetIndices(ib));
    ASSERT_EQ(OK, Dev()->BeginScene());
    ASSERT_EQ(OK, Dev()->DrawIndexedPrimitive(PT_TRIANGLELIST, 4, 0, 4, 0, 2));
    ASSERT_EQ(OK, Dev()->EndScene());
    EXPECT_EQ(0u, this->At(10, 10));
    EXPECT_EQ(0x00FF00u, this->At(50, 10));
    ASSERT_EQ(OK, Dev()->BeginScene());
    ASSERT_EQ(OK, Dev()->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, 4, 0, 2));
    ASSERT_EQ(OK, Dev()->EndScene());
    EXPECT_EQ(0xFF0000u, this->At(10, 10));
    Dev()->SetStreamSource(0, nullptr, 0, 0);
    Dev()->SetIndices(nullptr);
    vb->Release();
    ib->Release();
}

// A dynamic buffer refilled with DISCARD draws its new content; a
// NOOVERWRITE lock of the rest keeps what was written before.
TEST_P(GlDeviceTest, DynamicBufferLocks)
{
    VertexBuffer* vb = nullptr;
    ASSERT_EQ(OK, Dev()->CreateVertexBuffer(12 * sizeof(ColorVertex), USAGE_DYNAMIC | USAGE_WRITEONLY, 0,
                                            POOL_DEFAULT, &vb));
    ASSERT_EQ(OK, Dev()->SetStreamSource(0, vb, 0, sizeof(ColorVertex)));
    auto fill = [vb](uint32_t first, const std::vector<ColorVertex>& quad, uint32_t flags) {
        void* data = nullptr;
        ASSERT_EQ(OK, vb->Lock(first * sizeof(ColorVertex), 6 * sizeof(ColorVertex), &data, flags));
        memcpy(data, quad.data(), 6 * sizeof(ColorVertex));
        ASSERT_EQ(OK, vb->Unlock());
    };
    fill(0, ScreenQuad(0, 0, 32, 64, 0.5f, Red, Size, Size), LOCK_DISCARD);
    fill(6, ScreenQuad(32, 0, 64, 64, 0.5f, Blue, Size, Size), LOCK_NOOVERWRITE);
    ASSERT_EQ(OK, Dev()->BeginScene());
    ASSERT_EQ(OK, Dev()->DrawPrimitive(PT_TRIANGLELIST, 0, 4));
    ASSERT_EQ(OK, Dev()->EndScene());
    EXPECT_EQ(0xFF0000u, this->At(10, 10));
    EXPECT_EQ(0x0000FFu, this->At(50, 10));
    fill(0, ScreenQuad(0, 0, 32, 64, 0.5f, Green, Size, Size), LOCK_DISCARD);
    ASSERT_EQ(OK, Dev()->BeginScene());
    ASSERT_EQ(OK, Dev()->DrawPrimitive(PT_TRIANGLELIST, 0, 2));
    ASSERT_EQ(OK, Dev()->EndScene());
    EXPECT_EQ(0x00FF00u, this->At(10, 10));
    Dev()->SetStreamSource(0, nullptr, 0, 0);
    vb->Release();
}

// Buffers that are not refilled every frame live in OpenGL alone: a lock
// reaches OpenGL's bytes and gives back what the unlocks sent, the rest of
// a new buffer reads zero, and draws still check the indices against the
// vertices. Dynamic and system-memory buffers keep their memory copy.
TEST_P(GlDeviceTest, StaticBuffersLiveInOpenGlAlone)
{
    struct Case
    {
        const char* what;
        bool index;
        uint32_t usage;
        Pool pool;
        Buffer::Storage storage;
    };
    const Case cases[] = {
        { "managed vertices", false, USAGE_WRITEONLY, POOL_MANAGED, Buffer::DeviceOnly },
        { "default-pool indices", true, USAGE_WRITEONLY, POOL_DEFAULT, Buffer::DeviceOnly },
        { "dynamic vertices", false, USAGE_DYNAMIC | USAGE_WRITEONLY, POOL_DEFAULT, Buffer::MemoryCopy },
        { "system-memory indices", true, 0, POOL_SYSTEMMEM, Buffer::MemoryCopy },
    };
    const uint32_t size = 64;
    for (const Case& c : cases) {
        VertexBuffer* vb = nullptr;
        IndexBuffer* ib = nullptr;
        Buffer* buffer = nullptr;
        if (c.index) {
            ASSERT_EQ(OK, Dev()->CreateIndexBuffer(size, c.usage, FMT_INDEX16, c.pool, &ib)) << c.what;
            buffer = ib;
        } else {
            ASSERT_EQ(OK, Dev()->CreateVertexBuffer(size, c.usage, 0, c.pool, &vb)) << c.what;
            buffer = vb;
        }
        EXPECT_EQ(c.storage, buffer->GetStorage()) << c.what;
        EXPECT_EQ(c.storage == Buffer::DeviceOnly, buffer->GetBytes() == nullptr) << c.what;
        std::vector<uint8_t> expected(size, 0);
        void* data = nullptr;
        // First the second half, then two bytes of the first.
        ASSERT_EQ(OK, buffer->Lock(size / 2, 0, &data, 0)) << c.what;
        for (uint32_t i = 0; i < size / 2; i++) {
            static_cast<uint8_t*>(data)[i] = expected[size / 2 + i] = uint8_t(i * 3 + 1);
        }
        ASSERT_EQ(OK, buffer->Unlock());
        ASSERT_EQ(OK, buffer->Lock(6, 2, &data, 0)) << c.what;
        static_cast<uint8_t*>(data)[0] = expected[6] = 9;
        static_cast<uint8_t*>(data)[1] = expected[7] = 0;
        ASSERT_EQ(OK, buffer->Unlock());
        ASSERT_EQ(OK, buffer->Lock(0, 0, &data, LOCK_READONLY)) << c.what;
        const std::vector<uint8_t> read(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        ASSERT_EQ(OK, buffer->Unlock());
        EXPECT_EQ(expected, read) << c.what;
        if (ib) {
            // Index 9 at index 3: a draw of the first triangles reads vertex 9.
            VertexBuffer* corners = nullptr;
            ASSERT_EQ(OK, Dev()->CreateVertexBuffer(4 * sizeof(ColorVertex), USAGE_WRITEONLY, 0, POOL_MANAGED,
                                                    &corners));
            ASSERT_EQ(OK, Dev()->SetStreamSource(0, corners, 0, sizeof(ColorVertex)));
            ASSERT_EQ(OK, Dev()->SetIndices(ib));
            ASSERT_EQ(OK, Dev()->BeginScene());
            EXPECT_EQ(INVALIDCALL, Dev()->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, 4, 0, 2)) << c.what;
            EXPECT_EQ(OK, Dev()->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, 4, 0, 1)) << c.what;
            ASSERT_EQ(OK, Dev()->EndScene());
            Dev()->SetStreamSource(0, nullptr, 0, 0);
            Dev()->SetIndices(nullptr);
            corners->Release();
        }
        buffer->Release();
    }
}

TEST_P(GlDeviceTest, MissingInputsReadZeroZeroZeroOne)
{
    // A declaration without colour: the program's colour input reads (0, 0, 0, 1).
    const VertexElement positionOnly[] = {
        {0, 0, DECLTYPE_FLOAT4, DECLMETHOD_DEFAULT, DECLUSAGE_POSITION, 0}, DECL_END};
    VertexDeclaration* decl = nullptr;
    ASSERT_EQ(OK, Dev()->CreateVertexDeclaration(positionOnly, &decl));
    ASSERT_EQ(OK, Dev()->SetVertexDeclaration(decl));
    this->Clear(0xFFFFFFFF);
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(0, 0, 64, 64, 0.5f, Red, Size, Size)));
    EXPECT_EQ(0u, this->At(10, 10));
    decl->Release();
}

/// The answer of an ended query, waiting for it as a frame would.
uint32_t QueryAnswer(Query* query)
{
    uint32_t value = 12345;
    Result result = NOTREADY;
    for (int i = 0; i < 5000 && result == NOTREADY; i++) {
        result = query->GetData(&value, sizeof(value), GETDATA_FLUSH);
        if (result == NOTREADY) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    EXPECT_EQ(OK, result);
    return value;
}

TEST_P(GlDeviceTest, OcclusionQueryCountsVisibleSamples)
{
    Query* query = nullptr;
    ASSERT_EQ(OK, Dev()->CreateQuery(QUERYTYPE_OCCLUSION, &query));
    ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(0, 0, 64, 64, 0.2f, Red, Size, Size)));
    struct Case
    {
        float z;
        uint32_t samples;
    };
    // A quad of 8 x 8 pixels behind the wall, then in front of it.
    for (const Case& c : {Case{0.5f, 0u}, Case{0.1f, 64u}}) {
        ASSERT_EQ(OK, query->Issue(ISSUE_BEGIN));
        ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(8, 8, 16, 16, c.z, Green, Size, Size)));
        ASSERT_EQ(OK, query->Issue(ISSUE_END));
        EXPECT_EQ(c.samples, QueryAnswer(query));
    }
    query->Release();
}

TEST_P(GlDeviceTest, FragmentsQueryCountsTheFragmentsDrawsShade)
{
    if (Failed(Dev()->CreateQuery(QUERYTYPE_FRAGMENTS, nullptr))) {
        K_TEST_CANNOT_RUN() << "this OpenGL has no pipeline statistics";
    }
    Query* fragments = nullptr;
    Query* occlusion = nullptr;
    ASSERT_EQ(OK, Dev()->CreateQuery(QUERYTYPE_FRAGMENTS, &fragments));
    ASSERT_EQ(OK, Dev()->CreateQuery(QUERYTYPE_OCCLUSION, &occlusion));
    struct Case
    {
        int quads;
        uint32_t least;
        uint32_t most;
    };
    // Quads of 8 x 8 pixels; a rasterizer may shade whole blocks along the
    // edges of the two triangles, so up to twice the pixels.
    for (const Case& c : {Case{0, 0u, 0u}, Case{1, 64u, 128u}, Case{3, 192u, 384u}}) {
        ASSERT_EQ(OK, fragments->Issue(ISSUE_BEGIN));
        // Both kinds count at once.
        ASSERT_EQ(OK, occlusion->Issue(ISSUE_BEGIN));
        for (int i = 0; i < c.quads; i++) {
            const float x = float(8 + 16 * i);
            ASSERT_EQ(OK, this->kit.DrawTriangles(ScreenQuad(x, 8, x + 8, 16, 0.1f, Green, Size, Size)));
        }
        ASSERT_EQ(OK, occlusion->Issue(ISSUE_END));
        ASSERT_EQ(OK, fragments->Issue(ISSUE_END));
        const uint32_t shaded = QueryAnswer(fragments);
        EXPECT_LE(c.least, shaded) << c.quads << " quads";
        EXPECT_GE(c.most, shaded) << c.quads << " quads";
        EXPECT_EQ(uint32_t(64 * c.quads), QueryAnswer(occlusion)) << c.quads << " quads";
    }
    occlusion->Release();
    fragments->Release();
}

TEST_P(GlDeviceTest, ScreenshotFileHoldsTheFrame)
{
    this->Clear(0xFF4080C0);
    Surface* back = nullptr;
    Surface* capture = nullptr;
    ASSERT_EQ(OK, Dev()->GetBackBuffer(0, 0, BACKBUFFER_TYPE_MONO, &back));
    ASSERT_EQ(OK, Dev()->CreateOffscreenPlainSurface(Size, Size, FMT_X8R8G8B8, POOL_SYSTEMMEM, &capture));
    ASSERT_EQ(OK, Dev()->Present(nullptr, nullptr, nullptr, nullptr));
    // The back buffer keeps the frame after Present.
    ASSERT_EQ(OK, Dev()->GetRenderTargetData(back, capture));
    LockedRect locked = {};
    ASSERT_EQ(OK, capture->LockRect(locked, nullptr, LOCK_READONLY));
    EXPECT_EQ(0xFF4080C0u, *static_cast<uint32_t*>(locked.bits));
    capture->UnlockRect();
    capture->Release();
    back->Release();
}

INSTANTIATE_TEST_SUITE_P(ClipControl, GlDeviceTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("ClipControl") : std::string("ProgramFixUp");
                         });

// Two devices live side by side; each call reaches its own context.
TEST(GlTwoDevices, CallsReachTheirOwnDevice)
{
    Driver* driver = CreateGlDriver(GlOptions());
    if (!driver) {
        K_TEST_NO_GL();
    }
    PresentParameters params = gfxtest::SmallParams(16, 16);
    gfxtest::DrawKit a;
    gfxtest::DrawKit b;
    ASSERT_EQ(OK, driver->CreateDevice(ADAPTER_DEFAULT, DEVTYPE_HAL, nullptr, CREATE_HARDWARE_VERTEXPROCESSING,
                                       params, &a.device));
    a.Build();
    ASSERT_EQ(OK, driver->CreateDevice(ADAPTER_DEFAULT, DEVTYPE_HAL, nullptr, CREATE_HARDWARE_VERTEXPROCESSING,
                                       params, &b.device));
    b.Build();
    ASSERT_EQ(OK, a.device->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, Red, 1.0f, 0));
    ASSERT_EQ(OK, b.device->Clear(0, nullptr, CLEAR_TARGET, Blue, 1.0f, 0));
    ASSERT_EQ(OK, a.DrawTriangles(ScreenQuad(0, 0, 8, 16, 0.5f, Green, 16, 16)));
    std::vector<uint32_t> pixelsA = a.ReadTarget();
    std::vector<uint32_t> pixelsB = b.ReadTarget();
    ASSERT_FALSE(pixelsA.empty());
    ASSERT_FALSE(pixelsB.empty());
    EXPECT_EQ(0x00FF00u, PixelAt(pixelsA, 16, 2, 2));
    EXPECT_EQ(0xFF0000u, PixelAt(pixelsA, 16, 12, 2));
    EXPECT_EQ(0x0000FFu, PixelAt(pixelsB, 16, 2, 2));
    SafeRelease(a.program);
    SafeRelease(a.declaration);
    SafeRelease(b.program);
    SafeRelease(b.declaration);
    // Releasing the first device leaves the second drawing.
    SafeRelease(a.device);
    ASSERT_EQ(OK, b.device->Clear(0, nullptr, CLEAR_TARGET, Green, 1.0f, 0));
    pixelsB = b.ReadTarget();
    ASSERT_FALSE(pixelsB.empty());
    EXPECT_EQ(0x00FF00u, PixelAt(pixelsB, 16, 2, 2));
    SafeRelease(b.device);
    driver->Release();
}

//--- devices on a window ----------------------------------------------------------

class GlWindowDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        this->driver = CreateGlDriver(GlOptions());
        if (!this->driver) {
            K_TEST_NO_GL();
        }
        win::WindowDesc desc;
        desc.title = "gfx test";
        desc.width = 96;
        desc.height = 64;
        this->window = win::Window::Open(desc);
        ASSERT_NE(nullptr, this->window);
    }
    void TearDown() override
    {
        SafeRelease(this->device);
        delete this->window;
        SafeRelease(this->driver);
    }

    Driver* driver = nullptr;
    win::Window* window = nullptr;
    Device* device = nullptr;
};

TEST_F(GlWindowDeviceTest, BackBufferTakesTheClientSizeAndPresents)
{
    PresentParameters params = gfxtest::SmallParams(0, 0);
    ASSERT_EQ(OK, this->driver->CreateDevice(ADAPTER_DEFAULT, DEVTYPE_HAL, this->window,
                                             CREATE_HARDWARE_VERTEXPROCESSING, params, &this->device));
    EXPECT_EQ(96u, params.backBufferWidth);
    EXPECT_EQ(64u, params.backBufferHeight);
    EXPECT_EQ(this->window, params.deviceWindow);
    for (int frame = 0; frame < 3; frame++) {
        ASSERT_EQ(OK, this->device->Clear(0, nullptr, CLEAR_TARGET, 0xFF102030, 1.0f, 0));
        ASSERT_EQ(OK, this->device->Present(nullptr, nullptr, nullptr, nullptr));
    }
    // A back buffer of another size is scaled into the window.
    params = gfxtest::SmallParams(128, 128);
    ASSERT_EQ(OK, this->device->Reset(params));
    ASSERT_EQ(OK, this->device->Clear(0, nullptr, CLEAR_TARGET, 0xFF102030, 1.0f, 0));
    EXPECT_EQ(OK, this->device->Present(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(GlWindowDeviceTest, LostDeviceResetsAndDrawsAgain)
{
    PresentParameters params = gfxtest::SmallParams(64, 64);
    ASSERT_EQ(OK, this->driver->CreateDevice(ADAPTER_DEFAULT, DEVTYPE_HAL, this->window,
                                             CREATE_HARDWARE_VERTEXPROCESSING, params, &this->device));
    gfxtest::DrawKit kit;
    kit.device = this->device;
    kit.Build();
    VertexBuffer* dynamic = nullptr;
    ASSERT_EQ(OK, this->device->CreateVertexBuffer(256, USAGE_DYNAMIC | USAGE_WRITEONLY, 0, POOL_DEFAULT, &dynamic));
    this->device->SetRenderState(RS_CULLMODE, CULL_NONE);

    this->device->SimulateDeviceLoss(1);
    EXPECT_EQ(DEVICELOST, this->device->TestCooperativeLevel());
    EXPECT_EQ(DEVICELOST, this->device->Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(DEVICENOTRESET, this->device->TestCooperativeLevel());
    {
        gfxtest::LogCapture log;
        // A default-pool buffer still lives: the reset is refused.
        EXPECT_EQ(INVALIDCALL, this->device->Reset(params));
        EXPECT_TRUE(log.Contains("default pool"));
    }
    dynamic->Release();
    ASSERT_EQ(OK, this->device->Reset(params));
    EXPECT_EQ(OK, this->device->TestCooperativeLevel());
    uint32_t cull = 0;
    this->device->GetRenderState(RS_CULLMODE, cull);
    EXPECT_EQ(uint32_t(CULL_CCW), cull);

    // The program and declaration survive; bindings do not.
    ASSERT_EQ(OK, this->device->SetProgram(kit.program));
    ASSERT_EQ(OK, this->device->SetVertexDeclaration(kit.declaration));
    ASSERT_EQ(OK, this->device->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0));
    ASSERT_EQ(OK, kit.DrawTriangles(ScreenQuad(0, 0, 64, 64, 0.5f, Red, 64, 64)));
    std::vector<uint32_t> pixels = kit.ReadTarget();
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(0xFF0000u, PixelAt(pixels, 64, 30, 30));
    EXPECT_EQ(OK, this->device->Present(nullptr, nullptr, nullptr, nullptr));
    kit.device = nullptr;
}

//--- what the window shows --------------------------------------------------------

/// The window's pixels as the last Present left them, top row first, as
/// 0xRRGGBB; the offscreen video driver's window keeps them after the swap.
std::vector<uint32_t> ReadWindow(int width, int height)
{
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const uint8_t* p = &rgba[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4];
            pixels[size_t(y) * size_t(width) + size_t(x)] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    }
    return pixels;
}

/// The window's pixels as a PNG in $KESTREL_WINDOW_SHOTS, when it is set.
void KeepWindowShot(const std::vector<uint32_t>& pixels, int width, int height, const std::string& name)
{
    const char* dir = std::getenv("KESTREL_WINDOW_SHOTS");
    if (!dir || !dir[0]) {
        return;
    }
    std::vector<uint8_t> rgb;
    for (uint32_t p : pixels) {
        rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    }
    stbi_write_png((std::string(dir) + "/" + name + ".png").c_str(), width, height, 3, rgb.data(), width * 3);
}

struct BarsCase
{
    int windowWidth;
    int windowHeight;
    /// Where the 1024x768 picture must show.
    int x;
    int y;
    int width;
    int height;
};

TEST(GlWindowPresent, ThePictureIsShownWholeWithBlackBars)
{
    Driver* driver = CreateGlDriver(GlOptions());
    if (!driver) {
        K_TEST_NO_GL();
    }
    const BarsCase cases[] = {
        {640, 480, 0, 0, 640, 480},
        {1280, 720, 160, 0, 960, 720},
        {800, 800, 0, 100, 800, 600},
    };
    for (const BarsCase& c : cases) {
        const std::string name = std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight);
        SCOPED_TRACE(name);
        win::WindowDesc desc;
        desc.width = c.windowWidth;
        desc.height = c.windowHeight;
        win::Window* window = win::Window::Open(desc);
        ASSERT_NE(nullptr, window);
        PresentParameters params = gfxtest::SmallParams(1024, 768);
        Device* device = nullptr;
        ASSERT_EQ(OK, driver->CreateDevice(ADAPTER_DEFAULT, DEVTYPE_HAL, window,
                                           CREATE_HARDWARE_VERTEXPROCESSING, params, &device));
        // Green, a blue band down the left side and a red one along the top,
        // an eighth of the picture each, so that every edge shows.
        const Rect left = {0, 0, 128, 768};
        const Rect top = {0, 0, 1024, 96};
        ASSERT_EQ(OK, device->Clear(0, nullptr, CLEAR_TARGET, Green, 1.0f, 0));
        ASSERT_EQ(OK, device->Clear(1, &left, CLEAR_TARGET, Blue, 1.0f, 0));
        ASSERT_EQ(OK, device->Clear(1, &top, CLEAR_TARGET, Red, 1.0f, 0));
        ASSERT_EQ(OK, device->Present(nullptr, nullptr, nullptr, nullptr));
        const std::vector<uint32_t> pixels = ReadWindow(c.windowWidth, c.windowHeight);
        KeepWindowShot(pixels, c.windowWidth, c.windowHeight, "present_" + name);
        auto at = [&](int x, int y) { return pixels[size_t(y) * size_t(c.windowWidth) + size_t(x)]; };

        const int midX = c.x + c.width / 2;
        const int midY = c.y + c.height / 2;
        const int right = c.x + c.width - 1;
        const int bottom = c.y + c.height - 1;
        EXPECT_EQ(0x00FF00u, at(midX, midY));
        EXPECT_EQ(0x0000FFu, at(c.x + 2, midY));
        EXPECT_EQ(0xFF0000u, at(midX, c.y + 2));
        EXPECT_EQ(0xFF0000u, at(c.x + 2, c.y + 2));
        EXPECT_EQ(0x00FF00u, at(right - 2, midY));
        EXPECT_EQ(0x00FF00u, at(midX, bottom - 2));
        // The bands keep their share: the picture is not stretched.
        EXPECT_EQ(0x0000FFu, at(c.x + c.width / 8 - 2, midY));
        EXPECT_EQ(0x00FF00u, at(c.x + c.width / 8 + 2, midY));
        EXPECT_EQ(0xFF0000u, at(midX, c.y + c.height / 8 - 2));
        EXPECT_EQ(0x00FF00u, at(midX, c.y + c.height / 8 + 2));
        // Black bars fill the rest.
        if (c.x > 0) {
            EXPECT_EQ(0u, at(c.x - 2, midY));
            EXPECT_EQ(0u, at(0, 0));
            EXPECT_EQ(0u, at(right + 2, midY));
            EXPECT_EQ(0u, at(c.windowWidth - 1, c.windowHeight - 1));
        }
        if (c.y > 0) {
            EXPECT_EQ(0u, at(midX, c.y - 2));
            EXPECT_EQ(0u, at(0, 0));
            EXPECT_EQ(0u, at(midX, bottom + 2));
            EXPECT_EQ(0u, at(c.windowWidth - 1, c.windowHeight - 1));
        }
        SafeRelease(device);
        delete window;
    }
    driver->Release();
}

/// Opens the window as the engine does (created at the default size, full
/// screen when the display opens, placed at the back buffer's size) on an
/// X server of its own with no window manager, shows a 1024x768 picture and
/// grabs the X screen. 0 when the picture covers the screen's width with
/// bars above and below.
int FullScreenOnBareXFaults()
{
    kTestXDisplay x;
    if (!x.Start(false, 1280, 1024)) {
        fprintf(stderr, "%s\n", x.Failure().c_str());
        return 2;
    }
    setenv("DISPLAY", x.Name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    Driver* driver = CreateGlDriver(GlOptions());
    win::WindowDesc desc;
    win::Window* window = driver ? win::Window::Open(desc) : nullptr;
    if (!window) {
        fprintf(stderr, "no OpenGL window on %s\n", x.Name().c_str());
        return 3;
    }
    window->SetMode(win::ModeFullscreen);
    window->Show();
    window->Place(0, 0, 1024, 768);
    PresentParameters params = gfxtest::SmallParams(1024, 768);
    Device* device = nullptr;
    driver->CreateDevice(ADAPTER_DEFAULT, DEVTYPE_HAL, window, CREATE_HARDWARE_VERTEXPROCESSING, params, &device);
    if (!device) {
        return 4;
    }
    // A few frames while the server maps the window.
    for (int frame = 0; frame < 10; frame++) {
        SDL_PumpEvents();
        device->Clear(0, nullptr, CLEAR_TARGET, Green, 1.0f, 0);
        device->Present(nullptr, nullptr, nullptr, nullptr);
        SDL_Delay(20);
    }
    kTestTempDir dir;
    const std::string shot = dir / "screen.png";
    const kTestRgbImage screen = kTestXGrabScreen(shot);
    if (0 == screen.w) {
        fprintf(stderr, "no screenshot of %s\n", x.Name().c_str());
        return 5;
    }
    if (const char* keep = std::getenv("KESTREL_WINDOW_SHOTS")) {
        std::filesystem::copy_file(shot, std::string(keep) + "/bare_x_fullscreen.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The picture is 1280x960 at y 32.
    struct Probe
    {
        int x;
        int y;
        bool green;
    };
    const Probe probes[] = {{640, 500, true}, {1275, 990, true}, {5, 35, true}, {1275, 35, true},
                            {640, 10, false}, {640, 1015, false}};
    int faults = 0;
    for (const Probe& p : probes) {
        const bool green = screen.w == 1280 && screen.At(p.x, p.y, 1) > 200 && screen.At(p.x, p.y, 0) < 50;
        const bool black = screen.w == 1280 && screen.Grey(p.x, p.y) < 10;
        if (p.green ? !green : !black) {
            fprintf(stderr, "screen pixel (%d, %d) is not %s\n", p.x, p.y, p.green ? "the picture" : "a black bar");
            faults++;
        }
    }
    SafeRelease(device);
    delete window;
    driver->Release();
    return faults ? 1 : 0;
}

// A window system with no window manager does not size a full-screen window
// itself: the window must still cover the screen, the picture whole in it.
TEST(GlWindowPresentDeathTest, FullScreenCoversABareXScreen)
{
    EXPECT_EXIT(exit(FullScreenOnBareXFaults()), ::testing::ExitedWithCode(0), "");
}

} // namespace
