// The fixed-function emulation on OpenGL: lights with Direct3D's
// attenuation and range, the material, texture stage 0 and fog, each read
// from the centre of a quad that faces the eye.
#include "gfxtestdevice.h"
#include "common/ktestskip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace gfx;

namespace
{

// The target is Size by Size pixels, and the result is read at (Size/2, Size/2), the centre of the
// quad.
const uint32_t Size = 16;

// The field offsets must match FfpElements: position at 0, normal at 12, colour at 24, texture
// coordinates at 28.
struct FfpVertex
{
    float x, y, z;
    float nx, ny, nz;
    uint32_t color;
    float u, v;
};

// These offsets describe FfpVertex, so changing that struct means changing these entries too.
const VertexElement FfpElements[] = {
    {0, 0, DECLTYPE_FLOAT3, DECLMETHOD_DEFAULT, DECLUSAGE_POSITION, 0},
    {0, 12, DECLTYPE_FLOAT3, DECLMETHOD_DEFAULT, DECLUSAGE_NORMAL, 0},
    {0, 24, DECLTYPE_D3DCOLOR, DECLMETHOD_DEFAULT, DECLUSAGE_COLOR, 0},
    {0, 28, DECLTYPE_FLOAT2, DECLMETHOD_DEFAULT, DECLUSAGE_TEXCOORD, 0},
    DECL_END,
};

/// A white light with the attenuation the engine gives its lights.
Light WhiteLight(LightType type, Vector3 directionOrPosition, float range = 10.0f)
{
    Light l = {};
    l.type = type;
    l.diffuse = {1, 1, 1, 1};
    l.range = range;
    // The linear term is 5/range, so at a distance d the light is scaled by 1/(5d/range). With
    // range 10 and d 2 the scale is exactly 1.
    l.attenuation1 = 5.0f / range;
    l.falloff = 1.0f;
    l.phi = 3.14159265f;
    (type == LIGHT_DIRECTIONAL ? l.direction : l.position) = directionOrPosition;
    return l;
}

Material PlainMaterial(float r, float g, float b)
{
    Material m = {};
    m.diffuse = {r, g, b, 1};
    return m;
}

/// Lighting on with one light and a material.
std::function<void(Device*)> Lit(const Light& light, const Material& material, bool colorVertex = true)
{
    // The lambda captures by value, so each case keeps its own light and material after Lit
    // returns.
    return [=](Device* d) {
        d->SetLight(0, light);
        d->LightEnable(0, true);
        d->SetMaterial(material);
        // While RS_COLORVERTEX is 1, the vertex colour takes the place of the diffuse material.
        // With 0 the material's own diffuse colour is used.
        d->SetRenderState(RS_COLORVERTEX, colorVertex ? 1 : 0);
        d->SetRenderState(RS_LIGHTING, 1);
    };
}

// The name doubles as the generated test name and selects the texture case. Expected is 0xRRGGBB,
// compared per channel.
struct FfpCase
{
    const char* name;
    uint32_t vertexColor;
    std::function<void(Device*)> setup;
    uint32_t expected;
};

class FfpTest : public ::testing::TestWithParam<FfpCase>
{
protected:
    void SetUp() override
    {
        if (!gfxtest::OpenGlDevice(GlOptions(), Size, this->driver, this->kit.device)) {
            K_TEST_NO_GL();
        }
    }
    void TearDown() override
    {
        // kit.device may be null when SetUp skipped the test. The texture and declaration are
        // unbound before they are released.
        if (this->kit.device) {
            this->kit.device->SetTexture(0, nullptr);
            this->kit.device->SetVertexDeclaration(nullptr);
        }
        SafeRelease(this->texture);
        SafeRelease(this->declaration);
        gfxtest::CloseDevice(this->kit, this->driver);
    }

    Driver* driver = nullptr;
    gfxtest::DrawKit kit;
    VertexDeclaration* declaration = nullptr;
    Texture* texture = nullptr;
};

TEST_P(FfpTest, CentreOfAFacingQuad)
{
    Device* dev = this->kit.device;
    Program* ffp = dev->GetFixedFunctionProgram();
    ASSERT_TRUE(ffp);
    ASSERT_EQ(OK, dev->CreateVertexDeclaration(FfpElements, &this->declaration));
    ASSERT_EQ(OK, dev->SetProgram(ffp));
    dev->SetVertexDeclaration(this->declaration);
    dev->SetRenderState(RS_CULLMODE, CULL_NONE);
    dev->SetRenderState(RS_ZENABLE, ZB_FALSE);
    // Lighting starts off. Lit cases turn it on in their setup, which runs later.
    dev->SetRenderState(RS_LIGHTING, 0);
    // Only this case binds a texture, a single texel on stage 0.
    if (GetParam().name == std::string("TextureModulatesTheVertexColour")) {
        ASSERT_EQ(OK, dev->CreateTexture(1, 1, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &this->texture));
        LockedRect locked = {};
        ASSERT_EQ(OK, this->texture->LockRect(0, locked, nullptr, 0));
        *static_cast<uint32_t*>(locked.bits) = 0xFFFF00FF;
        this->texture->UnlockRect(0);
        dev->SetTexture(0, this->texture);
    }
    // Setup runs after the defaults above, so a case's render states override them.
    GetParam().setup(dev);

    // Identity transforms: positions are clip space, the eye looks along +z.
    const uint32_t c = GetParam().vertexColor;
    // The two triangles cover the whole clip square at z 0.5. Every normal points at the eye along
    // -z.
    const FfpVertex quad[6] = {
        {-1, 1, 0.5f, 0, 0, -1, c, 0, 0}, {1, 1, 0.5f, 0, 0, -1, c, 1, 0},  {-1, -1, 0.5f, 0, 0, -1, c, 0, 1},
        {-1, -1, 0.5f, 0, 0, -1, c, 0, 1}, {1, 1, 0.5f, 0, 0, -1, c, 1, 0}, {1, -1, 0.5f, 0, 0, -1, c, 1, 1},
    };
    // Opaque black is what unlit, out-of-range and fully fogged-out results compare against.
    dev->Clear(0, nullptr, CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(OK, dev->BeginScene());
    EXPECT_EQ(OK, dev->DrawPrimitiveUP(PT_TRIANGLELIST, 2, quad, sizeof(FfpVertex)));
    dev->EndScene();
    const uint32_t pixel = gfxtest::PixelAt(this->kit.ReadTarget(), Size, Size / 2, Size / 2);
    // Only the red, green and blue bytes are compared, with ±2 for rounding. Alpha is ignored.
    for (int shift = 0; shift < 24; shift += 8) {
        EXPECT_NEAR(int((GetParam().expected >> shift) & 0xFF), int((pixel >> shift) & 0xFF), 2)
            << std::hex << "got " << pixel;
    }
}

// At sixty degrees the light's direction makes an angle with cosine 0.5 against the normal, giving
// 0.5 and 0x80. In the out-of-range case, the vertices are lit at the corners, 4.243 units from
// the light, which lies beyond range 3, so the quad is black.
INSTANTIATE_TEST_SUITE_P(
    Lighting, FfpTest,
    ::testing::Values(
        FfpCase{"UnlitTakesTheVertexColour", 0xFFFF0000, [](Device*) {}, 0xFF0000},
        // The vertex colour is the diffuse material while ColorVertex is on.
        FfpCase{"DirectionalLightOnTheVertexColour", 0xFFFF0000,
                Lit(WhiteLight(LIGHT_DIRECTIONAL, {0, 0, 1}), PlainMaterial(0, 1, 0)), 0xFF0000},
        FfpCase{"DirectionalLightOnTheMaterial", 0xFFFF0000,
                Lit(WhiteLight(LIGHT_DIRECTIONAL, {0, 0, 1}), PlainMaterial(0, 1, 0), false), 0x00FF00},
        FfpCase{"DirectionalLightAtSixtyDegrees", 0xFFFFFFFF,
                Lit(WhiteLight(LIGHT_DIRECTIONAL, {0, 0.8660254f, 0.5f}), PlainMaterial(1, 1, 1)), 0x808080},
        // Lit at the corners, 4.243 units away: 1 / (5 / range x 4.243) of
        // the light at an angle of cos 4 / 4.243, 0.444 in all (0x71).
        FfpCase{"PointLightAttenuatesWithDistance", 0xFFFFFFFF,
                Lit(WhiteLight(LIGHT_POINT, {0, 0, -3.5f}), PlainMaterial(1, 1, 1)), 0x717171},
        // Nine lights of a tenth each, and only eight of them are drawn.
        FfpCase{"EightLightsAtMost", 0xFFFFFFFF,
                [](Device* d) {
                    // Nine lights at 0.1 each: if all of them counted the result would be 0.9, and
                    // the expected 0xCC is 0.8, eight lights.
                    for (uint32_t i = 0; i < 9; i++) {
                        Light l = WhiteLight(LIGHT_DIRECTIONAL, {0, 0, 1});
                        l.diffuse = {0.1f, 0.1f, 0.1f, 1};
                        d->SetLight(i, l);
                        d->LightEnable(i, true);
                    }
                    d->SetMaterial(PlainMaterial(1, 1, 1));
                    d->SetRenderState(RS_LIGHTING, 1);
                },
                0xCCCCCC},
        FfpCase{"PointLightOutOfRange", 0xFFFFFFFF,
                Lit(WhiteLight(LIGHT_POINT, {0, 0, -3.5f}, 3.0f), PlainMaterial(1, 1, 1)), 0x000000},
        FfpCase{"AmbientOfTheDeviceAndTheMaterial", 0xFFFFFFFF,
                [](Device* d) {
                    Material m = PlainMaterial(1, 1, 1);
                    // The device ambient 0x40 is scaled per channel by the material's ambient:
                    // 0x40·1, 0x40·0.5 = 0x20 and 0x40·1, giving 0x402040.
                    m.ambient = {1, 0.5f, 1, 1};
                    d->SetMaterial(m);
                    d->SetRenderState(RS_AMBIENT, 0xFF404040);
                    d->SetRenderState(RS_LIGHTING, 1);
                },
                0x402040},
        FfpCase{"TextureModulatesTheVertexColour", 0xFFFF8080, [](Device*) {}, 0xFF0080},
        FfpCase{"LinearFogByViewDepth", 0xFF000000,
                [](Device* d) {
                    d->SetRenderState(RS_FOGENABLE, 1);
                    d->SetRenderState(RS_FOGVERTEXMODE, FOG_LINEAR);
                    // With identity transforms the view depth is 0.5. Linear fog from 0 to 1 keeps
                    // (1 − 0.5) of the black vertex colour and mixes in 0.5 of the white fog,
                    // giving 0x808080.
                    d->SetRenderState(RS_FOGSTART, FloatBits(0.0f));
                    d->SetRenderState(RS_FOGEND, FloatBits(1.0f));
                    d->SetRenderState(RS_FOGCOLOR, 0xFFFFFFFF);
                },
                0x808080}),
    [](const ::testing::TestParamInfo<FfpCase>& info) { return std::string(info.param.name); });

} // namespace
