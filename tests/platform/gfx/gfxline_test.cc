// The line: strips in pixels or through a matrix, one pixel wide, and the
// device's state kept around them.
#include "helpertestkit.h"

#include "platform/gfx/helpers/gfxline.h"

#include <gtest/gtest.h>

using namespace gfx;

namespace
{

using LineNullTest = gfxtest::NullFixture;

// Each case brackets one strip with Begin and End, and expects at most one line-strip draw of
// count-1 segments.
TEST_F(LineNullTest, AStripOfNPointsIsOneDrawOfNMinusOneSegments)
{
    Line* line = nullptr;
    ASSERT_EQ(OK, CreateLine(this->device, &line));
    NullDevice* null = AsNullDevice(this->device);
    const Vector2 points[3] = {{0, 0}, {10, 0}, {10, 10}};
    this->device->BeginScene();
    struct Case
    {
        uint32_t count;
        size_t draws;
    };
    // One point makes no segment and so no draw, two points make one draw of one segment, and
    // three points make one draw of two segments.
    for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{3, 1}}) {
        null->ClearCalls();
        ASSERT_EQ(OK, line->Begin());
        EXPECT_EQ(OK, line->Draw(points, c.count, 0xFFFFFFFF));
        ASSERT_EQ(OK, line->End());
        ASSERT_EQ(c.draws, null->CountCalls(CallDrawPrimitiveUP)) << c.count;
        for (const Call& call : null->GetCalls()) {
            if (call.type == CallDrawPrimitiveUP) {
                EXPECT_EQ(uint32_t(PT_LINESTRIP), call.Arg(0));
                EXPECT_EQ(c.count - 1, call.Arg(1));
            }
        }
    }
    // Outside Begin/End a draw brackets itself and restores the depth test.
    this->device->SetRenderState(RS_ZENABLE, ZB_TRUE);
    EXPECT_EQ(OK, line->Draw(points, 2, 0xFFFFFFFF));
    uint32_t z = 0;
    this->device->GetRenderState(RS_ZENABLE, z);
    EXPECT_EQ(uint32_t(ZB_TRUE), z);
    EXPECT_FALSE(line->InBegin());
    this->device->EndScene();
    {
        gfxtest::LogCapture log;
        // End without a matching Begin is refused, and the complaint it logs goes into the
        // capture.
        EXPECT_EQ(INVALIDCALL, line->End());
    }
    line->Release();
}

using LineGlTest = gfxtest::HelperGlTest;

TEST_F(LineGlTest, PixelPointsAndTransformedPointsLandWhereTheySay)
{
    Line* line = nullptr;
    ASSERT_EQ(OK, CreateLine(Dev(), &line));
    ASSERT_EQ(OK, Dev()->BeginScene());
    line->Begin();
    // Draw takes pixel coordinates, so this line runs from the top-left corner to (Size, Size).
    const Vector2 diagonal[2] = {{0, 0}, {float(Size), float(Size)}};
    line->Draw(diagonal, 2, 0xFFFFFFFF);
    // Clip space: a horizontal line through the middle, in red.
    const Vector3 across[2] = {{-1.0f, 0.0f, 0.5f}, {1.0f, 0.0f, 0.5f}};
    // DrawTransform puts the points through the matrix into clip space, so y 0 falls between the
    // two middle rows.
    line->DrawTransform(across, 2, IdentityMatrix(), 0xFFFF0000);
    line->End();
    Dev()->EndScene();

    const std::vector<uint32_t> p = this->Pixels();
    ASSERT_EQ(size_t(Size * Size), p.size());
    int onDiagonal = 0;
    for (uint32_t i = 0; i < Size; i++) {
        // Rows 31 and 32 are skipped because the red line crosses the diagonal there.
        if (i != 31 && i != 32) {
            onDiagonal += p[i * Size + i] == 0xFFFFFF ? 1 : 0;
            // The pixel three columns right of the diagonal must stay black, which limits how wide
            // the drawn line may be.
            EXPECT_EQ(0u, p[i * Size + (i + 3) % Size]) << i;
        }
    }
    // At least Size-4 of the checked diagonal pixels must be white.
    EXPECT_GE(onDiagonal, int(Size) - 4);
    int redRow = -1;
    for (uint32_t y = 0; y < Size; y++) {
        // Keeps the last red row found in column 5. With 31.5 expected and a tolerance of 0.6,
        // either row 31 or row 32 passes.
        if (p[y * Size + 5] == 0xFF0000) {
            redRow = int(y);
        }
    }
    EXPECT_NEAR(31.5, redRow, 0.6);
    line->Release();
}

} // namespace
