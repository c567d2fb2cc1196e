#ifndef K_SCENETESTKIT_H
#define K_SCENETESTKIT_H
//------------------------------------------------------------------------------
/**
    What the scene node tests share: a kernel with the engine package, the
    resource, graphics, variable and Tcl servers; a scene server that records
    the groups it is asked to open; a shader whose used parameters are set by
    the test and which records the parameter blocks it receives; and a
    material shader lookup that answers from a table.
*/
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "gfx2/kshader2.h"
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

class kSceneFixture : public kKernelFixture
{
protected:
    void SetUp() override;
    void TearDown() override;
    /// Runs Tcl; returns the result.
    std::string Run(const std::string& script);
    /// The "."-command lines that saving obj writes for itself.
    std::string SavedCmds(kRoot* obj);
    /// Adds an alias to the material lookup with a new recording shader.
    kRecordingShader* AddShader(const char* alias, int bucketIndex);

    kRecordingSceneServer* sceneServer = nullptr;
    kTestTempDir dir;
};

#endif
