#ifndef K_SCENESERVERTESTKIT_H
#define K_SCENESERVERTESTKIT_H
//------------------------------------------------------------------------------
/**
    What the scene server tests share: the real scene server over the
    Direct3D 9 server on Null (or OpenGL) with the project's effects, a
    render path written by the test, and small scene nodes of the test's own
    (shape, light, camera, shadow caster) that log what the server asks of
    them into sceneLog, together with the graphics calls that matter.
*/
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kd3d9shader.h"
#include "scene/kabstractshadernode.h"
#include "scene/kmaterialnode.h"
#include "scene/krendercontext.h"
#include "scene/ksceneserver.h"

#include <memory>
#include <string>
#include <vector>

extern std::vector<std::string> sceneLog;

/// Logs "alpha 0/1" for every AlphaBlendEnable it is given.
class kSceneRecShader : public kD3D9Shader
{
public:
    void SetBool(kShaderState::Param p, bool val) override;
    static const kClassModule Module;
};

/// Logs scissors, clip planes, failed scenes and the end of frames.
class kSceneRecGfx : public kD3D9Server
{
public:
    kShader2* NewShader(const char* rsrcName) override;
    bool BeginScene() override;
    void PresentScene() override;
    void EndFrame() override;
    void SetScissorRect(const vector4& rect) override;
    void SetClipPlanes(const kArray<plane>& planes) override;
    int GetNumStencilBits() const override;
    bool failBeginScene = false;
    static const kClassModule Module;
};

/// A shape in the bucket of its shader alias; logs "geometry <name>" and
/// "draw <name> z=<model z> view=<view z> lights=<device lights>".
class kTestShapeNode : public kMaterialNode
{
public:
    bool HasGeometry() const override;
    bool ApplyGeometry(kSceneServer* sceneServer) override;
    bool RenderGeometry(kSceneServer* sceneServer, kRenderContext* renderContext) override;
    static const kClassModule Module;
};

/// A light with its range in the LightRange parameter; logs "apply <name>
/// x y z w" (the shadow light index) and "render <name>".
class kTestLightNode : public kAbstractShaderNode
{
public:
    bool HasLight() const override;
    const kLight* GetSceneLight() const override;
    const kLight& ApplyLight(kSceneServer* sceneServer, kRenderContext* renderContext,
                             const matrix44& lightTransform, const vector4& shadowLightIndex) override;
    const kLight& RenderLight(kSceneServer* sceneServer, kRenderContext* renderContext,
                              const matrix44& lightTransform) override;
    kLight light;
    static const kClassModule Module;
};

/// A camera of a section that logs "camera <name>" and looks from (0, 0, 7).
class kTestCameraNode : public kTransformNode
{
public:
    bool HasCamera() const override;
    bool RenderCamera(const matrix44& modelMatrix, const matrix44& viewMatrix,
                      const matrix44& projectionMatrix) override;
    const kString& GetCameraSection() const override;
    const matrix44& GetCameraView() const override;
    const matrix44& GetCameraProjection() const override;
    kString section;
    matrix44 view;
    static const kClassModule Module;
};

/// A shadow caster that logs "shadow <name>".
class kTestShadowNode : public kTransformNode
{
public:
    bool HasShadow() const override;
    bool RenderShadow(kSceneServer* sceneServer, kRenderContext* renderContext,
                      const matrix44& modelMatrix) override;
    static const kClassModule Module;
};

class kSceneServerFixture : public kKernelFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes the render path (sections inside a root with the shader
    /// entries "passes", "phases" and "static") and opens the scene server
    /// over Null, or over OpenGL (false when it cannot run here); empty
    /// sections open the project's own render path.
    void Open(const std::string& sections);
    bool OpenGl(const std::string& sections, int width, int height);
    /// A "default" section of one scene pass with one phase of the light
    /// mode drawing "static".
    static std::string DefaultSection(const char* lightMode, const char* firstLightAlpha = "false");

    /// A node of a test class under "/usr/scene" with its own render
    /// context at a position; the context is attached by Frame.
    template <class T> T* Add(const char* cls, const char* name, const vector3& pos);
    /// Another instance of a node, with a context of its own.
    kRenderContext& AddInstance(const char* contextName, kSceneNode* node, const vector3& pos);
    /// One whole frame seen from the viewer; the contexts in order.
    void Frame(const matrix44& viewer = matrix44());
    kRenderContext& ContextOf(const char* name);
    /// The log lines that start with a prefix.
    std::vector<std::string> Lines(const std::string& prefix) const;

    kSceneServer* scene = nullptr;
    kSceneRecGfx* gfx = nullptr;
    kTestTempDir dir;
    std::vector<std::pair<std::string, std::unique_ptr<kRenderContext>>> contexts;

private:
    kRoot* AddNode(const char* cls, const char* name, const vector3& pos);
    bool OpenOn(const std::string& sections, bool gl, int width, int height);
    std::vector<kRoot*> owned;
};

template <class T> T* kSceneServerFixture::Add(const char* cls, const char* name, const vector3& pos)
{
    return static_cast<T*>(this->AddNode(cls, name, pos));
}

#endif
