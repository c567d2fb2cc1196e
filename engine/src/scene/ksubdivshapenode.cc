/*
 * Registers a scripting class for a shape node that, on each render, turns each nearby triangle of
 * one mesh group into a grid of points streamed into a dynamic point-list mesh. Segment size and
 * maximum distance are its two settable values, and SaveCmds writes both. ApplyShader passes the
 * maximum distance, and 70 percent of it, to the shader. RenderGeometry checks the feature level,
 * the mesh, its vertex width and the group index, skips triangles with every corner beyond the
 * distance, and hands the others to SubdivideTriangle. SubdivideTriangle emits points through a
 * PointSink, and DynamicMeshSink writes them into the dynamic mesh in batches.
 */
#include "scene/ksubdivshapenode.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kmeshgroup.h"
#include "gfx2/kshader2.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"
#include <cstring>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kSubdivShapeNode");
    cl->SetInstanceSize(int(sizeof(kSubdivShapeNode)));
    ks->AddClass("kshapenode", cl);
    kSubdivShapeNode::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kSubdivShapeNode);
}

kSubdivShapeNode* Self(kRoot* obj)
{
    return static_cast<kSubdivShapeNode*>(obj);
}

void n_setsegmentsize(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetSegmentSize(cmd->In()->GetF());
}

void n_getsegmentsize(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetF(Self(obj)->GetSegmentSize());
}

void n_setmaxdistance(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetMaxDistance(cmd->In()->GetF());
}

void n_getmaxdistance(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetF(Self(obj)->GetMaxDistance());
}

const int PointComponents =
    kMesh2::Coord | kMesh2::Normal | kMesh2::Uv0 | kMesh2::Uv1 | kMesh2::Tangent;
const int Width = kSubdivShapeNode::VertexWidth;

// The squared length is compared against the squared distance, which avoids a square root per
// corner.
float SquaredDistance(const vector3& eye, const float* v)
{
    return (vector3(v[0], v[1], v[2]) - eye).LenSquared();
}

float EdgeLength(const float* from, const float* to)
{
    return (vector3(to[0], to[1], to[2]) - vector3(from[0], from[1], from[2])).Len();
}

/// Writes points into the dynamic mesh, drawing the buffer before it is full.
class DynamicMeshSink : public kSubdivShapeNode::PointSink
{
public:
    explicit DynamicMeshSink(kDynamicMesh& mesh) :
        dynMesh(mesh)
    {
        // Begin gives the sink a buffer and its capacity in vertices; End must be called once to
        // draw whatever remains.
        this->dynMesh.Begin(this->out, this->maxVertices);
    }
    void Put(const float* point) override
    {
        memcpy(this->out + this->count * Width, point, Width * sizeof(float));
        // The buffer is drawn and restarted once it is three vertices short of full. With a
        // capacity of 1000, the 997th point triggers Swap, and counting starts again at 0.
        if (++this->count >= this->maxVertices - 3) {
            this->dynMesh.Swap(this->count, this->out);
            this->count = 0;
        }
    }
    void End()
    {
        this->dynMesh.End(this->count);
    }

private:
    kDynamicMesh& dynMesh;
    float* out = nullptr;
    int maxVertices = 0;
    int count = 0;
};

} // namespace

const kClassModule kSubdivShapeNode::Module = {"ksubdivshapenode", InitClass, NewObject};

void kSubdivShapeNode::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setsegmentsize_f", K_FOURCC('S', 'S', 'G', 'S'), n_setsegmentsize);
    cl->AddCmd("f_getsegmentsize_v", K_FOURCC('G', 'S', 'G', 'S'), n_getsegmentsize);
    cl->AddCmd("v_setmaxdistance_f", K_FOURCC('S', 'M', 'X', 'D'), n_setmaxdistance);
    cl->AddCmd("f_getmaxdistance_v", K_FOURCC('G', 'M', 'X', 'D'), n_getmaxdistance);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
kSubdivShapeNode::kSubdivShapeNode() :
    segmentSize(1.0f),
    maxDistance(10.0f),
    layoutLogged(false)
{
}

bool kSubdivShapeNode::SaveCmds(kPersistServer* ps)
{
    if (!kShapeNode::SaveCmds(ps)) {
        return false;
    }
    kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'S', 'G', 'S'));
    cmd->In()->SetF(this->segmentSize);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, K_FOURCC('S', 'M', 'X', 'D'));
    cmd->In()->SetF(this->maxDistance);
    ps->PutCmd(cmd);
    return true;
}

bool kSubdivShapeNode::ApplyGeometry(kSceneServer* /*sceneServer*/)
{
    return true;
}

bool kSubdivShapeNode::ApplyShader(kSceneServer* sceneServer)
{
    kMaterialNode::ApplyShader(sceneServer);
    kShader2* shader = kGfxServer2::Instance()->GetShader();
    if (shader && shader->IsParameterUsed(kShaderState::MinDist)) {
        // The lower distance is 70 percent of the upper one; with maxDistance 10 this gives 7.
        shader->SetFloat(kShaderState::MinDist, this->maxDistance - this->maxDistance * 0.3f);
    }
    if (shader && shader->IsParameterUsed(kShaderState::MaxDist)) {
        shader->SetFloat(kShaderState::MaxDist, this->maxDistance);
    }
    return true;
}

int kSubdivShapeNode::GetMeshUsage() const
{
    // The vertices are read on the CPU in RenderGeometry through LockVertices.
    return kMesh2::UsageSystemCopy | kMesh2::UsageNPatches | kMesh2::UsageVertexShaderNeed;
}

void kSubdivShapeNode::SetSegmentSize(float s)
{
    // The value must be positive because SubdivideTriangle divides edge lengths by it.
    k_assert(s > 0.0f);
    this->segmentSize = s;
}

void kSubdivShapeNode::SetMaxDistance(float d)
{
    k_assert(d > 0.0f);
    this->maxDistance = d;
}

bool kSubdivShapeNode::CheckSourceLayout(const kMesh2* mesh)
{
    // Mesh files may carry any layout; one that is not 13 floats wide is
    // refused here instead of being read out of step.
    if (mesh->GetVertexWidth() == Width) {
        return true;
    }
    // The layout message is printed once per node; later frames return false silently.
    if (!this->layoutLogged) {
        kPrintf("kSubdivShapeNode: mesh '%s' of object '%s' has %d floats per vertex, needs %d\n",
                this->meshName.Get(), this->GetName(), mesh->GetVertexWidth(), Width);
        this->layoutLogged = true;
    }
    return false;
}

void kSubdivShapeNode::SubdivideTriangle(const float* p, const float* q, const float* r,
                                         float segmentSize, PointSink& sink)
{
    // Rows advance along edge p to q; each row steps in the p to r direction, and each row is
    // shorter than the one before by l2/l1 steps, so the grid narrows toward q. For example, with
    // |pq| 4, |pr| 2 and segment 1, rows have lengths 2, 1.5, 1 and 0.5 and give 2, 2, 1 and 1
    // points.
    const float l1 = EdgeLength(p, q);
    const float l2 = EdgeLength(p, r);
    const float steps1 = l1 / segmentSize;
    const float steps2 = l2 / segmentSize;
    // The negated test also catches a zero length, so that shrink never divides by a zero l1.
    if (!(steps1 > 0.0f) || !(steps2 > 0.0f)) {
        // A degenerate edge holds no row.
        return;
    }
    const float shrink = l2 / l1;
    float step1[Width];
    float step2[Width];
    float rowStart[Width];
    for (int k = 0; k < Width; k++) {
        // All thirteen components are stepped linearly, so normals, texture coordinates and
        // tangents are blended the same way as positions.
        step1[k] = (q[k] - p[k]) / steps1;
        step2[k] = (r[k] - p[k]) / steps2;
        rowStart[k] = p[k];
    }
    float rowLength = steps2;
    for (int i = 0; float(i) < steps1; i++) {
        float current[Width];
        memcpy(current, rowStart, sizeof(current));
        for (int j = 0; float(j) < rowLength; j++) {
            sink.Put(current);
            for (int k = 0; k < Width; k++) {
                current[k] += step2[k];
            }
        }
        for (int k = 0; k < Width; k++) {
            rowStart[k] += step1[k];
        }
        rowLength -= shrink;
    }
}

bool kSubdivShapeNode::RenderGeometry(kSceneServer* sceneServer, kRenderContext* renderContext)
{
    k_assert(sceneServer);
    k_assert(renderContext);
    kGfxServer2* gfx = kGfxServer2::Instance();
    kMesh2* mesh = this->GetMeshObject();
    // Below the DX9 feature set, or without a loaded mesh, nothing is drawn.
    if (gfx->GetFeatureSet() < kGfxServer2::DX9 || !mesh || mesh->IsUnloaded()) {
        return false;
    }
    // The group index must name an existing group of the mesh.
    if (!this->CheckSourceLayout(mesh) || this->groupIndex < 0 ||
        this->groupIndex >= mesh->GetNumGroups()) {
        return false;
    }
    // The dynamic mesh is created on the first draw and reused afterwards.
    if (!this->dynMesh.IsValid()) {
        this->dynMesh.Initialize(kGfxServer2::PointList, PointComponents, kMesh2::UsageNPatches,
                                 false, true);
        k_assert(this->dynMesh.IsValid());
    }
    const float r2 = this->maxDistance * this->maxDistance;
    // The eye is taken from the inverse model-view translation, which puts it in the same model
    // space as the vertices.
    const vector3 eye = gfx->GetTransform(kGfxServer2::InvModelView).GetTranslation();

    const float* vertices = mesh->LockVertices();
    const ushort* indices = mesh->LockIndices();
    const int numVertices = mesh->GetNumVertices();
    const kMeshGroup& group = mesh->GetGroup(this->groupIndex);
    DynamicMeshSink sink(this->dynMesh);
    const int first = group.GetFirstIndex();
    // Ending two before the group's end keeps i+2 inside the group. With 6 indices, triangles
    // start at 0 and 3; with 5, only at 0, and the two trailing indices are ignored.
    const int last = first + group.GetNumIndices() - 2;
    for (int i = first; i < last; i += 3) {
        // A triangle with any index outside the vertex buffer is skipped.
        if (indices[i] >= numVertices || indices[i + 1] >= numVertices || indices[i + 2] >= numVertices) {
            continue;
        }
        const float* p = vertices + indices[i] * Width;
        const float* q = vertices + indices[i + 1] * Width;
        const float* r = vertices + indices[i + 2] * Width;
        // Corners exactly at the distance still count as near.
        if (SquaredDistance(eye, p) > r2 && SquaredDistance(eye, q) > r2 && SquaredDistance(eye, r) > r2) {
            continue;
        }
        SubdivideTriangle(p, q, r, this->segmentSize, sink);
    }
    // The last batch is drawn before the source buffers are unlocked.
    sink.End();
    mesh->UnlockIndices();
    mesh->UnlockVertices();
    return true;
}
