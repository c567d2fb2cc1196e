// Particles drawn on OpenGL (llvmpipe) over their texture's outline and
// over whole quads: the same picture, fewer fragments shaded. The two
// pictures stay in the build's temporary folder (particles_*.png).
#include "particletestkit.h"
#include "common/ktestbackbuffer.h"
#include "common/ktestskip.h"
#include "common/ktesttempdir.h"
#include "gfx2/ktexture2.h"
#include "platform/gfx/gfxquery.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

const int Size = 128;

class kParticleGlTest : public kParticleFixture
{
protected:
    /// A 64 x 64 white sprite whose alpha fades from the centre to nothing
    /// at a radius of 0.35 (of the side), off centre so that the quads' rotation shows.
    kTexture2* Sprite()
    {
        std::vector<unsigned char> rgba;
        for (int y = 0; y < 64; y++) {
            for (int x = 0; x < 64; x++) {
                const float d = std::hypot((float(x) + 0.5f) / 64.0f - 0.45f, (float(y) + 0.5f) / 64.0f - 0.55f) / 0.35f;
                const float a = d < 1.0f ? 1.0f - d : 0.0f;
                rgba.insert(rgba.end(), {255, (unsigned char)(160 + x), (unsigned char)(100 + y * 2),
                                         (unsigned char)std::lround(a * 255.0f)});
            }
        }
        EXPECT_TRUE(stbi_write_png((dir / "sprite.png").c_str(), 64, 64, 4, rgba.data(), 64 * 4));
        kTexture2* tex = gfx->NewTexture("sprite");
        owned.push_back(tex);
        tex->SetFilename((dir / "sprite.png").c_str());
        EXPECT_TRUE(tex->Load());
        return tex;
    }

    /// Points on a line across the view: particles born at any of them.
    kMesh2* LineMesh()
    {
        std::vector<float> vertices;
        std::vector<ushort> indices;
        for (int i = 0; i < 9; i++) {
            const float x = -2.0f + 0.5f * float(i);
            vertices.insert(vertices.end(), {x, 0.4f * std::sin(float(i)), -0.3f * float(i), 0, 1, 0});
            indices.push_back(ushort(i));
        }
        return MakeMesh(vertices, indices);
    }

    /// Draws the emitter's particles at time t over a grey screen; the
    /// fragments shaded and the picture.
    std::vector<uint8_t> Draw(kParticleEmitter* emitter, kShader2* shader, double t, const char* name,
                              uint32_t& outFragments)
    {
        gfx::Device* device = gfx->GetD3D9Device();
        gfx::Query* query = nullptr;
        EXPECT_TRUE(gfx::Succeeded(device->CreateQuery(gfx::QUERYTYPE_FRAGMENTS, &query)));
        EXPECT_TRUE(gfx->BeginFrame());
        EXPECT_TRUE(gfx->BeginScene());
        gfx->Clear(kGfxServer2::AllBuffers, 0.3f, 0.35f, 0.4f, 1.0f, 1.0f, 0);
        gfx->SetShader(shader);
        shader->Begin(true);
        shader->BeginPass(0);
        if (query) {
            query->Issue(gfx::ISSUE_BEGIN);
        }
        emitter->Render(t);
        if (query) {
            query->Issue(gfx::ISSUE_END);
        }
        shader->EndPass();
        shader->End();
        gfx->EndScene();
        gfx->EndFrame();
        outFragments = 0;
        while (query && gfx::NOTREADY == query->GetData(&outFragments, sizeof(outFragments), gfx::GETDATA_FLUSH)) {
        }
        gfx::SafeRelease(query);
        const char* tmp = std::getenv("TMPDIR");
        return kTestSaveBackBuffer(device, std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name);
    }

    kTestTempDir dir;
};

} // namespace

TEST_F(kParticleGlTest, ParticlesOverTheirOutlineDrawTheWholeQuadsPictureOverFewerFragments)
{
    if (!OpenGl(Size)) {
        K_TEST_NO_GL();
    }
    gfx::Query* counter = nullptr;
    if (gfx::Failed(gfx->GetD3D9Device()->CreateQuery(gfx::QUERYTYPE_FRAGMENTS, &counter))) {
        K_TEST_CANNOT_RUN() << "the OpenGL driver does not count fragments";
    }
    gfx::SafeRelease(counter);
    kShader2* shader = LoadParticleShader();
    ASSERT_TRUE(shader->IsLoaded());
    kTexture2* sprite = Sprite();
    shader->SetTexture(kShaderState::DiffMap0, sprite);
    kParticleOutline outline;
    ASSERT_TRUE(outline.Read(sprite));

    // Particles that turn as they live and grow from a few pixels to a
    // third of the screen, so that every level's polygon is drawn.
    kParticleEmitter* emitter = MakeEmitter(LineMesh(), 12.0f, 4.0f);
    emitter->SetCurve(kParticleEmitter::ParticleScale, envelopecurve(0.03f, 0.8f, 1.6f, 2.6f, 0.3f, 0.7f, 0.0f, 0.0f, 0));
    emitter->SetCurve(kParticleEmitter::ParticleRotationVelocity, Constant(1.3f));
    emitter->SetCurve(kParticleEmitter::ParticleAlpha, Constant(0.8f));
    emitter->SetStartRotation(3.0f);
    SetViewer(vector3(0.0f, 0.0f, 6.0f));
    matrix44 projection;
    projection.PerspFovRh(kDegToRad(60.0f), 1.0f, 0.1f, 100.0f);
    gfx->SetTransform(kGfxServer2::Projection, projection);
    for (int i = 0; i <= 40; i++) {
        emitter->Trigger(0.1 * i);
    }
    ASSERT_GT(emitter->GetNumParticles(), 30);

    uint32_t wholeFragments = 0;
    uint32_t trimmedFragments = 0;
    emitter->SetOutline(nullptr);
    const std::vector<uint8_t> whole = Draw(emitter, shader, 4.0, "particles_whole.png", wholeFragments);
    emitter->SetOutline(&outline);
    const std::vector<uint8_t> trimmed = Draw(emitter, shader, 4.0, "particles_trimmed.png", trimmedFragments);
    ASSERT_EQ(whole.size(), trimmed.size());
    ASSERT_FALSE(whole.empty());

    int lit = 0;
    int maxDiff = 0;
    for (size_t i = 0; i < whole.size(); i += 4) {
        lit += (whole[i] > 120) ? 1 : 0;
        for (size_t c = 0; c < 3; c++) {
            maxDiff = std::max(maxDiff, std::abs(int(whole[i + c]) - int(trimmed[i + c])));
        }
    }
    EXPECT_GT(lit, Size * Size / 10) << "the particles cover part of the screen";
    EXPECT_LE(maxDiff, 2) << "the outline cut off what shows";
    EXPECT_GT(wholeFragments, 0u);
    EXPECT_LT(double(trimmedFragments), 0.8 * double(wholeFragments));
}
