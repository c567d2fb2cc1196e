#ifndef K_GUIQUADBATCH_H
#define K_GUIQUADBATCH_H
//------------------------------------------------------------------------------
/**
    @class kGuiQuadBatch
    The GUI server's quad batch: textured quads of one texture and one
    colour are written into the shared dynamic mesh and drawn with the GUI
    shader in one draw; a new texture, a colour that differs by more than
    0.001 in a component, a full buffer or a text flushes the batch.
    Quads are six vertices of position, normal and uv (eight floats) in a
    triangle list, in the GUI's model space: x and y from -0.5 to 0.5, y up.
*/
#include "gfx2/kdynamicmesh.h"
#include "kernel/kref.h"
#include "mathlib/rectangle.h"
#include "mathlib/vector4.h"

class kShader2;
class kTexture2;

class kGuiQuadBatch
{
public:
    static const char* const ShaderFile;
    static const int FloatsPerVertex = 8;
    static const int VerticesPerQuad = 6;

    kGuiQuadBatch();
    /// Releases the shader.
    ~kGuiQuadBatch();
    kGuiQuadBatch(const kGuiQuadBatch&) = delete;
    kGuiQuadBatch& operator=(const kGuiQuadBatch&) = delete;

    /// Initialises the mesh when needed, and creates and loads the shader
    /// (asserts that it loads).
    void Validate();
    bool HasShader() const;
    kShader2* GetShader() const;
    void ReleaseShader();

    /// Begins the shader (saving state); the number of passes.
    int Begin();
    /// Begins a pass and an empty batch with no texture and colour.
    void BeginPass(int pass);
    /// Draws the rest and ends the pass.
    void EndPass();
    void End();

    /// Appends a quad in screen space (uvRect runs upwards); one of no
    /// alpha is left out, as it shows nothing.
    void AddQuad(const rectangle& rect, const rectangle& uvRect, const vector4& color,
                 kTexture2* tex);
    /// Draws the quads written so far.
    void Flush();

private:
    kDynamicMesh mesh;
    kRef<kShader2> refShader;
    const kTexture2* curTexture;
    vector4 curColor;
    int vertexCapacity;
    float* vertexPointer;
    int vertexCount;
};

#endif
