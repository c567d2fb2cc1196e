#ifndef K_CHUNKLODTREE_H
#define K_CHUNKLODTREE_H
//------------------------------------------------------------------------------
/**
    @class kChunkLodTree
    A chunked level-of-detail terrain: the chunk quadtree of a ".chu" file
    and the tile quadtree of a ".tqt2" file. Each frame Update chooses from
    the viewpoint which chunks are drawn (a chunk splits into its children
    where its geometric error would show as more than maxPixelError pixels
    of a 640-pixel screen), loads the meshes and tiles about to be needed
    and releases those far from it; Render draws the chosen chunks, each
    with the finest tile loaded above it. Loading is synchronous; the .chu
    file stays open while the tree is loaded, and chunk meshes read from it.

    A .chu or .tqt2 file that cannot be opened, or is not one, is a fatal
    error. A file whose header, table or chunk records do not hold together
    fails the load with a line naming it; nothing is read outside the file.

    Positions: chunk boxes and meshes lie at their file positions minus
    the terrain origin, so both move together.

    Script class "kchunklodtree" (parent "kresource"), made unnamed by the
    terrain node with the resource type Other.
*/
#include "gfx2/kcamera2.h"
#include "kernel/kautoref.h"
#include "mathlib/bbox3.h"
#include "mathlib/vector3.h"
#include "resource/kresource.h"
#include "util/karray.h"
#include "util/kstring.h"

class kChunkLodNode;
class kFile;
class kResourceServer;
class kShader2;
class kTextureQuadTree;

class kChunkLodTree : public kResource
{
public:
    /// The most levels a .chu file may have: the lod keeps a level in 8 bits
    /// of a 16-bit value with room for the morph fraction.
    static const int MaxTreeDepth = 16;

    kChunkLodTree();
    /// Unloads a loaded tree.
    ~kChunkLodTree() override;

    //--- settings of the terrain node ------------------------------------------------
    void SetTqtFilename(const kString& name);
    const kString& GetTqtFilename() const;
    void SetCamera(const kCamera2& cam);
    void SetMaxPixelError(float e);
    float GetMaxPixelError() const;
    void SetMaxTexelSize(float s);
    float GetMaxTexelSize() const;
    /// Scales horizontal and vertical sizes; read when the tree loads.
    void SetTerrainScale(float s);
    /// Subtracted from every position; read when the tree loads.
    void SetTerrainOrigin(const vector3& o);

    //--- per frame -------------------------------------------------------------------
    /// Chooses the chunks and textures for a viewpoint.
    void Update(const vector3& viewPoint);
    /// Draws the chosen chunks with the shader's current pass; the triangles.
    int Render(kShader2* shader, const matrix44& viewProjection);
    /// Sets the two rendered counters to 0.
    void ClearStats();
    int GetNumMeshesRendered() const;
    int GetNumTexturesRendered() const;
    int GetNumMeshesAllocated() const;
    int GetNumTexturesAllocated() const;
    /// The box of the root chunk.
    const bbox3& GetBoundingBox() const;

    //--- what the chunks use ---------------------------------------------------------
    /// The open .chu file (asserts that it is open).
    kFile* GetChuFile() const;
    kTextureQuadTree* GetTexQuadTree() const;
    int GetTreeDepth() const;
    int GetChunkCount() const;
    /// A chunk by label (asserts the label), the root at 0 of the array.
    kChunkLodNode* GetChunk(int label) const;
    kChunkLodNode* GetRoot() const;
    float GetDistanceLodMax() const;
    float GetTextureDistance() const;
    float GetVerticalScale() const;
    float GetChunkDimension() const;
    bbox3 ComputeBoundingBox(const kChunkLodNode* chunk) const;
    /// The lod a chunk's box wants seen from a viewpoint (level * 256 + morph).
    ushort ComputeLod(const bbox3& box, const vector3& viewPoint) const;
    /// The tile level a chunk's box wants seen from a viewpoint.
    int ComputeTextureLod(const bbox3& box, const vector3& viewPoint) const;
    /// Recomputes the split distances from the camera and the settings.
    void UpdateParams();

    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;

private:
    friend class kChunkLodNode;

    bool ReadHeader();
    bool ReadChunk(kChunkLodNode* chunk, int level, int depth);
    bool LookupNeighbors();
    /// Drops what a failed load read; the tree stays Unloaded.
    bool FailLoad(const char* reason);
    const char* ChuName() const;

    float terrainScale;
    vector3 terrainOrigin;
    kString tqtFilename;
    /// The file name while loading, for messages.
    kString chuName;
    kTextureQuadTree* texQuadTree;
    kAutoRef<kResourceServer> refResourceServer;
    int chunksAllocated;
    kChunkLodNode* chunks;
    int treeDepth;
    float maxGeometricError;
    float distanceLodMax;
    float textureDistance;
    float verticalScale;
    float chunkDimension;
    int chunkCount;
    int chuFileSize;
    kFile* chuFile;
    kArray<kChunkLodNode*> chunkTable;
    kCamera2 camera;
    float maxPixelError;
    float maxTexelSize;
    bool paramsDirty;
    int numTexturesRendered;
    int numMeshesRendered;
    int numTexturesAllocated;
    int numMeshesAllocated;
    bbox3 boundingBox;
};

//------------------------------------------------------------------------------
inline void kChunkLodTree::SetTqtFilename(const kString& name)
{
    this->tqtFilename = name;
}

inline const kString& kChunkLodTree::GetTqtFilename() const
{
    return this->tqtFilename;
}

inline void kChunkLodTree::SetCamera(const kCamera2& cam)
{
    this->camera = cam;
    this->paramsDirty = true;
}

inline void kChunkLodTree::SetMaxPixelError(float e)
{
    this->maxPixelError = e;
    this->paramsDirty = true;
}

inline float kChunkLodTree::GetMaxPixelError() const
{
    return this->maxPixelError;
}

inline void kChunkLodTree::SetMaxTexelSize(float s)
{
    this->maxTexelSize = s;
    this->paramsDirty = true;
}

inline float kChunkLodTree::GetMaxTexelSize() const
{
    return this->maxTexelSize;
}

inline void kChunkLodTree::SetTerrainScale(float s)
{
    this->terrainScale = s;
}

inline void kChunkLodTree::SetTerrainOrigin(const vector3& o)
{
    this->terrainOrigin = o;
}

inline void kChunkLodTree::ClearStats()
{
    this->numMeshesRendered = 0;
    this->numTexturesRendered = 0;
}

inline int kChunkLodTree::GetNumMeshesRendered() const
{
    return this->numMeshesRendered;
}

inline int kChunkLodTree::GetNumTexturesRendered() const
{
    return this->numTexturesRendered;
}

inline int kChunkLodTree::GetNumMeshesAllocated() const
{
    return this->numMeshesAllocated;
}

inline int kChunkLodTree::GetNumTexturesAllocated() const
{
    return this->numTexturesAllocated;
}

inline const bbox3& kChunkLodTree::GetBoundingBox() const
{
    return this->boundingBox;
}

inline kTextureQuadTree* kChunkLodTree::GetTexQuadTree() const
{
    return this->texQuadTree;
}

inline int kChunkLodTree::GetTreeDepth() const
{
    return this->treeDepth;
}

inline int kChunkLodTree::GetChunkCount() const
{
    return this->chunkCount;
}

inline float kChunkLodTree::GetDistanceLodMax() const
{
    return this->distanceLodMax;
}

inline float kChunkLodTree::GetTextureDistance() const
{
    return this->textureDistance;
}

inline float kChunkLodTree::GetVerticalScale() const
{
    return this->verticalScale;
}

inline float kChunkLodTree::GetChunkDimension() const
{
    return this->chunkDimension;
}

#endif
