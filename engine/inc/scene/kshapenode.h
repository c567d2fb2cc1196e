#ifndef K_SHAPENODE_H
#define K_SHAPENODE_H
//------------------------------------------------------------------------------
/**
    @class kShapeNode
    A material node that draws one group of a mesh. Meshes are shared by
    file name and usage ("<file>_<usage>"). A mesh that fails to load leaves
    the node without one: it still counts as loaded and draws nothing,
    saying so once.

    Script class "kshapenode".
*/
#include "gfx2/kmesh2.h"
#include "resource/kresourceloader.h"
#include "scene/kmaterialnode.h"

class kShapeNode : public kMaterialNode
{
public:
    kShapeNode();

    bool SaveCmds(kPersistServer* ps) override;
    bool LoadResources() override;
    void UnloadResources() override;
    bool HasGeometry() const override;
    /// Binds the mesh and the group's ranges; false without a valid mesh.
    bool ApplyGeometry(kSceneServer* sceneServer) override;
    /// Draws the group; false without a valid mesh.
    bool RenderGeometry(kSceneServer* sceneServer, kRenderContext* renderContext) override;
    virtual int GetMeshUsage() const;

    /// Releases the current mesh and names the new file.
    void SetMesh(const char* name);
    /// The file name, or null.
    const char* GetMesh() const;
    void SetGroupIndex(int i);
    int GetGroupIndex() const;
    void SetMeshResourceLoader(const char* path);
    /// The loader's path when it leads to an object, else null.
    const char* GetMeshResourceLoader();
    void SetMeshUsage(int usage);
    void SetVertexShaderNeed(bool b);
    bool GetVertexShaderNeed() const;
    /// The mesh in use, or null.
    kMesh2* GetMeshObject() const;

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

protected:
    bool LoadMesh();
    void UnloadMesh();
    /// True with a valid mesh; otherwise says so once.
    bool CheckMesh();

    int meshUsage;
    kRef<kMesh2> refMesh;
    kString meshName;
    int groupIndex;
    kAutoRef<kResourceLoader> refMeshResourceLoader;
    bool missingMeshLogged;
};

#endif
