#ifndef K_MESHARRAY_H
#define K_MESHARRAY_H
//------------------------------------------------------------------------------
/**
    @class kMeshArray
    A resource that binds up to 16 meshes at once, one per vertex stream of
    one draw (blend shapes); the mesh of stream 0 supplies the indices. Each
    stream slot names a mesh file and its usage; loading takes the meshes
    from the graphics server (shared by name) and loads them in slot order,
    stopping at the first that fails. The array is Valid after a load even
    when a mesh failed; the load's result tells.
*/
#include "kernel/kref.h"
#include "resource/kresource.h"
#include "util/kfixedarray.h"
#include "util/kstring.h"

class kMesh2;

class kMeshArray : public kResource
{
public:
    static const int MaxVertexStreams = 16;

    kMeshArray();
    /// Unloads a loaded array.
    ~kMeshArray() override;

    /// The mesh file of a stream; the array becomes Unloaded without giving
    /// anything back: Unload a loaded array first.
    virtual void SetFilenameAt(int index, const kString& filename);
    /// Both usages of the stream's mesh (UsageStatic after construction).
    void SetUsageAt(int index, int usage);
    /// The stream's mesh, or null.
    kMesh2* GetMeshAt(int index) const;

    /// The class module of kmesharray.
    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;

private:
    struct Element
    {
        Element();

        int usage;
        kString filename;
        kRef<kMesh2> refMesh;
    };

    /// Gives the stream's mesh back.
    void ReleaseMeshAt(int index);

    kFixedArray<Element> elements;
};

#endif
