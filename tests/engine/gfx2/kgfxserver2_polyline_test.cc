/*
 * Checks that DrawPolyline2d scales pixel points to display units for an 800 by 400 mode and hands
 * each polyline to DrawLines2d, which a subclass records, and that misuse asserts.
 */
#include "gfx2/kgfxserver2.h"
#include "gfxtestkit.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

/// Keeps the points of every 2D line it is asked to draw.
class kLineRecordingGfx : public kTestGfxServer
{
public:
    // Copies the vertices so the test can read them after the call; the colour is ignored.
    void DrawLines2d(const vector2* vertices, int count, const vector4& /*color*/) override
    {
        this->lines.emplace_back(vertices, vertices + count);
    }
    std::vector<std::vector<vector2>> lines;
};

class kPolylineTest : public kKernelFixture
{
protected:
    void SetUp() override
    {
        this->gfx = kNew(kLineRecordingGfx);
        kDisplayMode2 mode;
        mode.SetWidth(800);
        mode.SetHeight(400);
        this->gfx->SetDisplayMode(mode);
    }
    void TearDown() override
    {
        this->gfx->Release();
    }

    kLineRecordingGfx* gfx = nullptr;
};

} // namespace

// Each point is divided by the display size: (400, 100) gives (0.5, 0.25) and (800, 400) gives (1,
// 1). A one-point polyline is still passed on.
TEST_F(kPolylineTest, PixelsBecomeDisplayUnits)
{
    const vector2 points[] = {vector2(0.0f, 0.0f), vector2(400.0f, 100.0f), vector2(800.0f, 400.0f)};
    this->gfx->BeginLines();
    this->gfx->DrawPolyline2d(points, 3, vector4(1.0f, 0.0f, 0.0f, 1.0f));
    this->gfx->DrawPolyline2d(points + 1, 1, vector4(1.0f, 0.0f, 0.0f, 1.0f));
    this->gfx->EndLines();
    ASSERT_EQ(2u, this->gfx->lines.size());
    ASSERT_EQ(3u, this->gfx->lines[0].size());
    EXPECT_FLOAT_EQ(0.5f, this->gfx->lines[0][1].x);
    EXPECT_FLOAT_EQ(0.25f, this->gfx->lines[0][1].y);
    EXPECT_FLOAT_EQ(1.0f, this->gfx->lines[0][2].x);
    EXPECT_FLOAT_EQ(1.0f, this->gfx->lines[0][2].y);
    EXPECT_EQ(1u, this->gfx->lines[1].size());
}

TEST_F(kPolylineTest, MisuseIsAProgrammingError)
{
    const vector2 point(1.0f, 1.0f);
    // Outside BeginLines even a valid point is rejected.
    EXPECT_DEATH(this->gfx->DrawPolyline2d(&point, 1, vector4()), "this->inBeginLines");
    this->gfx->BeginLines();
    EXPECT_DEATH(this->gfx->DrawPolyline2d(nullptr, 1, vector4()), "vertexList");
    EXPECT_DEATH(this->gfx->DrawPolyline2d(&point, 0, vector4()), "numVertices > 0");
    this->gfx->EndLines();
}
