#ifndef K_SHADERTESTKIT_H
#define K_SHADERTESTKIT_H
//------------------------------------------------------------------------------
/**
    What the shader and drawing tests share: the Direct3D 9 server on a Null
    adapter (or OpenGL) with "shaders:" at the project's own effect files,
    effects written into a temporary folder, and a mesh to draw.
*/
#include "d3d9testkit.h"
#include "common/ktesttempdir.h"
#include "gfx2/kd3d9mesh.h"
#include "gfx2/kd3d9shader.h"
#include "platform/gfx/gfxnull.h"

#include <string>

class kShaderTest : public kD3D9Fixture
{
protected:
    /// Makes the server on a Null adapter and opens a display; the shared
    /// shader comes from the project's data/shaders.
    void Open(const gfx::AdapterInfo& adapter = gfx::DefaultAdapterInfo(), int width = 64, int height = 64);
    /// The same on OpenGL; false when OpenGL cannot run here.
    bool OpenGl(int width, int height);
    /// Writes an effect into the temporary folder and loads it (unshared).
    kD3D9Shader* LoadShader(const std::string& name, const std::string& text);
    /// Loads an effect file by name ("shaders:default.fx").
    kD3D9Shader* LoadShaderFile(const char* fileName);
    /// A loaded mesh of a quad (two triangles, four vertices) with
    /// position, normal and uv, from -1 to 1 in x and y at z 0, facing +z
    /// (towards an eye that looks down -z); uv (0, 0) at the top left.
    kD3D9Mesh* QuadMesh();
    gfx::NullDevice* Null() const;
    /// The value the effect holds for a parameter (a float4 or a matrix row).
    vector4 EffectVector(kD3D9Shader* shader, const char* param) const;
    matrix44 EffectMatrix(kD3D9Shader* shader, const char* param) const;

    kTestTempDir dir;
};

#endif
