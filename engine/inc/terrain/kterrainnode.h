#ifndef K_TERRAINNODE_H
#define K_TERRAINNODE_H
//------------------------------------------------------------------------------
/**
    @class kTerrainNode
    A material node that draws a chunked level-of-detail terrain. Loading
    its resources makes and loads its own kChunkLodTree from the chunk and
    texture files and its settings; scale and origin reach the tree only
    then, while the pixel error and texel size also reach a loaded tree.

    Drawing updates the tree from the camera position and draws the chosen
    chunks with the current shader twice: first the far range (from 0.9 of
    the camera's far plane out to 160000) and, after clearing depth, the
    near range, so that distant terrain is not cut by the far plane. The
    camera is restored afterwards. The four "terrainNum..." watched values
    show what was drawn and what is held.

    Script class "kterrainnode".
*/
#include "kernel/kautoref.h"
#include "kernel/kref.h"
#include "mathlib/vector3.h"
#include "scene/kmaterialnode.h"
#include "util/kstring.h"

class kChunkLodTree;
class kResourceServer;

class kTerrainNode : public kMaterialNode
{
public:
    kTerrainNode();
    /// Gives a held tree back.
    ~kTerrainNode() override;

    bool SaveCmds(kPersistServer* ps) override;
    /// The material's resources, then the tree when a chunk file is named.
    bool LoadResources() override;
    void UnloadResources() override;
    bool HasGeometry() const override;
    bool RenderGeometry(kSceneServer* sceneServer, kRenderContext* renderContext) override;

    void SetChunkFile(const char* name);
    const char* GetChunkFile() const;
    void SetTexQuadFile(const char* name);
    const char* GetTexQuadFile() const;
    /// Also hands the value to a loaded tree.
    void SetMaxPixelError(float e);
    float GetMaxPixelError() const;
    /// Also hands the value to a loaded tree.
    void SetMaxTexelSize(float s);
    float GetMaxTexelSize() const;
    void SetTerrainScale(float s);
    float GetTerrainScale() const;
    void SetTerrainOrigin(const vector3& o);
    const vector3& GetTerrainOrigin() const;
    /// The loaded tree, or null.
    kChunkLodTree* GetChunkLodTree() const;

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

private:
    void ReleaseTree();

    kAutoRef<kResourceServer> refResourceServer;
    kString chunkFile;
    kString texQuadFile;
    kRef<kChunkLodTree> refChunkLodTree;
    float maxPixelError;
    float maxTexelSize;
    float terrainScale;
    vector3 terrainOrigin;
};

#endif
