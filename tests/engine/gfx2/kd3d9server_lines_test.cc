// Lines of the Direct3D 9 server: the bracket, and on OpenGL strips across
// the render target and through the model-view-projection matrix.
#include "shadertestkit.h"
#include "common/ktestskip.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxnull.h"
#include "platform/gfx/gfxopengl.h"

namespace
{

// Every test here starts with a server already made and a 64 by 64 display open; an assertion
// failing in SetUp keeps the test body from running.
class kD3D9LinesTest : public kD3D9Fixture
{
protected:
    void SetUp() override
    {
        kD3D9Fixture::SetUp();
        MakeServer();
        ASSERT_TRUE(OpenDisplay(64, 64));
    }
};

TEST_F(kD3D9LinesTest, AStripIsOneDeviceDrawInsideTheBracket)
{
    gfx::NullDevice* null = gfx::AsNullDevice(gfx->GetD3D9Device());
    ASSERT_TRUE(gfx->BeginFrame());
    ASSERT_TRUE(gfx->BeginScene());
    // Calls are cleared only after the frame and scene have begun, so the count below holds just
    // the line draws: each DrawLines call, 2d or 3d, must reach the device as one DrawPrimitiveUP.
    null->ClearCalls();
    const vector2 points[3] = { vector2(0, 0), vector2(1, 0), vector2(1, 1) };
    const vector3 points3[2] = { vector3(0, 0, 0), vector3(1, 1, 1) };
    gfx->BeginLines();
    gfx->DrawLines2d(points, 3, vector4(1, 1, 1, 1));
    gfx->DrawLines3d(points3, 2, vector4(1, 1, 1, 1));
    gfx->EndLines();
    EXPECT_EQ(2u, null->CountCalls(gfx::CallDrawPrimitiveUP));
    gfx->EndScene();
    gfx->PresentScene();
    gfx->EndFrame();
}

TEST_F(kD3D9LinesTest, LinesOutsideTheBracketAreFatal)
{
    const vector2 points[2] = { vector2(0, 0), vector2(1, 1) };
    // EXPECT_DEATH runs the call in a child process and matches the failed assertion's text; in
    // this process the server stays outside the bracket until BeginLines below.
    EXPECT_DEATH(gfx->DrawLines2d(points, 2, vector4(1, 1, 1, 1)), "this->inBeginLines");
    gfx->BeginLines();
    EXPECT_DEATH(gfx->DrawLines2d(points, 0, vector4(1, 1, 1, 1)), "numVertices > 0");
    gfx->EndLines();
}

//------------------------------------------------------------------------------
class kD3D9LinesGlTest : public kShaderTest
{
protected:
    void SetUp() override
    {
        kShaderTest::SetUp();
        // Without an OpenGL context the test goes to K_TEST_NO_GL instead of drawing.
        if (!OpenGl(64, 64)) {
            K_TEST_NO_GL();
        }
    }
};

TEST_F(kD3D9LinesGlTest, TheTargetsDiagonalAndATransformedLine)
{
    ASSERT_TRUE(gfx->BeginFrame());
    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(kGfxServer2::AllBuffers, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0);
    gfx->BeginLines();
    const vector2 diagonal[2] = { vector2(0, 0), vector2(1, 1) };
    gfx->DrawLines2d(diagonal, 2, vector4(1, 1, 1, 1));
    // With identity matrices the points are in clip space: y = 0.5 is the
    // row a quarter down from the top.
    gfx->SetTransform(kGfxServer2::View, matrix44());
    gfx->SetTransform(kGfxServer2::Projection, matrix44());
    const vector3 across[2] = { vector3(-1.0f, 0.5f, 0.5f), vector3(1.0f, 0.5f, 0.5f) };
    gfx->DrawLines3d(across, 2, vector4(1, 0, 0, 1));
    gfx->EndLines();
    gfx->EndScene();
    gfx->PresentScene();
    gfx->EndFrame();

    int onDiagonal = 0;
    for (int i = 0; i < 64; i++) {
        // Only the colour bits are compared, and the diagonal from (0,0) to (1,1) may miss up to 4
        // of the 64 pixels (i,i).
        onDiagonal += (ReadBackPixel(i, i) & 0x00FFFFFF) == 0xFFFFFF ? 1 : 0;
    }
    EXPECT_GE(onDiagonal, 60);
    // Pixel (40,10) lies off the diagonal and above the red line, so it keeps the black clear
    // colour.
    EXPECT_EQ(0xFF000000u, ReadBackPixel(40, 10));
    int redRow = -1;
    for (int y = 0; y < 64; y++) {
        if ((ReadBackPixel(50, y) & 0x00FFFFFF) == 0xFF0000) {
            redRow = y;
        }
    }
    // redRow keeps the last red row in column 50: clip y = 0.5 maps to (1 - 0.5) / 2 * 64 = 16
    // rows from the top, so row 15 or 16 passes.
    EXPECT_NEAR(15.5, redRow, 0.6);
}

} // namespace
