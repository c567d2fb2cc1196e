// Light and camera nodes through the real scene server and the project's
// render path: a light node's parameters colour the shapes on OpenGL
// (llvmpipe), a reflection camera fills the path's reflection target with
// the scene mirrored at its plane, and on Null a light missing its
// parameters or of type "Spot" still lights with the light's defaults.
#include "ksceneservertestkit.h"
#include "common/ktestbackbuffer.h"
#include "common/ktestskip.h"
#include "content/kmeshbuilder.h"
#include "content/kmeshwriter.h"
#include "gfx2/kd3d9texture.h"
#include "resource/kresourceserver.h"
#include "scene/kabstractcameranode.h"
#include "scene/klightnode.h"
#include "scene/kshapenode.h"

#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

const int Size = 128;

struct Rgb
{
    int r, g, b;
};

Rgb ToRgb(uint32_t argb)
{
    return Rgb{int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)};
}

class kLightCameraSceneTest : public kSceneServerFixture
{
protected:
    /// A white box shape node with the material effect at a position.
    kShapeNode* Box(const char* name, const vector3& pos)
    {
        if (!std::filesystem::exists(dir / "box.kvx2")) {
            kMeshBuilder box;
            box.Box(1.6f, 1.6f, 1.6f);
            EXPECT_TRUE(kMeshWriter::Save(box.Finish(), dir / "box.kvx2"));
            const uint8_t white[2 * 2 * 3] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
            EXPECT_TRUE(stbi_write_png((dir / "white.png").c_str(), 2, 2, 3, white, 2 * 3));
        }
        auto* node = static_cast<kShapeNode*>(kernel->New("kshapenode", (std::string("/usr/scene/") + name).c_str()));
        node->SetShader("static");
        node->SetMesh((dir / "box.kvx2").c_str());
        node->SetTexture(kShaderState::DiffMap0, (dir / "white.png").c_str());
        node->SetVector(kShaderState::MatDiffuse, vector4(1, 1, 1, 1));
        node->SetEuler(vector3(0.4f, 0.6f, 0.0f));
        AddInstance(name, node, pos);
        return node;
    }
    /// A light node of the type facing the shapes, with its colours as a
    /// light entity sets them (or none).
    kLightNode* Light(const char* name, kLight::Type type, const vector4* diffuse)
    {
        auto* light = Add<kLightNode>("klightnode", name, vector3(0, 0, 4));
        light->SetType(type);
        light->SetEuler(vector3(-0.4f, 0.5f, 0.0f));
        if (diffuse) {
            light->SetFloat(kShaderState::LightRange, 100.0f);
            light->SetVector(kShaderState::LightDiffuse, *diffuse);
            light->SetVector(kShaderState::LightSpecular, vector4(0, 0, 0, 1));
            light->SetVector(kShaderState::LightAmbient, vector4(0, 0, 0, 1));
        }
        return light;
    }
    /// The pixel of the back buffer, or of a target, where a world point
    /// lands through view and projection.
    Rgb At(const vector3& p, const matrix44& view, const matrix44& projection, kTexture2* target = nullptr) const
    {
        const vector4 c = (view * projection).Transform(vector4(p.x, p.y, p.z, 1.0f));
        const int size = target ? target->GetWidth() : Size;
        const int x = std::min(size - 1, std::max(0, int((c.x / c.w + 1.0f) * 0.5f * float(size))));
        const int y = std::min(size - 1, std::max(0, int((1.0f - c.y / c.w) * 0.5f * float(size))));
        gfx::Device* device = gfx->GetD3D9Device();
        if (!target) {
            return ToRgb(kTestReadBackPixel(device, x, y));
        }
        return ToRgb(kTestReadSurfacePixel(device, static_cast<kD3D9Texture*>(target)->GetRenderTargetSurface(), x, y));
    }
    /// Keeps the frame as <name>.png in the temporary folder, and under
    /// KESTREL_SCENE_SHOTS when that is set.
    void Keep(const char* name, kTexture2* target = nullptr)
    {
        const std::string shot = dir / (std::string(name) + ".png");
        if (target) {
            SaveTarget(target, shot);
        } else {
            kTestSaveBackBuffer(gfx->GetD3D9Device(), shot);
        }
        if (const char* keep = std::getenv("KESTREL_SCENE_SHOTS")) {
            std::filesystem::copy_file(shot, std::string(keep) + "/" + name + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    void SaveTarget(kTexture2* target, const std::string& path)
    {
        gfx::Device* device = gfx->GetD3D9Device();
        gfx::Surface* surface = static_cast<kD3D9Texture*>(target)->GetRenderTargetSurface();
        const gfx::SurfaceDesc desc = surface->Desc();
        gfx::Surface* copy = nullptr;
        ASSERT_TRUE(gfx::Succeeded(device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format,
                                                                      gfx::POOL_SYSTEMMEM, &copy)));
        EXPECT_TRUE(gfx::Succeeded(device->GetRenderTargetData(surface, copy)));
        EXPECT_TRUE(gfx::Succeeded(gfx::SaveSurfaceToFile(path.c_str(), gfx::IFF_PNG, copy, nullptr)));
        copy->Release();
    }
    matrix44 Viewer(const vector3& eye) const
    {
        matrix44 viewer;
        viewer.Translate(eye);
        return viewer;
    }
};

} // namespace

TEST_F(kLightCameraSceneTest, ALightNodesParametersColourTheShapesFrameByFrame)
{
    if (!OpenGl("", Size, Size)) {
        K_TEST_NO_GL();
    }
    Box("box", vector3(0, 0, 0));
    const vector4 red(1, 0, 0, 1);
    kLightNode* light = Light("sun", kLight::Directional, &red);
    Frame(Viewer(vector3(0, 0, 6)));
    Keep("light_red");
    const Rgb lit = ToRgb(kTestReadBackPixel(gfx->GetD3D9Device(), Size / 2, Size / 2));
    EXPECT_GT(lit.r, 80);
    EXPECT_LT(lit.g + lit.b, 20) << "only the light's red";
    EXPECT_EQ(0, ToRgb(kTestReadBackPixel(gfx->GetD3D9Device(), 2, 2)).r);

    // A light entity changes the colour: the next frame shows it.
    light->SetVector(kShaderState::LightDiffuse, vector4(0, 1, 0, 1));
    Frame(Viewer(vector3(0, 0, 6)));
    Keep("light_green");
    const Rgb green = ToRgb(kTestReadBackPixel(gfx->GetD3D9Device(), Size / 2, Size / 2));
    EXPECT_GT(green.g, 80);
    EXPECT_LT(green.r + green.b, 20);
    EXPECT_NEAR(lit.r, green.g, 4) << "the same face, lit as strongly";
}

TEST_F(kLightCameraSceneTest, CameraNodesFillThePathsTargetsFromTheirOwnViews)
{
    if (!OpenGl("", Size, Size)) {
        K_TEST_NO_GL();
    }
    // A plane at y = 0 for the mirror and the clipping camera, a box above
    // it and one below; the eye 0.5 above; a plain camera off to the side, nearer.
    const vector3 above(0.0f, 1.5f, -2.0f);
    const vector3 below(0.0f, -1.5f, -2.0f);
    Box("above", above);
    Box("below", below);
    const vector4 white(1, 1, 1, 1);
    Light("sun", kLight::Directional, &white);
    struct Case
    {
        const char* cls;
        const char* section;
        const char* target;
        vector3 pos;
        bool showsAbove, showsBelow;
    };
    const Case cases[] = {
        {"kreflectioncameranode", "reflection", "reflectionMap", vector3(0, 0, 0), true, false},
        {"kclippingcameranode", "refraction", "refractionMap", vector3(0, 0, 0), false, true},
        // The view's translation is the position through its rows: from (1, 0, 4).
        {"kcameranode", "camera", "cameraMap", vector3(-1.0f, 0.0f, -4.0f), true, true},
    };
    for (const Case& c : cases) {
        Add<kAbstractCameraNode>(c.cls, c.section, c.pos)->SetRenderPathSection(c.section);
    }
    Frame(Viewer(vector3(0, 0.5f, 6)));
    Keep("cameras_frame");

    // The frame shows both boxes where the viewer sees them.
    const matrix44 view = gfx->GetTransform(kGfxServer2::View);
    const matrix44 projection = gfx->GetTransform(kGfxServer2::Projection);
    for (const vector3& p : {above, below}) {
        EXPECT_GT(At(p, view, projection).r, 60) << p.y;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        auto* camera = static_cast<kAbstractCameraNode*>(kernel->Lookup((std::string("/usr/scene/") + c.section).c_str()));
        kTexture2* target =
            static_cast<kTexture2*>(kResourceServer::Instance()->FindResource(c.target, kResource::Texture));
        ASSERT_NE(nullptr, target);
        EXPECT_EQ(Size / 2, target->GetWidth());
        Keep(c.target, target);
        const matrix44& cameraView = camera->GetViewMatrix();
        const matrix44& cameraProjection = camera->GetProjectionMatrix();
        // Each box shows in the target where the camera sees it, or is clipped away.
        for (const auto& [p, shows] : {std::pair{above, c.showsAbove}, std::pair{below, c.showsBelow}}) {
            const Rgb got = At(p, cameraView, cameraProjection, target);
            if (shows) {
                EXPECT_GT(got.r, 60) << p.y;
                EXPECT_NEAR(got.r, got.b, 8) << "lit white " << p.y;
            } else {
                EXPECT_EQ(0, got.r + got.g + got.b) << p.y;
            }
        }
        target->Release();
    }
}

TEST_F(kLightCameraSceneTest, LightsWithoutParametersOrOfTypeSpotLightWithDefaults)
{
    Open(DefaultSection("Shader"));
    Add<kTestShapeNode>("ktestshapenode", "shape", vector3(0, 0, -5));
    Light("plain", kLight::Point, nullptr);
    const vector4 blue(0, 0, 1, 1);
    Light("spot", kLight::Spot, &blue);
    kernel.log.Clear();
    Frame();
    // One lit draw per light.
    EXPECT_EQ((std::vector<std::string>{"draw shape z=-5 view=0 lights=1", "draw shape z=-5 view=0 lights=1"}),
              Lines("draw"));
    // The spot light draws as a point light and says so once.
    const std::string& text = kernel.log.GetText();
    const std::string line = "spot light 'spot' is treated as a point light";
    ASSERT_NE(std::string::npos, text.find(line)) << text;
    Frame();
    EXPECT_EQ(text.find(line), kernel.log.GetText().rfind(line));
    // The light without parameters: the light's defaults.
    auto* plain = static_cast<kLightNode*>(kernel->Lookup("/usr/scene/plain"));
    EXPECT_EQ(1.0f, plain->GetLight().GetRange());
    EXPECT_EQ(vector4(1, 1, 1, 1), plain->GetLight().GetDiffuse());
    EXPECT_EQ(vector3(0, 0, 4), plain->GetLight().GetTransform().GetTranslation());
    auto* spot = static_cast<kLightNode*>(kernel->Lookup("/usr/scene/spot"));
    EXPECT_EQ(blue, spot->GetLight().GetDiffuse());
    EXPECT_EQ(100.0f, spot->GetLight().GetRange());
}
