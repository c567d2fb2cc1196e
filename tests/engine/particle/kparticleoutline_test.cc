// Particle texture outlines: the polygons hold every point at which a
// texel of alpha above zero is read and reach no further than they must,
// a level holds the finer ones, the triangles tile the polygon, the box
// serves small particles and the cut large ones, and textures are read
// level by level or, where their alpha cannot be read, shown whole.
#include "particletestkit.h"
#include "common/ktesttempdir.h"
#include "gfx2/ktexture2.h"
#include "particle/kparticleoutline.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

typedef kParticleOutline::Polygon Polygon;
typedef std::function<float(float, float)> AlphaOf;

/// Alpha bytes of a w x h image from a function of the texel's centre in 0..1.
std::vector<unsigned char> Alpha(int w, int h, const AlphaOf& f)
{
    std::vector<unsigned char> alpha(size_t(w) * size_t(h));
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            const float a = std::fmax(0.0f, std::fmin(1.0f, f((float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h))));
            alpha[size_t(y) * size_t(w) + size_t(x)] = (unsigned char)std::lround(a * 255.0f);
        }
    }
    return alpha;
}

/// A disc of radius r round (cx, cy), fading out to its edge.
AlphaOf Disc(float cx, float cy, float r)
{
    return [=](float u, float v) {
        const float d = std::hypot(u - cx, v - cy) / r;
        return d < 1.0f ? 1.0f - d : 0.0f;
    };
}

/// Twice the signed area of the triangle a, b, q.
float Cross(const vector2& a, const vector2& b, const vector2& q)
{
    return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
}

/// Whether q lies in the convex polygon, its edges included.
bool Inside(const Polygon& p, const vector2& q)
{
    if (p.numCorners < 3) {
        return false;
    }
    const float winding = Cross(p.corners[0], p.corners[1], p.corners[2]);
    for (int i = 0; i < p.numCorners; i++) {
        if (Cross(p.corners[i], p.corners[(i + 1) % p.numCorners], q) * winding < -1e-6f) {
            return false;
        }
    }
    return true;
}

/// The corners of what linear filtering of a w x h level reads from each
/// visible texel (its square grown by half a texel), clamped to the
/// square as the particle sampler clamps.
std::vector<vector2> ReadPoints(const std::vector<unsigned char>& alpha, int w, int h)
{
    std::vector<vector2> points;
    auto clamp = [](float f) { return std::fmax(0.0f, std::fmin(1.0f, f)); };
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            if (alpha[size_t(y) * size_t(w) + size_t(x)] == 0) {
                continue;
            }
            for (float dy : {-0.5f, 1.5f}) {
                for (float dx : {-0.5f, 1.5f}) {
                    points.push_back(vector2(clamp((float(x) + dx) / float(w)), clamp((float(y) + dy) / float(h))));
                }
            }
        }
    }
    return points;
}

/// Every edge of the polygon inside the square touches one of the points:
/// the polygon reaches no further than they do.
void ExpectTight(const Polygon& p, const std::vector<vector2>& points, const char* which)
{
    for (int i = 0; i < p.numCorners; i++) {
        const vector2& a = p.corners[i];
        const vector2& b = p.corners[(i + 1) % p.numCorners];
        const bool onBorder = (a.x == b.x && (a.x == 0.0f || a.x == 1.0f)) || (a.y == b.y && (a.y == 0.0f || a.y == 1.0f));
        if (onBorder) {
            continue;
        }
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        bool touched = false;
        for (const vector2& q : points) {
            touched = touched || std::fabs(Cross(a, b, q)) / length < 1e-4f;
        }
        EXPECT_TRUE(touched) << which << " edge " << i << " lies off what shows";
    }
}

float TriangleArea(const Polygon& p)
{
    float area = 0.0f;
    for (int t = 0; t < p.numTriangles; t++) {
        area += std::fabs(Cross(p.corners[p.triangles[t][0]], p.corners[p.triangles[t][1]], p.corners[p.triangles[t][2]])) * 0.5f;
    }
    return area;
}

} // namespace

TEST(kParticleOutlineTest, PolygonsHoldWhatShowsAndReachNoFurther)
{
    struct Case
    {
        const char* what;
        AlphaOf alpha;
        int boxCorners;
        int cutCorners;
        /// At most this much of the square for the cut.
        float cutArea;
    };
    const Case cases[] = {
        {"opaque", [](float, float) { return 1.0f; }, 4, 4, 1.0f},
        {"clear", [](float, float) { return 0.0f; }, 0, 0, 0.0f},
        {"one texel in a corner", [](float u, float v) { return (u > 0.95f && v > 0.95f) ? 0.5f : 0.0f; }, 4, 4, 0.01f},
        {"a centred disc", Disc(0.5f, 0.5f, 0.3f), 4, 8, 0.55f},
        {"a disc off centre", Disc(0.3f, 0.6f, 0.25f), 4, 8, 0.4f},
        {"a diagonal bar", [](float u, float v) { return std::fabs(u - v) < 0.1f ? 1.0f : 0.0f; }, 4, 6, 0.45f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<unsigned char> alpha = Alpha(16, 16, c.alpha);
        const std::vector<vector2> points = ReadPoints(alpha, 16, 16);
        const kParticleOutline outline(alpha.data(), 16, 16);
        ASSERT_EQ(1, outline.GetNumLevels());
        const Polygon& box = outline.GetBox(0);
        const Polygon& cut = outline.GetCut(0);
        EXPECT_EQ(c.boxCorners, box.numCorners);
        EXPECT_EQ(c.cutCorners, cut.numCorners);
        for (const vector2& q : points) {
            ASSERT_TRUE(Inside(box, q)) << q.x << ", " << q.y;
            ASSERT_TRUE(Inside(cut, q)) << q.x << ", " << q.y;
        }
        ExpectTight(box, points, "box");
        ExpectTight(cut, points, "cut");
        EXPECT_LE(cut.area, box.area + 1e-6f);
        EXPECT_LE(cut.area, c.cutArea + 1e-6f);
    }
}

TEST(kParticleOutlineTest, ALevelHoldsWhatTheFinerLevelsShowAndTheLastServesBeyond)
{
    // Level 0 shows at the upper left only, level 1 at the lower right only.
    const std::vector<unsigned char> fine = Alpha(16, 16, Disc(0.2f, 0.2f, 0.15f));
    const std::vector<unsigned char> coarse = Alpha(8, 8, Disc(0.8f, 0.8f, 0.15f));
    kParticleOutline outline(fine.data(), 16, 16);
    outline.AddLevel(coarse.data(), 8, 8);
    ASSERT_EQ(2, outline.GetNumLevels());
    EXPECT_EQ(16, outline.GetWidth());
    const Polygon& first = outline.GetCut(0);
    const Polygon& second = outline.GetCut(1);
    for (const vector2& q : ReadPoints(fine, 16, 16)) {
        EXPECT_TRUE(Inside(first, q));
        EXPECT_TRUE(Inside(second, q));
    }
    for (const vector2& q : ReadPoints(coarse, 8, 8)) {
        EXPECT_FALSE(Inside(first, q) && q.x > 0.6f && q.y > 0.6f);
        EXPECT_TRUE(Inside(second, q));
    }
    EXPECT_EQ(&outline.GetCut(1), &outline.GetCut(7));
    EXPECT_EQ(&outline.GetCut(0), &outline.GetCut(-1));
}

TEST(kParticleOutlineTest, TrianglesTileThePolygonWithTheShortestInnerEdges)
{
    const std::vector<unsigned char> alpha = Alpha(32, 32, Disc(0.5f, 0.5f, 0.45f));
    const kParticleOutline outline(alpha.data(), 32, 32);
    for (const Polygon* p : {&outline.GetBox(0), &outline.GetCut(0)}) {
        ASSERT_GE(p->numCorners, 3);
        EXPECT_EQ(p->numCorners - 2, p->numTriangles);
        EXPECT_NEAR(p->area, TriangleArea(*p), 1e-5f);
        float outer = 0.0f;
        for (int i = 0; i < p->numCorners; i++) {
            const vector2& a = p->corners[i];
            const vector2& b = p->corners[(i + 1) % p->numCorners];
            outer += std::hypot(b.x - a.x, b.y - a.y);
        }
        // A fan from a corner of the octagon has inner edges across it; the
        // shortest split cuts off corners first.
        float fan = 0.0f;
        for (int i = 2; i + 1 < p->numCorners; i++) {
            fan += std::hypot(p->corners[i].x - p->corners[0].x, p->corners[i].y - p->corners[0].y);
        }
        EXPECT_LE(p->edges, outer + 2.0f * fan + 1e-5f);
        EXPECT_GE(p->edges, outer);
    }
    // The octagon's inner edges are shorter than any fan's.
    const Polygon& cut = outline.GetCut(0);
    ASSERT_EQ(8, cut.numCorners);
    float outer = 0.0f;
    for (int i = 0; i < 8; i++) {
        outer += std::hypot(cut.corners[(i + 1) % 8].x - cut.corners[i].x, cut.corners[(i + 1) % 8].y - cut.corners[i].y);
    }
    for (int from = 0; from < 8; from++) {
        float fan = 0.0f;
        for (int k = 2; k <= 6; k++) {
            const vector2& a = cut.corners[from];
            const vector2& b = cut.corners[(from + k) % 8];
            fan += std::hypot(b.x - a.x, b.y - a.y);
        }
        EXPECT_LT(cut.edges, outer + 2.0f * fan - 1e-4f) << "fan from corner " << from;
    }
}

TEST(kParticleOutlineTest, SmallParticlesTakeTheBoxAndLargeOnesTheCut)
{
    const std::vector<unsigned char> alpha = Alpha(64, 64, Disc(0.5f, 0.5f, 0.48f));
    const kParticleOutline outline(alpha.data(), 64, 64);
    const float crossover = outline.GetCrossover(0);
    ASSERT_GT(crossover, 0.0f);
    ASSERT_LT(crossover, 1000.0f);
    EXPECT_EQ(&outline.GetBox(0), &outline.GetPolygon(0, crossover * 0.5f));
    EXPECT_EQ(&outline.GetCut(0), &outline.GetPolygon(0, crossover * 2.0f));
    // What each costs in shaded pixels at either size, as the crossover weighs it.
    auto cost = [](const Polygon& p, float side) { return p.area * side * side + 2.0f * p.edges * side; };
    for (float side : {crossover * 0.5f, crossover * 2.0f}) {
        const Polygon& chosen = outline.GetPolygon(0, side);
        const Polygon& other = (&chosen == &outline.GetBox(0)) ? outline.GetCut(0) : outline.GetBox(0);
        EXPECT_LE(cost(chosen, side), cost(other, side)) << side;
    }
    // Where the cut saves nothing, the box serves every size.
    const std::vector<unsigned char> opaque = Alpha(8, 8, [](float, float) { return 1.0f; });
    const kParticleOutline whole(opaque.data(), 8, 8);
    EXPECT_EQ(&whole.GetBox(0), &whole.GetPolygon(0, 1e6f));
}

TEST_F(kParticleFixture, TexturesAreReadLevelByLevelOrShowWhole)
{
    kTestTempDir dir;
    // A 16 x 16 disc: PNG images get the whole chain of levels on loading.
    const std::vector<unsigned char> alpha = Alpha(16, 16, Disc(0.5f, 0.5f, 0.3f));
    std::vector<unsigned char> rgba;
    for (unsigned char a : alpha) {
        rgba.insert(rgba.end(), {255, 255, 255, a});
    }
    ASSERT_TRUE(stbi_write_png((dir / "disc.png").c_str(), 16, 16, 4, rgba.data(), 16 * 4));
    kTexture2* disc = gfx->NewTexture("disc");
    owned.push_back(disc);
    disc->SetFilename((dir / "disc.png").c_str());
    ASSERT_TRUE(disc->Load());
    ASSERT_EQ(kTexture2::A8R8G8B8, disc->GetFormat());
    kParticleOutline outline;
    ASSERT_TRUE(outline.Read(disc));
    EXPECT_EQ(int(disc->GetNumMipLevels()), outline.GetNumLevels());
    EXPECT_EQ(16, outline.GetWidth());
    const kParticleOutline expected(alpha.data(), 16, 16);
    EXPECT_FLOAT_EQ(expected.GetCut(0).area, outline.GetCut(0).area);
    // Coarser levels blur the disc outwards: their polygons grow.
    EXPECT_GT(outline.GetCut(outline.GetNumLevels() - 1).area, outline.GetCut(0).area);

    // DXT blocks are not read: the whole square stays.
    kTexture2* dxt = gfx->NewTexture("dxt");
    owned.push_back(dxt);
    dxt->SetType(kTexture2::TEXTURE_2D);
    dxt->SetWidth(16);
    dxt->SetHeight(16);
    dxt->SetFormat(kTexture2::DXT5);
    dxt->SetUsage(kTexture2::CreateEmpty);
    ASSERT_TRUE(dxt->Load());
    kParticleOutline unread;
    EXPECT_FALSE(unread.Read(dxt));
    EXPECT_EQ(1, unread.GetNumLevels());
    EXPECT_FLOAT_EQ(1.0f, unread.GetCut(0).area);

    // The server reads a file's texture once, and none without a file.
    const kParticleOutline* found = server->FindOutline(disc);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(found, server->FindOutline(disc));
    EXPECT_FLOAT_EQ(outline.GetCut(0).area, found->GetCut(0).area);
    EXPECT_EQ(nullptr, server->FindOutline(dxt));
    EXPECT_EQ(nullptr, server->FindOutline(nullptr));
}
