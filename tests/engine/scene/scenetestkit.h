#ifndef K_SCENETESTKIT_H
#define K_SCENETESTKIT_H
//------------------------------------------------------------------------------
/**
    What the scene node tests share: a kernel with the engine package, the
    resource, graphics, variable and Tcl servers; a scene server that records
    the groups it is asked to open; a shader whose used parameters are set by
    the test and which records the parameter blocks it receives, entered
    into the scene server's render path by alias.
*/
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kmesh2.h"
#include "gfx2/kshader2.h"
#include "gfx2/ktexture2.h"
#include "scene/ksceneserver.h"
#include <set>
#include <string>
#include <vector>

class kRenderContext;

/// Records every BeginGroup as "name@depth" and keeps the real bookkeeping.
class kRecordingSceneServer : public kSceneServer
{
public:
    /// Walks the context's root without a display frame.
    void Attach(kRenderContext* renderContext) override;
    bool BeginGroup(kSceneNode* sceneNode, kRenderContext* renderContext) override;
    void EndGroup() override;
    std::vector<std::string> groups;
    int depth = 0;
};

/// A shader that loads without a file.
class kRecordingShader : public kShader2
{
public:
    ~kRecordingShader() override;
    bool IsParameterUsed(kShaderState::Param p) override;
    void SetParams(const kShaderParams& params) override;
    /// The parameters IsParameterUsed answers true for.
    std::set<int> used;
    /// Every block received, in order.
    std::vector<kShaderParams> received;
    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;
};

/// A mesh of one group (vertices 2..5, indices 6..11, box -1..1) that loads
/// unless its file name starts with "bad".
class kTestMesh : public kMesh2
{
public:
    ~kTestMesh() override;
    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;
};

/// A texture that loads unless its file name starts with "bad".
class kTestTexture : public kTexture2
{
public:
    ~kTestTexture() override;
    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;
};

/// Shares test meshes and textures by name and records the draws.
class kTestSceneGfx : public kGfxServer2
{
public:
    kMesh2* NewMesh(const char* rsrcName) override;
    kTexture2* NewTexture(const char* rsrcName) override;
    /// A recording shader, shared by name.
    kShader2* NewShader(const char* rsrcName) override;
    void SetMesh(kMesh2* vbMesh, kMesh2* ibMesh) override;
    void DrawIndexedNS(PrimitiveType primType) override;
    /// "mesh <name>" and "draw", in call order.
    std::vector<std::string> calls;
    static const kClassModule Module;
};

class kSceneFixture : public kKernelFixture
{
protected:
    void SetUp() override;
    void TearDown() override;
    /// Runs Tcl; returns the result.
    std::string Run(const std::string& script);
    /// The "."-command lines that saving obj writes for itself.
    std::string SavedCmds(kRoot* obj);
    /// Adds an alias with a new recording shader to the scene server's
    /// render path at a bucket index (filling the entries before it).
    kRecordingShader* AddShader(const char* alias, int bucketIndex);

    kRecordingSceneServer* sceneServer = nullptr;
    kTestSceneGfx* gfx = nullptr;
    kTestTempDir dir;
};

#endif
