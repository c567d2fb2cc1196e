// Pixels of the Direct3D 9 server on OpenGL (llvmpipe): the material
// effect lighting a textured mesh, the scissor rectangle and a user clip
// plane.
#include "shadertestkit.h"
#include "common/ktestskip.h"
#include "kernel/kfileserver2.h"

#include <stb_image_write.h>

#include <cmath>
#include <string>

namespace
{

void Append(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

/// A PNG of 2 x 2 pixels of one colour.
std::string OneColourPng(uint8_t r, uint8_t g, uint8_t b)
{
    const uint8_t pixels[2 * 2 * 3] = { r, g, b, r, g, b, r, g, b, r, g, b };
    std::string out;
    stbi_write_png_to_func(Append, &out, 2, 2, 3, pixels, 2 * 3);
    return out;
}

/// A light whose z axis (the direction towards a directional light) is
/// 60 degrees from the surface normal +z.
kLight SixtyDegreeLight(kLight::Type type, const vector3& position, float range)
{
    kLight light;
    light.SetType(type);
    light.SetRange(range);
    matrix44 m;
    m.m[1][1] = 0.5f;
    m.m[1][2] = -0.8660254f;
    m.m[2][1] = 0.8660254f;
    m.m[2][2] = 0.5f;
    m.m[3][0] = position.x;
    m.m[3][1] = position.y;
    m.m[3][2] = position.z;
    light.SetTransform(m);
    light.SetAmbient(vector4(0.2f, 0.2f, 0.2f, 1.0f));
    return light;
}

const char* const FlatEffect = "#kfx 1\n#include \"shaders:shared.fx\"\nfloat4 MatDiffuse = {0, 1, 0, 1};\n"
                               "glsl vertex vs { in vec4 a_POSITION0;\n"
                               "void main() { gl_Position = mul(a_POSITION0, ModelViewProjection); } }\n"
                               "glsl fragment fs { void main() { o_COLOR0 = MatDiffuse; } }\n"
                               "technique t { pass p { VertexProgram = vs; FragmentProgram = fs;\n"
                               " ScissorTestEnable = True; CullMode = None; ZEnable = False; } }\n";

int Channel(uint32_t argb, int shift)
{
    return int((argb >> shift) & 0xFF);
}

} // namespace

class kD3D9GlTest : public kShaderTest
{
protected:
    void SetUp() override
    {
        kShaderTest::SetUp();
        if (!OpenGl(this->Size(), this->Size())) {
            K_TEST_NO_GL();
        }
    }
    virtual int Size() const { return 64; }

    /// One frame that draws the quad with the shader after setup ran in the scene.
    template <class SETUP> void DrawQuad(kShader2* shader, SETUP setup)
    {
        kD3D9Mesh* quad = this->quad ? this->quad : (this->quad = QuadMesh());
        ASSERT_TRUE(gfx->BeginFrame());
        ASSERT_TRUE(gfx->BeginScene());
        gfx->Clear(kGfxServer2::AllBuffers, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0);
        setup();
        gfx->SetMesh(quad, quad);
        gfx->SetVertexRange(0, 4);
        gfx->SetIndexRange(0, 6);
        gfx->SetShader(shader);
        gfx->DrawIndexed(kGfxServer2::TriangleList);
        gfx->EndScene();
        gfx->PresentScene();
        gfx->EndFrame();
    }
    /// Model, view and projection: identity but for the quad at z 0.5.
    void ClipSpaceTransforms()
    {
        matrix44 model;
        model.m[3][2] = 0.5f;
        gfx->SetTransform(kGfxServer2::View, matrix44());
        gfx->SetTransform(kGfxServer2::Projection, matrix44());
        gfx->SetTransform(kGfxServer2::Model, model);
    }
    bool IsGreen(int x, int y) { return (ReadBackPixel(x, y) & 0xFFFFFF) == 0x00FF00; }
    bool IsBlack(int x, int y) { return (ReadBackPixel(x, y) & 0xFFFFFF) == 0; }

    kD3D9Mesh* quad = nullptr;
};

//------------------------------------------------------------------------------
struct MaterialCase
{
    const char* name;
    const char* technique;
    kGfxServer2::LightingType lighting;
    kLight light;
    /// The texture colour (200, 100, 50) times this.
    float factor;
};

class kD3D9MaterialTest : public kD3D9GlTest, public ::testing::WithParamInterface<MaterialCase>
{
};

TEST_P(kD3D9MaterialTest, LightsATexturedMesh)
{
    const MaterialCase& c = GetParam();
    dir.Write("tex.png", OneColourPng(200, 100, 50));
    kTexture2* texture = gfx->NewTexture(nullptr);
    owned.push_back(texture);
    texture->SetFilename((dir / "tex.png").c_str());
    ASSERT_TRUE(texture->Load());
    kShader2* shader = LoadShaderFile("shaders:default.fx");
    ASSERT_TRUE(shader->SetTechnique(c.technique));

    // The eye at the origin looks down -z at the quad 1 unit away.
    kCamera2 camera;
    camera.SetType(kCamera2::Orthogonal);
    camera.SetWidth(2.0f);
    camera.SetHeight(2.0f);
    camera.SetNearPlane(0.1f);
    camera.SetFarPlane(10.0f);
    gfx->SetCamera(camera);
    gfx->SetLightingType(c.lighting);
    DrawQuad(shader, [&] {
        matrix44 model;
        model.m[3][2] = -1.0f;
        gfx->SetTransform(kGfxServer2::View, matrix44());
        gfx->SetTransform(kGfxServer2::Model, model);
        gfx->AddLight(c.light);
        shader->SetTexture(kShaderState::DiffMap0, texture);
    });
    const uint32_t pixel = ReadBackPixel(32, 32);
    EXPECT_NEAR(200.0f * c.factor, float(Channel(pixel, 16)), 2.0f) << std::hex << pixel;
    EXPECT_NEAR(100.0f * c.factor, float(Channel(pixel, 8)), 2.0f) << std::hex << pixel;
    EXPECT_NEAR(50.0f * c.factor, float(Channel(pixel, 0)), 2.0f) << std::hex << pixel;
    // The quad fills the view: its corners are lit too.
    EXPECT_NE(0u, ReadBackPixel(1, 1) & 0xFFFFFF);
    gfx->SetLightingType(kGfxServer2::Off);
}

INSTANTIATE_TEST_SUITE_P(
    Lights, kD3D9MaterialTest,
    ::testing::Values(
        // Ambient 0.2 plus half the light (cos 60).
        MaterialCase{ "PerPixelDirectional", "tDefault", kGfxServer2::Shader,
                      SixtyDegreeLight(kLight::Directional, vector3(0, 0, 0), 10.0f), 0.7f },
        // A point light 1 unit in front of the quad, range 4: 3/4 of the light.
        MaterialCase{ "PerPixelPoint", "tDefault", kGfxServer2::Shader,
                      SixtyDegreeLight(kLight::Point, vector3(0, 0, 0), 4.0f), 0.95f },
        // The device's ambient (the first light's) and the light's own ambient.
        MaterialCase{ "FixedFunctionDirectional", "tFixed", kGfxServer2::FFP,
                      SixtyDegreeLight(kLight::Directional, vector3(0, 0, 0), 10.0f), 0.9f }),
    [](const ::testing::TestParamInfo<MaterialCase>& info) { return std::string(info.param.name); });

//------------------------------------------------------------------------------
class kD3D9ScissorTest : public kD3D9GlTest
{
protected:
    int Size() const override { return 256; }
};

TEST_F(kD3D9ScissorTest, ScissorRectangleCutsTheTarget)
{
    kShader2* flat = LoadShader("flat.fx", FlatEffect);
    gfx->SetScissorRect(vector4(0.25f, 0.25f, 0.5f, 0.75f));
    DrawQuad(flat, [this] { ClipSpaceTransforms(); });
    EXPECT_TRUE(IsGreen(64, 100));
    EXPECT_TRUE(IsGreen(127, 100));
    EXPECT_TRUE(IsGreen(100, 64));
    EXPECT_TRUE(IsGreen(100, 191));
    EXPECT_TRUE(IsBlack(63, 100));
    EXPECT_TRUE(IsBlack(128, 100));
    EXPECT_TRUE(IsBlack(100, 63));
    EXPECT_TRUE(IsBlack(100, 192));
}

TEST_F(kD3D9GlTest, OneClipPlaneHalvesAQuad)
{
    kShader2* flat = LoadShader("flat.fx", FlatEffect);
    kArray<plane> planes;
    // Keeps clip-space x >= 0: the right half.
    planes.Append(plane(1, 0, 0, 0));
    gfx->SetClipPlanes(planes);
    DrawQuad(flat, [this] { ClipSpaceTransforms(); });
    EXPECT_TRUE(IsBlack(4, 32));
    EXPECT_TRUE(IsBlack(29, 10));
    EXPECT_TRUE(IsGreen(35, 50));
    EXPECT_TRUE(IsGreen(60, 32));
    gfx->SetClipPlanes(kArray<plane>());
    DrawQuad(flat, [this] { ClipSpaceTransforms(); });
    // Unclipped, the quad is every pixel, its first row and column too.
    EXPECT_TRUE(IsGreen(4, 32));
    EXPECT_TRUE(IsGreen(0, 0));
    EXPECT_TRUE(IsGreen(63, 63));
}

//------------------------------------------------------------------------------
class kD3D9ProjectEffectTest : public kD3D9GlTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(kD3D9ProjectEffectTest, BuildsAndValidates)
{
    kD3D9Shader* shader = LoadShaderFile(GetParam());
    ASSERT_TRUE(shader->IsValid());
    EXPECT_FALSE(shader->DidNotValidate());
    EXPECT_GE(shader->Begin(false), 1);
    shader->End();
}

INSTANTIATE_TEST_SUITE_P(Files, kD3D9ProjectEffectTest,
                         ::testing::Values("shaders:shared.fx", "shaders:default.fx", "shaders:gui.fx"));
