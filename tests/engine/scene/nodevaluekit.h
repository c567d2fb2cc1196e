#ifndef K_NODEVALUEKIT_H
#define K_NODEVALUEKIT_H
//------------------------------------------------------------------------------
/**
    For the tests of the special scene nodes: a shader that keeps the last
    value each single setter sent (ints, floats, vectors, matrices), and a
    scene fixture whose graphics server also makes mesh arrays and dynamic
    meshes, records transforms pushed for lights and lets a test choose the
    feature set.
*/
#include "scenetestkit.h"
#include "mathlib/matrix44.h"
#include "mathlib/vector4.h"
#include <map>

/// A recording shader that also keeps the single values it was sent.
class kValueShader : public kRecordingShader
{
public:
    void SetInt(kShaderState::Param p, int val) override;
    void SetFloat(kShaderState::Param p, float val) override;
    void SetVector4(kShaderState::Param p, const vector4& val) override;
    void SetVector3(kShaderState::Param p, const vector3& val) override;
    void SetMatrix(kShaderState::Param p, const matrix44& val) override;
    /// Whether any single setter sent the parameter.
    bool Has(kShaderState::Param p) const;

    std::map<int, int> ints;
    std::map<int, float> floats;
    std::map<int, vector4> vectors;
    std::map<int, matrix44> matrices;
    static const kClassModule Module;
};

/// The scene test server with mesh arrays and a chosen feature set.
class kValueSceneGfx : public kTestSceneGfx
{
public:
    kMeshArray* NewMeshArray(const char* rsrcName) override;
    FeatureSet GetFeatureSet() override;
    void DrawIndexedNS(PrimitiveType primType) override;
    FeatureSet featureSet = DX9;
    /// Primitive types of the draws, in order.
    std::vector<int> primitives;
    static const kClassModule Module;
};

class kValueFixture : public kSceneFixture
{
protected:
    void SetUp() override;
    /// A value shader under /usr/test, loaded, bound on the graphics server
    /// and known to the material lookup under the alias.
    kValueShader* BindShader(const char* alias);
    kValueSceneGfx* valueGfx = nullptr;
};



#include "gfx2/kd3d9server.h"
#include "platform/gfx/gfxnull.h"

/// The Direct3D 9 server on a Null adapter (64x64) with "shaders:" at the
/// project's effect files and the scene classes; for nodes that draw
/// through dynamic meshes and real effects.
class kNullSceneFixture : public kKernelFixture
{
protected:
    void SetUp() override;
    void TearDown() override;
    /// A loaded mesh of group 0 over all the given vertices and indices,
    /// shared under the resource name (a shape node's "<file>_<usage>").
    kMesh2* MakeMesh(const char* rsrcName, const std::vector<float>& vertices, const std::vector<ushort>& indices,
                     int components);
    /// A shader of an effect file, loaded and known to material nodes by alias.
    kShader2* LoadShader(const char* alias, const char* file);
    gfx::NullDevice* Null() const;
    /// The DrawPrimitive calls recorded since the last ClearCalls.
    std::vector<std::string> Draws() const;

    kD3D9Server* gfx = nullptr;
    kRecordingSceneServer* sceneServer = nullptr;
    std::vector<kRoot*> owned;
};
#endif
