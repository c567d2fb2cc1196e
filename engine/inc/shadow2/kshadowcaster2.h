#ifndef K_SHADOWCASTER2_H
#define K_SHADOWCASTER2_H
//------------------------------------------------------------------------------
/**
    @class kShadowCaster2
    The shadow volume of one mesh group for a light. The caster keeps the
    group's triangles and edges, and draws from a doubled mesh where every
    vertex k of the source is vertex 2k (w = 0, stays) and 2k + 1 (w = 1,
    pushed away from the light by the shadow shader).

    For each light the caster marks which triangles face away from the light
    ("lit": the light falls on their back; recomputed only when the light
    moved by more than 0.001 or changed type), then writes into its index
    buffer the quads of the silhouette edges and the two caps. The index
    buffer holds 6 per edge plus 3 per triangle, the most a volume of an
    open mesh can need.

    The file name of the resource names the shadow mesh file. Loading reads
    it with the mesh readers; edges that name triangles or vertices outside
    the group are dropped with a line, and a group too big for 16-bit
    indices once doubled is refused. Resources of type Mesh; subclasses
    load static or skinned geometry. Script class "kshadowcaster2".
*/
#include "gfx2/klight.h"
#include "gfx2/kmesh2.h"
#include "kernel/kref.h"
#include "mathlib/matrix44.h"
#include "mathlib/vector3.h"
#include "resource/kresource.h"
#include "util/kfixedarray.h"

class kMeshLoader;

class kShadowCaster2 : public kResource
{
public:
    struct Face
    {
        vector3 normal;
        /// The triangle's first vertex.
        vector3 point;
        bool lit = false;
    };

    kShadowCaster2();
    ~kShadowCaster2() override;

    void SetMeshGroupIndex(int i);
    int GetMeshGroupIndex() const;

    /// Writes the volume for light, whose frame lightInModel gives in model
    /// space, and binds it for drawing. Spot lights cast like point lights.
    virtual void SetupShadowVolume(const kLight& light, const matrix44& lightInModel);
    /// Draws the bound volume.
    virtual void RenderShadowVolume();

    //--- what the last volume held (for tests and statistics) -----------------------
    int GetNumDrawIndices() const;
    int GetNumFaces() const;
    const Face& GetFace(int i) const;
    /// Times the lit flags were computed.
    int GetNumLitUpdates() const;
    /// The indices of the last written volume.
    const ushort* GetVolumeIndices() const;

    static const kClassModule Module;

protected:
    /// The group's data as read from the shadow mesh file.
    struct Source
    {
        int numVertices = 0;
        int vertexWidth = 0;
        /// The group's vertex range.
        int firstVertex = 0;
        int groupVertices = 0;
        int components = 0;
        kFixedArray<float> vertices;
        kFixedArray<ushort> indices;
        kFixedArray<kMesh2::Edge> edges;
    };

    /// Reads group meshGroupIndex of the file: only its vertices (renumbered
    /// from 0), triangles and valid edges. A file that cannot be opened is
    /// fatal with fatalFormat (a %s for the name); content that cannot be
    /// used fails with a line.
    bool ReadSource(int wantedComponents, const char* fatalFormat, Source& out) const;
    /// The doubled mesh of src's positions, shared by name; filled when new.
    kMesh2* NewDoubledMesh(const char* rsrcName, int vertexUsage, const Source& src) const;
    /// Faces, triangles and edges for the volume, and the index buffer.
    void SetupFromSource(const Source& src, kMesh2* doubledMesh);
    /// Releases the index buffer and the faces.
    void ReleaseVolume();
    /// Face normals and points from positions of width floats per vertex.
    void UpdateFaceNormalsAndPoints(const float* positions, int width);
    /// True when the light moved or changed type since the last call.
    bool LightChanged(const kLight& light, const matrix44& lightInModel);
    void UpdateFaceLitFlags(const kLight& light, const matrix44& lightInModel);
    /// Writes the side quads and both caps and binds mesh and volume.
    void WriteVolume(kMesh2* doubledMesh);
    /// Draws the bound volume when it holds indices.
    void DrawVolume() const;

    kRef<kMesh2> refIndexBuffer;
    kFixedArray<Face> faces;
    int meshGroupIndex;
    int lastLightType;
    vector3 lastLightPos;
    int drawNumIndices;

private:
    /// Appends a quad of the w = 0 vertices a, b and their w = 1 copies.
    void WriteQuad(ushort a, ushort b);
    void WriteTriangle(ushort i0, ushort i1, ushort i2);
    /// Only the type matters for casting: a spot light casts like a point.
    static int CastType(const kLight& light);

    /// Triangles of the group, indices into the doubled mesh (w = 0 copies).
    kFixedArray<ushort> triIndices;
    /// Edges of the group: faces relative to the group, doubled vertices.
    kFixedArray<kMesh2::Edge> edges;
    /// The volume being written, sized for the most a volume can need.
    kFixedArray<ushort> volume;
    int numWritten;
    int numLitUpdates;
    bool overflowLogged;
};

//------------------------------------------------------------------------------
inline void kShadowCaster2::SetMeshGroupIndex(int i)
{
    this->meshGroupIndex = i;
}

inline int kShadowCaster2::GetMeshGroupIndex() const
{
    return this->meshGroupIndex;
}

inline int kShadowCaster2::GetNumDrawIndices() const
{
    return this->drawNumIndices;
}

inline int kShadowCaster2::GetNumFaces() const
{
    return this->faces.Size();
}

inline const kShadowCaster2::Face& kShadowCaster2::GetFace(int i) const
{
    return this->faces[i];
}

inline int kShadowCaster2::GetNumLitUpdates() const
{
    return this->numLitUpdates;
}

#endif
