#ifndef PLATFORM_GFX_GFXPROGRAM_H
#define PLATFORM_GFX_GFXPROGRAM_H
//------------------------------------------------------------------------------
/**
    A GPU program made of a vertex and a fragment part in GLSL 3.30, without
    the #version line: the device adds its own declarations around them.

    - Vertex inputs are named after the declaration they read:
      "a_" + usage name + usage index ("in vec4 a_POSITION0;").
    - The vertex part writes gl_Position in Direct3D clip space (z from 0 to
      w, y up); the device adds the user clip planes, the half-pixel offset
      of Direct3D pixel centres and the fix-up to OpenGL's window space.
    - The fragment part writes o_COLOR0 to o_COLOR3 (declared by the
      device); the device adds the alpha test.
    - Matrices are set untransposed from Direct3D's row-major memory, so
      "M * v" in GLSL computes the row vector product v x M.

    This is the interface effects are built on; tests draw through it too.
*/
#include "platform/gfx/gfxresource.h"

namespace gfx
{

enum UniformType
{
    UNIFORM_FLOAT1 = 1,
    UNIFORM_FLOAT2,
    UNIFORM_FLOAT3,
    UNIFORM_FLOAT4,
    UNIFORM_INT1,
    UNIFORM_INT2,
    UNIFORM_INT3,
    UNIFORM_INT4,
    UNIFORM_MATRIX4,
    /// Four rows of three floats, read as a GLSL mat4x3 (M * v is v x M).
    UNIFORM_MATRIX4X3,
};
/// 32-bit values per element of the type (16 for a matrix, 12 for a 4x3); 0 when unknown.
uint32_t UniformComponents(UniformType type);
bool IsIntUniform(UniformType type);

class Program : public Resource
{
public:
    /// The location of a uniform ("Color", "Lights", "Lights[2]"); -1 when
    /// the program has no uniform of that name.
    virtual int GetUniformLocation(const char* name) = 0;

protected:
    explicit Program(Device* device);
};

} // namespace gfx
#endif
