// A sample level drawn through the framework's graphics server on OpenGL
// (llvmpipe): an orange box, a point light, the level's camera and a blue
// skinned character, each a graphics entity in the cell tree. The image is
// kept as samplelevel.jpg in the test's folder (and copied to the folder
// in KESTREL_SCENE_SHOTS when set).
#include "graphicsfixture.h"
#include "common/ktestpng.h"
#include "common/ktestskip.h"
#include "graphics/cameraentity.h"
#include "graphics/charentity.h"
#include "graphics/lightentity.h"
#include "gfx2/kd3d9classes.h"
#include "gfx2/kd3d9server.h"
#include "kernel/kfileserver2.h"
#include "content/kmeshbuilder.h"
#include "content/kmeshwriter.h"
#include "content/kobjectscript.h"
#include "platform/gfx/gfxopengl.h"


#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using Graphics::Entity;

const int Width = 320;
const int Height = 240;

/// The graphics fixture with the Direct3D 9 server on OpenGL in place of
/// the recording one, and a render path drawing the "static" and "skinned"
/// buckets lit by the shader's light.
class SampleLevelTest : public GraphicsFixture
{
protected:
    /// False when this machine has no OpenGL 3.3 core context.
    bool OpenGl()
    {
        gfx::Driver* driver = gfx::CreateGlDriver(gfx::GlOptions());
        if (!driver) {
            return false;
        }
        kKernelServer* ks = this->kernel.Get();
        kD3D9Package(ks);
        this->gfx->Release();
        this->gfx = 0;
        this->testGfx = 0;
        kD3D9Server::SetNextDriver(driver);
        this->d3d9 = static_cast<kD3D9Server*>(ks->New("kd3d9server", "/sys/servers/gfx"));
        kFileServer2::Instance()->SetAssign("data", KESTREL_SOURCE_DIR "/data/");
        // The skinning effect when the project has one, else the bind pose
        // through the static effect.
        const bool skinning = std::filesystem::exists(KESTREL_SOURCE_DIR "/data/shaders/skinned.fx");
        const std::string path =
            std::string("<RenderPath name=\"sample\" shaderPath=\"data:shaders/\">\n"
                        "  <Shader name=\"passes\" file=\"shaders:rppass.fx\"/>\n"
                        "  <Shader name=\"phases\" file=\"shaders:rpphase.fx\"/>\n"
                        "  <Shader name=\"static\" file=\"shaders:default.fx\"/>\n"
                        "  <Shader name=\"skinned\" file=\"shaders:") +
            (skinning ? "skinned.fx" : "default.fx") +
            "\"/>\n"
            "  <Section name=\"default\">\n"
            "    <Pass name=\"scene\" shader=\"passes\" technique=\"tScene\" clearColor=\"0 0 0 1\" "
            "clearDepth=\"1.0\" clearStencil=\"0\">\n"
            "      <Phase name=\"opaque\" shader=\"phases\" technique=\"tOpaque\" sort=\"FrontToBack\" "
            "lightMode=\"Shader\">\n"
            "        <Sequence shader=\"static\" firstLightAlpha=\"false\"/>\n"
            "        <Sequence shader=\"skinned\" firstLightAlpha=\"false\"/>\n"
            "      </Phase>\n"
            "    </Pass>\n"
            "  </Section>\n"
            "</RenderPath>\n";
        this->dir.Write("sample.xml", path);
        this->server->SetRenderPath((this->dir / "sample.xml").c_str());
        kDisplayMode2 mode;
        mode.SetWidth(Width);
        mode.SetHeight(Height);
        this->server->SetDisplayMode(mode);
        return true;
    }

    /// "gfxlib:props/box.k2": a textured box of size 1.2 on the static effect.
    void WriteBox(const std::string& texture)
    {
        this->dir.MakeDir("props");
        kMeshBuilder mesh;
        mesh.Box(1.2f, 1.2f, 1.2f);
        ASSERT_TRUE(kMeshWriter::Save(mesh.Finish(), this->dir / "props/box.kvx2"));
        kObjectNode root("ktransformnode");
        root.Cmd("setlocalbox").F(0).F(0).F(0).F(0.6f).F(0.6f).F(0.6f);
        kObjectNode& shape = root.Child("kshapenode", "shape");
        shape.Cmd("setlocalbox").F(0).F(0).F(0).F(0.6f).F(0.6f).F(0.6f);
        shape.Cmd("setshader").S("static");
        shape.Cmd("setmesh").S(this->dir / "props/box.kvx2");
        shape.Cmd("settexture").S("DiffMap0").S(texture);
        shape.Cmd("setvector").S("MatDiffuse").F(1).F(1).F(1).F(1);
        this->dir.Write("props/box.k2", kObjectScript(root, "box"));
    }

    std::string ColourPng(const char* name, unsigned char r, unsigned char g, unsigned char b)
    {
        const std::string path = this->dir / name;
        EXPECT_TRUE(kTestWriteColourPng(path, r, g, b));
        return path;
    }

    /// The back buffer through the graphics server's screenshot, read back.
    kTestRgbImage Shot(const std::string& path)
    {
        EXPECT_TRUE(this->d3d9->SaveScreenshot(path.c_str()));
        return kTestLoadPng(path);
    }

    kD3D9Server* d3d9 = nullptr;
};

TEST_F(SampleLevelTest, BoxLightCameraAndSkinnedCharacterShowOnScreen)
{
    if (!this->OpenGl()) {
        K_TEST_NO_GL();
    }
    this->WriteBox(this->ColourPng("orange.png", 230, 140, 40));
    this->WriteCharacter("chars", "walker", this->ColourPng("blue.png", 60, 120, 230));
    ASSERT_TRUE(this->server->Startup());
    Graphics::Level* level = this->server->GetLevel();

    Ptr<Entity> box(kNew(Entity));
    box->SetResourceName("props/box");
    matrix44 boxPlace;
    boxPlace.RotateY(0.6f);
    boxPlace.Translate(vector3(-1.1f, 0.6f, 0.0f));
    box->SetTransform(boxPlace);
    level->AttachEntity(box);

    Ptr<Graphics::CharEntity> walker(kNew(Graphics::CharEntity));
    walker->SetResourceName("chars/walker");
    walker->SetTransform(At(1.1f, 0.0f, 0.0f));
    level->AttachEntity(walker);
    walker->SetBaseAnimation("idle", true);

    Ptr<Graphics::LightEntity> lamp(kNew(Graphics::LightEntity));
    kLight light;
    light.SetRange(30.0f);
    light.SetAmbient(vector4(0.3f, 0.3f, 0.3f, 1.0f));
    light.SetTransform(At(0.0f, 4.0f, 5.0f));
    lamp->SetLight(light);
    lamp->SetTransform(light.GetTransform());
    level->AttachEntity(lamp);

    Graphics::CameraEntity* camera = level->GetCamera();
    camera->GetCamera().SetAspectRatio(float(Width) / float(Height));
    camera->UpdateProjection();
    camera->SetTransform(At(0.0f, 0.9f, 5.0f));

    for (int frame = 0; frame < 2; frame++) {
        walker->SetTime(0.1 * frame);
        box->SetTime(0.1 * frame);
        ASSERT_TRUE(this->server->BeginRender());
        this->server->Render();
        this->server->EndRender();
    }
    EXPECT_EQ(2, this->Watched("tollShapesVisible"));
    EXPECT_EQ(1, this->Watched("tollLightVisible"));
    EXPECT_EQ(2, this->Watched("tollShapesLit"));

    const std::string shot = this->dir / "samplelevel.jpg";
    const kTestRgbImage image = this->Shot(shot);
    if (const char* keep = std::getenv("KESTREL_SCENE_SHOTS")) {
        std::filesystem::copy_file(shot, std::string(keep) + "/samplelevel.jpg",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    ASSERT_EQ(Width, image.w);
    ASSERT_EQ(Height, image.h);
    // Left of the middle the orange box, right of it the blue character;
    // the top corners stay the clear colour.
    const int y = Height / 2;
    int orange = 0;
    int blue = 0;
    for (int x = 0; x < Width; x++) {
        const int r = image.At(x, y, 0);
        const int b = image.At(x, y, 2);
        if (x < Width / 2 && r > b + 40) {
            orange++;
        }
        if (x > Width / 2 && b > r + 40) {
            blue++;
        }
    }
    EXPECT_GT(orange, 10) << "the box, in " << shot;
    EXPECT_GT(blue, 5) << "the character, in " << shot;
    // JPEG keeps the clear colour near black.
    EXPECT_LT(image.At(2, 2, 0) + image.At(2, 2, 1) + image.At(2, 2, 2), 12);
    EXPECT_LT(image.At(Width - 3, 2, 0) + image.At(Width - 3, 2, 1) + image.At(Width - 3, 2, 2), 12);

    level->RemoveEntity(box);
    level->RemoveEntity(walker);
    level->RemoveEntity(lamp);
}

} // namespace
