#ifndef K_CHARSKINRENDERER_H
#define K_CHARSKINRENDERER_H
//------------------------------------------------------------------------------
/**
    @class kCharSkinRenderer
    Draws a skinned mesh fragment by fragment: for each fragment it loads
    the skin matrices of the fragment's joint palette into the current
    shader's "JointPalette" (when the shader uses it) and draws the
    fragment's mesh group without re-applying the shader. The shader does
    the skinning. One palette holds at most MaxJointPaletteSize joints.
*/
#include "kernel/kref.h"
#include "util/karray.h"

class kCharSkeleton;
class kMesh2;

class kCharSkinRenderer
{
public:
    enum
    {
        MaxJointPaletteSize = 72,
    };

    kCharSkinRenderer();
    ~kCharSkinRenderer();

    /// Takes the skin mesh; false with a line when it lacks vertex weights
    /// or joint indices. Asserts that it is not initialised yet.
    bool Initialize(kMesh2* mesh);
    bool IsInitialized() const;
    /// Binds the mesh for the fragments drawn with skeleton's joints.
    void Begin(const kCharSkeleton* skeleton);
    /// Draws one mesh group with the joints of jointPalette (asserts Begin
    /// and the palette size). A group or joint index out of range leaves
    /// the fragment undrawn, said once.
    void RenderFragment(int meshGroupIndex, const kArray<int>& jointPalette);
    void End();

private:
    bool initialized;
    bool inBegin;
    bool badFragmentLogged;
    kRef<kMesh2> refMesh;
    const kCharSkeleton* charSkeleton;
};

//------------------------------------------------------------------------------
inline bool kCharSkinRenderer::IsInitialized() const
{
    return this->initialized;
}

#endif
