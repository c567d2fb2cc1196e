#ifndef K_TERRAINGRASSNODE_H
#define K_TERRAINGRASSNODE_H
//------------------------------------------------------------------------------
/**
    @class kTerrainGrassNode
    A material node that draws grass as points: the mesh, its texture and
    the texture coordinate planes come from the render context, whose
    Object variable "TerrainGrassAttrs" points to a kTerrainGrassAttrs that
    the context's owner keeps alive. Without the variable the node warns
    each frame and draws nothing; devices below "dx9" draw nothing.

    Script class "kterraingrassnode"; no commands of its own.
*/
#include "mathlib/vector4.h"
#include "scene/kmaterialnode.h"
#include "variable/kvariable.h"

class kMesh2;
class kTexture2;

/// What a render context hands its grass node.
struct kTerrainGrassAttrs
{
    kMesh2* mesh = nullptr;
    /// May be null.
    kTexture2* texture = nullptr;
    vector4 texGenS;
    vector4 texGenT;
};

class kTerrainGrassNode : public kMaterialNode
{
public:
    /// Takes the handle of "TerrainGrassAttrs", declaring it when new.
    kTerrainGrassNode();

    bool HasGeometry() const override;
    bool RenderGeometry(kSceneServer* sceneServer, kRenderContext* renderContext) override;

    static const kClassModule Module;

private:
    kVariable::Handle grassAttrsHandle;
};

#endif
