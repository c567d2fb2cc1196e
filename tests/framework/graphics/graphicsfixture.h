#ifndef TOLL_TEST_GRAPHICS_GRAPHICSFIXTURE_H
#define TOLL_TEST_GRAPHICS_GRAPHICSFIXTURE_H
//------------------------------------------------------------------------------
/**
    The graphics module's test world: the GUI tests' engine (recording
    graphics server, Tcl, resource server) with the scene classes, a
    variable server, a scene server that keeps the render contexts
    attached each frame, a video and a capture server, the pool "/res/gfx",
    "gfxlib:" on a temporary folder with a few scene files, and a graphics
    server that is constructed but not started. A light node class stands
    in when the engine has none.
*/
#include "graphics/entity.h"
#include "graphics/level.h"
#include "graphics/server.h"
#include "scene/kabstractshadernode.h"
#include "scene/ksceneserver.h"
#include "common/ktesttempdir.h"
#include "engine/gui/guitestkit.h"

#include <string>
#include <vector>

/// Logs "shape <r g b>" for each debug shape and keeps the last camera.
class kGfxTestGfxServer : public kRecordingGfxServer
{
public:
    void DrawShape(ShapeType type, const matrix44& model, const vector4& color) override;
    void SetCamera(const kCamera2& cam) override;

    std::vector<matrix44> shapes;
    int cameraSets = 0;

    static const kClassModule Module;
};

/// Keeps the render contexts attached since the last BeginScene.
class kGfxTestSceneServer : public kSceneServer
{
public:
    bool BeginScene(const matrix44& viewer) override;
    void Attach(kRenderContext* renderContext) override;

    std::vector<kRenderContext*> attached;
    matrix44 viewer;
    /// BeginScene answers this.
    bool acceptScene = true;

    static const kClassModule Module;
};

/// The light node's script commands, for an engine without its own class.
class kGfxTestLightNode : public kAbstractShaderNode
{
public:
    std::string type;
    bool castShadows = false;

    static const kClassModule Module;
};

class GraphicsFixture : public kGuiFixture
{
protected:
    GraphicsFixture();
    ~GraphicsFixture() override;

    /// A translation matrix.
    static matrix44 At(float x, float y, float z)
    {
        matrix44 m;
        m.SetTranslation(vector3(x, y, z));
        return m;
    }
    /// A scene file "gfxlib:<category>/<name>.k2": a transform node at pos
    /// with a local box, and a child "child" with its own box.
    void WriteModel(const std::string& category, const std::string& name, const vector3& pos,
                    const bbox3& box, const bbox3& childBox);
    /// A skinned character "gfxlib:<category>/<name>.k2": a body and a head
    /// on the joints "root" and "head", a skin animator with the states
    /// "idle" (2 s), "wave" (1 s, fade-in 0.25), "flinch" (0.5 s, fade-in
    /// 0.5) and "stomp" (1 s) whose two event tracks "step" and "dust" fire
    /// together at 0.5 s, each at (1, 2, 3) in the character's frame.
    /// A texture file, when given, becomes the skin's DiffMap0.
    void WriteCharacter(const std::string& category, const std::string& name, const std::string& texture = "");
    /// A level with a cell tree of the depth over the box.
    Ptr<Graphics::Level> MakeLevel(int depth, const bbox3& box);
    /// An entity (not activated) whose box is set directly.
    Ptr<Graphics::Entity> BoxEntity(const bbox3& box);
    /// The value of an Int watcher under /sys/var.
    int Watched(const char* name);

    kTestTempDir dir;
    kGfxTestSceneServer* scene = nullptr;
    kGfxTestGfxServer* testGfx = nullptr;
    Ptr<Graphics::Server> server;
};

#endif
