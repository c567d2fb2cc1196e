// A terrain drawn for real: the Direct3D 9 server on OpenGL (llvmpipe when
// headless), the project's terrain effect and a terrain node's two depth
// ranges. A flat terrain of four coloured quarters is seen from above with
// the camera's far plane through it, so the quarters' middles come from
// the far range and the centre from the near one; the frame is saved as a
// PNG and checked where each quarter projects. The build's sample hills
// are drawn and saved too.
#include "terraintestkit.h"
#include "common/ktestbackbuffer.h"
#include "platform/gfx/gfxopengl.h"
#include "scene/krendercontext.h"
#include "scene/ksceneserver.h"
#include "terrain/kterrainnode.h"

#include <cstdlib>
#include <filesystem>

namespace
{

const int Size = 256;

struct Rgb
{
    int r, g, b;
};

class kTerrainGlTest : public kTerrainFixture
{
protected:
    void SetUp() override
    {
        displaySize = Size;
        kTerrainFixture::SetUp();
    }
    gfx::Driver* MakeDriver() override
    {
        // No OpenGL is a failure here: this test exists to draw.
        return gfx::CreateGlDriver(gfx::GlOptions());
    }

    /// Draws frames of the node seen from eye looking straight down.
    void Draw(kTerrainNode* node, const vector3& eye, const kCamera2& camera, int frames)
    {
        matrix44 view;
        view.LookAtRh(eye, eye - vector3(0.0f, 1.0f, 0.0f), vector3(0.0f, 0.0f, -1.0f));
        kRenderContext context;
        for (int i = 0; i < frames; i++) {
            gfx->SetCamera(camera);
            gfx->SetTransform(kGfxServer2::View, view);
            gfx->SetTransform(kGfxServer2::Model, matrix44());
            EXPECT_TRUE(RenderNodeFrame(node, context));
        }
    }

    /// Saves the frame as <name>.png in the temporary folder (and under
    /// KESTREL_TERRAIN_SHOTS when that is set) and keeps its pixels.
    void ReadBack(const char* name)
    {
        gfx::Device* device = gfx->GetD3D9Device();
        pixels = kTestSaveBackBuffer(device, dir / (std::string(name) + ".png"));
        ASSERT_EQ(size_t(Size) * Size * 4, pixels.size());
        if (const char* shots = getenv("KESTREL_TERRAIN_SHOTS")) {
            std::filesystem::create_directories(shots);
            kTestSaveBackBuffer(device, std::string(shots) + "/" + name + ".png");
        }
    }

    /// The pixel where a world point lands with the camera and view set.
    Rgb At(const vector3& p) const
    {
        const matrix44& vp = gfx->GetTransform(kGfxServer2::ViewProjection);
        const vector4 c = vp.Transform(vector4(p.x, p.y, p.z, 1.0f));
        const int x = std::min(Size - 1, std::max(0, int((c.x / c.w + 1.0f) * 0.5f * Size)));
        const int y = std::min(Size - 1, std::max(0, int((1.0f - c.y / c.w) * 0.5f * Size)));
        const uint8_t* px = &pixels[(size_t(y) * Size + size_t(x)) * 4];
        return Rgb{px[0], px[1], px[2]};
    }

    std::vector<uint8_t> pixels;
};

} // namespace

TEST_F(kTerrainGlTest, QuartersShowTheirColoursFromBothDepthRanges)
{
    kTerrainWriter::Layout layout;
    layout.treeDepth = 3;
    layout.chunkQuads = 4;
    layout.chunkDimension = 16.0f;
    kTerrainWriter::Tiles tiles;
    tiles.treeDepth = 3;
    tiles.tileSize = 16;
    // Image rows run along z: red and green at small z, blue and yellow beyond.
    const std::string base = WriteTerrain("quarters", layout, tiles, [](int, int) { return 0; },
                                          [](float u, float v) {
                                              const uint32_t quarters[4] = {0xFFFF0000u, 0xFF00FF00u,
                                                                            0xFF0000FFu, 0xFFFFFF00u};
                                              return quarters[(u >= 0.5f ? 1 : 0) + (v >= 0.5f ? 2 : 0)];
                                          });
    Run("new kterrainnode /usr/t; /usr/t.setshader terrain");
    auto* node = static_cast<kTerrainNode*>(kernel->Lookup("/usr/t"));
    node->SetChunkFile((base + ".chu").c_str());
    node->SetTexQuadFile((base + ".tqt2").c_str());
    ASSERT_TRUE(node->LoadResources());
    // The far plane at 62: the middle (60 away) is near, the quarters' middles
    // (64 away) and the corners far.
    const kCamera2 camera(60.0f, 1.0f, 0.1f, 62.0f);
    const vector3 eye(32.0f, 60.0f, 32.0f);
    Draw(node, eye, camera, 5);
    ReadBack("terrain_quarters");

    struct Case
    {
        vector3 where;
        Rgb colour;
    };
    // Flat ground facing the sun from above gets 0.4 + 0.6 * 0.933 of its colour.
    const Case cases[] = {
        {vector3(16.0f, 0.0f, 16.0f), {245, 0, 0}},   {vector3(48.0f, 0.0f, 16.0f), {0, 245, 0}},
        {vector3(16.0f, 0.0f, 48.0f), {0, 0, 245}},   {vector3(48.0f, 0.0f, 48.0f), {245, 245, 0}},
        {vector3(30.0f, 0.0f, 30.0f), {245, 0, 0}},   {vector3(34.0f, 0.0f, 34.0f), {245, 245, 0}},
        {vector3(-20.0f, 0.0f, 32.0f), {26, 26, 77}}, {vector3(84.0f, 0.0f, 84.0f), {26, 26, 77}},
    };
    for (const Case& c : cases) {
        const Rgb got = At(c.where);
        EXPECT_NEAR(c.colour.r, got.r, 12) << c.where.x << ", " << c.where.z;
        EXPECT_NEAR(c.colour.g, got.g, 12) << c.where.x << ", " << c.where.z;
        EXPECT_NEAR(c.colour.b, got.b, 12) << c.where.x << ", " << c.where.z;
    }
    // The camera is the caller's again.
    EXPECT_EQ(62.0f, gfx->GetCamera().GetFarPlane());
}

TEST_F(kTerrainGlTest, SampleHillsDraw)
{
    const std::string base = KESTREL_SOURCE_DIR "/export/terrain/hills";
    ASSERT_TRUE(std::filesystem::exists(base + ".chu")) << "the build makes the sample terrain";
    Run("new kterrainnode /usr/t; /usr/t.setshader terrain");
    auto* node = static_cast<kTerrainNode*>(kernel->Lookup("/usr/t"));
    node->SetChunkFile((base + ".chu").c_str());
    node->SetTexQuadFile((base + ".tqt2").c_str());
    node->SetMaxPixelError(2.0f);
    ASSERT_TRUE(node->LoadResources());
    const vector3 eye(256.0f, 420.0f, 256.0f);
    Draw(node, eye, kCamera2(60.0f, 1.0f, 0.1f, 2000.0f), 8);
    ReadBack("terrain_hills");
    int ground = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        ground += (std::abs(pixels[i] - 26) + std::abs(pixels[i + 1] - 26) + std::abs(pixels[i + 2] - 77) > 30) ? 1 : 0;
    }
    // The hills fill the middle of the view; only a rim of sky stays.
    EXPECT_GT(ground, Size * Size / 2);
}
