#ifndef K_SUBDIVSHAPENODE_H
#define K_SUBDIVSHAPENODE_H
//------------------------------------------------------------------------------
/**
    @class kSubdivShapeNode
    A shape node that turns each triangle of its mesh group near the viewer
    into a lattice of points, one every segmentSize along two edges, written
    every frame into a shared dynamic point mesh (grass and the like). The
    source mesh stays readable by the processor; its vertices are position,
    normal, uv0, uv1 and tangent (13 floats), and so are the points. Nothing
    is drawn below feature set DX9.

    Script class "ksubdivshapenode".
*/
#include "gfx2/kdynamicmesh.h"
#include "scene/kshapenode.h"

class kSubdivShapeNode : public kShapeNode
{
public:
    /// Floats per source vertex and per point.
    static const int VertexWidth = 13;

    kSubdivShapeNode();

    bool SaveCmds(kPersistServer* ps) override;
    /// Binds nothing: the points go through the dynamic mesh.
    bool ApplyGeometry(kSceneServer* sceneServer) override;
    /// Writes and draws the points; false below DX9 or without a mesh.
    bool RenderGeometry(kSceneServer* sceneServer, kRenderContext* renderContext) override;
    /// The material's shader, then MinDist and MaxDist.
    bool ApplyShader(kSceneServer* sceneServer) override;
    /// UsageSystemCopy | UsageNPatches | UsageVertexShaderNeed.
    int GetMeshUsage() const override;

    /// Asserts s > 0.
    void SetSegmentSize(float s);
    float GetSegmentSize() const;
    /// Asserts d > 0.
    void SetMaxDistance(float d);
    float GetMaxDistance() const;

    /// Receives lattice points of VertexWidth floats, one by one.
    class PointSink
    {
    public:
        virtual void Put(const float* point) = 0;

    protected:
        ~PointSink() = default;
    };
    /// Hands the lattice points of the triangle p, q, r to the sink: row i
    /// starts i steps along p->q and holds about steps2 * (1 - i / steps1)
    /// points along p->r.
    static void SubdivideTriangle(const float* p, const float* q, const float* r,
                                  float segmentSize, PointSink& sink);

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

private:
    /// True when the mesh is readable as VertexWidth floats; says so once.
    bool CheckSourceLayout(const kMesh2* mesh);

    float segmentSize;
    float maxDistance;
    kDynamicMesh dynMesh;
    bool layoutLogged;
};

//------------------------------------------------------------------------------
inline float kSubdivShapeNode::GetSegmentSize() const
{
    return this->segmentSize;
}

inline float kSubdivShapeNode::GetMaxDistance() const
{
    return this->maxDistance;
}

#endif
