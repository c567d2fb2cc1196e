/*
 * Builds and draws stencil shadow volumes for one triangle group of a mesh file. ReadSource loads
 * the file and keeps only the chosen group's triangles and valid edges. NewDoubledMesh writes a
 * vertex buffer that holds each source vertex twice, once with w 0 and once with w 1.
 * SetupFromSource turns the group into doubled indices, face normals and an index buffer shared by
 * file name and group. On each frame, LightChanged and UpdateFaceLitFlags classify faces,
 * WriteVolume fills and binds the index buffer, and DrawVolume issues the draw. The face table,
 * triangle indices and volume array stay valid from SetupFromSource until ReleaseVolume.
 */
#include "shadow2/kshadowcaster2.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kk3d2loader.h"
#include "gfx2/kkvx2loader.h"
#include "gfx2/kmeshgroup.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"

#include <cstring>
#include <memory>

namespace
{

// Registers kShadowCaster2 under "kresource" with its instance size, so the kernel can create it
// by class name.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kShadowCaster2");
    cl->SetInstanceSize(int(sizeof(kShadowCaster2)));
    ks->AddClass("kresource", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kShadowCaster2);
}

// Marks an edge side with no adjacent triangle; a border edge has one side set to this value.
const ushort NoFace = 0xFFFF;
/// No light seen yet.
const int NoLightType = 4;

/// The light position row of lightInModel: its z axis for a directional
/// light, its origin otherwise.
vector3 LightRow(int castType, const matrix44& lightInModel)
{
    // Row 2 of the light-in-model matrix is its z axis and row 3 is its origin.
    // kShadowServer2::RenderShadowCaster picks the same rows for the shader.
    const int row = (kLight::Directional == castType) ? 2 : 3;
    return vector3(lightInModel.m[row][0], lightInModel.m[row][1], lightInModel.m[row][2]);
}

} // namespace

const kClassModule kShadowCaster2::Module = {"kshadowcaster2", InitClass, NewObject};

// lastLightType starts at NoLightType, so the first LightChanged call always reports a change.
kShadowCaster2::kShadowCaster2() :
    meshGroupIndex(0),
    lastLightType(NoLightType),
    drawNumIndices(0),
    numWritten(0),
    numLitUpdates(0),
    overflowLogged(false)
{
}

// Drops the index buffer reference and frees the volume arrays if they are still held.
kShadowCaster2::~kShadowCaster2()
{
    this->ReleaseVolume();
}

const ushort* kShadowCaster2::GetVolumeIndices() const
{
    // Returns nullptr when no volume has been set up, so callers never index an empty array.
    return this->volume.Size() > 0 ? &this->volume[0] : nullptr;
}

// Does nothing here; kSkinnedShadowCaster2 defines its own setup that skins, classifies faces and
// writes the volume.
void kShadowCaster2::SetupShadowVolume(const kLight& /*light*/, const matrix44& /*lightInModel*/)
{
}

// Does nothing here; kSkinnedShadowCaster2 draws through DrawVolume.
void kShadowCaster2::RenderShadowVolume()
{
}

// Maps the light type to the one used for face classification; only directional and point come out
// of it.
int kShadowCaster2::CastType(const kLight& light)
{
    if (kLight::Spot == light.GetType()) {
        // The flag is function-static, so the warning prints once per program run, not once per
        // caster.
        static bool warned = false;
        if (!warned) {
            kPrintf("kShadowCaster2: spot lights cast shadows like point lights\n");
            warned = true;
        }
        return kLight::Point;
    }
    return light.GetType();
}

//--- loading ---------------------------------------------------------------------------
bool kShadowCaster2::ReadSource(int wantedComponents, const char* fatalFormat, Source& out) const
{
    const kString filename = this->GetFilename();
    std::unique_ptr<kMeshLoader> loader;
    // A "kvx2" extension picks the kvx2 loader; every other name goes to the k3d2 loader.
    if (filename.CheckExtension("kvx2")) {
        loader.reset(new kKvx2Loader);
    } else {
        loader.reset(new kK3d2Loader);
    }
    loader->SetFilename(filename.Get());
    loader->SetIndexType(kMeshLoader::Index16);
    loader->SetValidVertexComponents(wantedComponents);
    // An error is raised only when the loader does not flag the file as malformed; either way no
    // shadow is made.
    if (!loader->Open(kFileServer2::Instance())) {
        if (!loader->IsMalformed()) {
            kError(fatalFormat, filename.Get());
        }
        return false;
    }
    const int numVertices = loader->GetNumVertices();
    // Every wanted component bit must be present. Extra components are allowed and only widen
    // vertexWidth.
    if ((loader->GetVertexComponents() & wantedComponents) != wantedComponents) {
        kPrintf("kShadowCaster2: shadow mesh '%s' lacks vertex components (has 0x%x, needs "
                "0x%x), no shadow\n",
                filename.Get(), loader->GetVertexComponents(), wantedComponents);
        return false;
    }
    // Doubled vertices must still fit 16-bit indices.
    if (numVertices > 32768) {
        // 32768 source vertices double to indices 0 to 65535, the largest value a ushort holds.
        kPrintf("kShadowCaster2: shadow mesh '%s' has %d vertices, more than 32768 that doubled "
                "16-bit indices can reach, no shadow\n",
                filename.Get(), numVertices);
        return false;
    }
    if (this->meshGroupIndex < 0 || this->meshGroupIndex >= loader->GetNumGroups()) {
        kPrintf("kShadowCaster2: shadow mesh '%s' has no group %d, no shadow\n", filename.Get(),
                this->meshGroupIndex);
        return false;
    }
    out.numVertices = numVertices;
    out.vertexWidth = loader->GetVertexWidth();
    out.components = loader->GetVertexComponents();
    out.vertices.SetSize(numVertices * out.vertexWidth);
    out.indices.SetSize(loader->GetNumIndices());
    out.edges.SetSize(loader->GetNumEdges());
    // Empty arrays skip their read because &x[0] would be invalid. The && chain stops at the first
    // failed read, and ok stays false.
    bool ok = (numVertices == 0 ||
               loader->ReadVertices(&out.vertices[0], out.vertices.Size() * int(sizeof(float)))) &&
              (out.indices.Size() == 0 ||
               loader->ReadIndices(&out.indices[0], out.indices.Size() * int(sizeof(ushort)))) &&
              (out.edges.Size() == 0 ||
               loader->ReadEdges(&out.edges[0], out.edges.Size() * int(sizeof(kMesh2::Edge))));
    if (ok) {
        const kMeshGroup& g = loader->GetGroup(this->meshGroupIndex);
        out.firstVertex = g.GetFirstVertex();
        out.groupVertices = g.GetNumVertices();
        // Only the group's triangles and edges matter from here on.
        kFixedArray<ushort> groupIndices(g.GetNumIndices());
        for (int i = 0; i < g.GetNumIndices(); i++) {
            groupIndices[i] = out.indices[g.GetFirstIndex() + i];
        }
        kFixedArray<kMesh2::Edge> groupEdges(g.GetNumEdges());
        for (int i = 0; i < g.GetNumEdges(); i++) {
            groupEdges[i] = out.edges[g.GetFirstEdge() + i];
        }
        // Edge face numbers count triangles across the whole file. For example, if the group
        // starts at index 30, faceBase is 10 and file face 12 becomes group face 2.
        const int faceBase = g.GetFirstIndex() / 3;
        const int numFaces = g.GetNumIndices() / 3;
        int numValid = 0;
        for (int i = 0; i < groupEdges.Size(); i++) {
            kMesh2::Edge e = groupEdges[i];
            // Vertex numbers are checked against the whole file, not the group, because triangle
            // indices stay file-absolute too.
            bool valid = e.vIndex[0] < numVertices && e.vIndex[1] < numVertices;
            for (int f = 0; f < 2; f++) {
                if (NoFace == e.fIndex[f]) {
                    continue;
                }
                const int rel = int(e.fIndex[f]) - faceBase;
                valid = valid && rel >= 0 && rel < numFaces;
                // The face number is stored group-relative even when invalid, but an invalid edge
                // is never copied out.
                e.fIndex[f] = ushort(rel);
            }
            // An edge with no face on either side cannot orient a quad, so it is dropped.
            valid = valid && !(NoFace == e.fIndex[0] && NoFace == e.fIndex[1]);
            if (valid) {
                groupEdges[numValid++] = e;
            }
        }
        if (numValid < groupEdges.Size()) {
            kPrintf("kShadowCaster2: shadow mesh '%s': %d edges of group %d name triangles or "
                    "vertices outside it and are dropped\n",
                    filename.Get(), groupEdges.Size() - numValid, this->meshGroupIndex);
        }
        // The file-wide index and edge arrays are replaced by the group's own, compacted to the
        // edges that passed.
        out.indices = groupIndices;
        out.edges.SetSize(numValid);
        for (int i = 0; i < numValid; i++) {
            out.edges[i] = groupEdges[i];
        }
    }
    // The loader is closed on both read success and read failure. Earlier returns leave it to the
    // unique_ptr.
    loader->Close();
    return ok;
}

// Creates or reuses a named mesh in which source vertex k becomes doubled vertex 2k with w 0 and
// 2k+1 with w 1. The shadow shader uses w to tell the original copy from the pushed copy.
kMesh2* kShadowCaster2::NewDoubledMesh(const char* rsrcName, int vertexUsage,
                                       const Source& src) const
{
    kMesh2* mesh = kGfxServer2::Instance()->NewMesh(rsrcName);
    k_assert(mesh);
    // A mesh already loaded under this name is returned as it is, without rewriting its vertices.
    if (!mesh->IsUnloaded()) {
        return mesh;
    }
    mesh->SetUsage(vertexUsage);
    mesh->SetVertexComponents(kMesh2::Coord4);
    mesh->SetNumVertices(2 * src.numVertices);
    mesh->SetNumIndices(0);
    mesh->SetNumEdges(0);
    mesh->SetNumGroups(1);
    kMeshGroup& group = mesh->GetGroup(0);
    // The group range is doubled to match, so group vertices 5 to 9 become doubled vertices 10 to
    // 19.
    group.SetFirstVertex(2 * src.firstVertex);
    group.SetNumVertices(2 * src.groupVertices);
    mesh->Load();
    float* dst = mesh->LockVertices();
    // Copies every vertex in the file, not just the group, so doubled indices 2k stay valid for
    // any vertex the group uses.
    for (int k = 0; k < src.numVertices; k++) {
        const float* p = &src.vertices[k * src.vertexWidth];
        for (int w = 0; w < 2; w++) {
            *dst++ = p[0];
            *dst++ = p[1];
            *dst++ = p[2];
            *dst++ = float(w);
        }
    }
    mesh->UnlockVertices();
    return mesh;
}

// Requires a caster with no volume yet, as the asserts check; ReleaseVolume must come first when
// reloading.
void kShadowCaster2::SetupFromSource(const Source& src, kMesh2* /*doubledMesh*/)
{
    k_assert(!this->refIndexBuffer.IsValid());
    k_assert(this->faces.Size() == 0);
    const int numFaces = src.indices.Size() / 3;
    this->faces.SetSize(numFaces);
    this->triIndices.SetSize(numFaces * 3);
    for (int i = 0; i < numFaces * 3; i++) {
        // Each triangle corner points at the w 0 copy, so adding 1 gives the pushed copy of the
        // same vertex.
        this->triIndices[i] = ushort(2 * src.indices[i]);
    }
    this->edges.SetSize(src.edges.Size());
    for (int i = 0; i < src.edges.Size(); i++) {
        kMesh2::Edge e = src.edges[i];
        // Only vertex numbers are doubled; face numbers stay group-relative indices into faces.
        e.vIndex[0] = ushort(2 * e.vIndex[0]);
        e.vIndex[1] = ushort(2 * e.vIndex[1]);
        this->edges[i] = e;
    }
    // Normals come from the source positions, which for a skinned caster are the bind pose until
    // skinning runs.
    this->UpdateFaceNormalsAndPoints(src.vertices.Size() > 0 ? &src.vertices[0] : nullptr,
                                     src.vertexWidth);
    // Forces the next LightChanged to report a change, so the new faces are classified before the
    // first volume is written.
    this->lastLightType = NoLightType;

    // Every edge can give one quad and every triangle lies in one cap.
    const int maxIndices = 6 * this->edges.Size() + 3 * numFaces;
    // The bound is exact for WriteVolume: each edge writes at most one 6-index quad and each face
    // one 3-index triangle.
    this->volume.SetSize(maxIndices);
    kString ibName;
    // The name holds the file and group, so every caster of the same file and group shares one
    // index buffer.
    ibName.Format("%s_%d_ib", this->GetFilename().Get(), this->meshGroupIndex);
    kMesh2* ib = kGfxServer2::Instance()->NewMesh(ibName.Get());
    k_assert(ib);
    // Only the first caster to request the name sizes the buffer; later ones get it at whatever
    // size it already has.
    if (ib->IsUnloaded()) {
        ib->SetUsage(kMesh2::UsageDynamic | kMesh2::UsageVertexShaderNeed);
        ib->SetVertexComponents(0);
        ib->SetNumVertices(0);
        ib->SetNumEdges(0);
        // A group with no triangles still gets a 3-index buffer, since a zero-sized one is not
        // created.
        ib->SetNumIndices(maxIndices > 0 ? maxIndices : 3);
        ib->Load();
    }
    this->refIndexBuffer.Set(ib);
}

// Safe to call twice: the buffer is released only while the reference is valid, and the arrays are
// simply emptied.
void kShadowCaster2::ReleaseVolume()
{
    if (this->refIndexBuffer.IsValid()) {
        this->refIndexBuffer->Release();
        this->refIndexBuffer.Invalidate();
    }
    this->faces.Delete();
    this->triIndices.Delete();
    this->edges.Delete();
    this->volume.Delete();
    this->drawNumIndices = 0;
}

//--- lit flags ---------------------------------------------------------------------------
void kShadowCaster2::UpdateFaceNormalsAndPoints(const float* positions, int width)
{
    // Recomputes each face's unit normal and one corner point, which UpdateFaceLitFlags uses for
    // the plane test.
    for (int i = 0; i < this->faces.Size(); i++) {
        // Doubled indices: the source vertex is half of them.
        const float* a = positions + (this->triIndices[3 * i] / 2) * width;
        const float* b = positions + (this->triIndices[3 * i + 1] / 2) * width;
        const float* c = positions + (this->triIndices[3 * i + 2] / 2) * width;
        const vector3 pa(a[0], a[1], a[2]);
        const vector3 pb(b[0], b[1], b[2]);
        const vector3 pc(c[0], c[1], c[2]);
        vector3 n = Cross(pb - pa, pc - pa);
        n.Normalize();
        this->faces[i].normal = n;
        this->faces[i].point = pa;
    }
}

bool kShadowCaster2::LightChanged(const kLight& light, const matrix44& lightInModel)
{
    const int type = CastType(light);
    const vector3 p = LightRow(type, lightInModel);
    // A change below 0.001 in position, with the same cast type, counts as no change, so the face
    // flags are kept.
    if (type == this->lastLightType && p.IsEqual(this->lastLightPos, 0.001f)) {
        return false;
    }
    this->lastLightType = type;
    this->lastLightPos = p;
    return true;
}

// Sets lit on every face from the light row. numLitUpdates counts how often this runs.
void kShadowCaster2::UpdateFaceLitFlags(const kLight& light, const matrix44& lightInModel)
{
    const int type = CastType(light);
    const vector3 p = LightRow(type, lightInModel);
    this->numLitUpdates++;
    if (kLight::Directional == type) {
        for (int i = 0; i < this->faces.Size(); i++) {
            // Directional: lit when the normal has a positive dot product with the light's z axis.
            this->faces[i].lit = Dot(this->faces[i].normal, p) > 0.0f;
        }
    } else if (kLight::Point == type) {
        for (int i = 0; i < this->faces.Size(); i++) {
            // Point: lit when the vector from the light to the face's corner has a positive dot
            // product with the normal.
            this->faces[i].lit = Dot(this->faces[i].point - p, this->faces[i].normal) > 0.0f;
        }
    } else {
        // Unreachable with CastType as written, which only returns directional or point types.
        kError("kShadowCaster2::UpdateFaceLitFlags(): unsupported light type!");
    }
}

//--- writing a volume ----------------------------------------------------------------------
void kShadowCaster2::WriteQuad(ushort a, ushort b)
{
    // Writing past the volume array is refused silently; with the SetupFromSource sizing this
    // never triggers.
    if (this->numWritten + 6 > this->volume.Size()) {
        return;
    }
    ushort* out = &this->volume[this->numWritten];
    // Writes two triangles, a, b, a+1 and b, b+1, a+1, joining the edge to its pushed copy. For
    // example, edge 4 to 10 gives 4,10,5 and 10,11,5.
    out[0] = a;
    out[1] = b;
    out[2] = ushort(a + 1);
    out[3] = b;
    out[4] = ushort(b + 1);
    out[5] = ushort(a + 1);
    this->numWritten += 6;
}

void kShadowCaster2::WriteTriangle(ushort i0, ushort i1, ushort i2)
{
    // Like WriteQuad, a full volume array drops the triangle silently.
    if (this->numWritten + 3 > this->volume.Size()) {
        return;
    }
    ushort* out = &this->volume[this->numWritten];
    out[0] = i0;
    out[1] = i1;
    out[2] = i2;
    this->numWritten += 3;
}

// Builds the volume as indices into doubledMesh, copies it into the shared index buffer, and binds
// mesh, buffer and ranges on the graphics server. DrawVolume then draws with that binding, which
// it relies on.
void kShadowCaster2::WriteVolume(kMesh2* doubledMesh)
{
    k_assert(doubledMesh);
    k_assert(this->refIndexBuffer.IsValid());
    this->numWritten = 0;
    // Side quads of the silhouette, oriented by the first face there is.
    for (int i = 0; i < this->edges.Size(); i++) {
        const kMesh2::Edge& e = this->edges[i];
        const ushort f = e.vIndex[0];
        const ushort s = e.vIndex[1];
        bool lit;
        // An edge between two faces becomes a quad only when their lit flags differ. A border edge
        // with one face is always a quad, oriented by that face.
        if (NoFace != e.fIndex[0] && NoFace != e.fIndex[1]) {
            lit = this->faces[e.fIndex[0]].lit;
            if (lit == this->faces[e.fIndex[1]].lit) {
                continue;
            }
        } else if (NoFace != e.fIndex[0]) {
            lit = this->faces[e.fIndex[0]].lit;
        } else {
            lit = this->faces[e.fIndex[1]].lit;
        }
        // The winding follows the lit state of the first face, so quads face the same way around
        // the silhouette.
        if (lit) {
            this->WriteQuad(f, s);
        } else {
            this->WriteQuad(s, f);
        }
    }
    // The dark cap from the pushed copies, then the lit cap, both reversed.
    for (int i = 0; i < this->faces.Size(); i++) {
        if (!this->faces[i].lit) {
            const ushort* t = &this->triIndices[3 * i];
            // Dark faces use the pushed copies (+1) with the second and third corners swapped,
            // reversing their winding.
            this->WriteTriangle(ushort(t[0] + 1), ushort(t[2] + 1), ushort(t[1] + 1));
        }
    }
    for (int i = 0; i < this->faces.Size(); i++) {
        if (this->faces[i].lit) {
            const ushort* t = &this->triIndices[3 * i];
            // Lit faces use the original copies, also with reversed winding.
            this->WriteTriangle(t[0], t[2], t[1]);
        }
    }
    this->drawNumIndices = this->numWritten;
    kMesh2* ib = this->refIndexBuffer.Get();
    if (this->numWritten > ib->GetNumIndices()) {
        // Another caster of the same file and group made a smaller buffer.
        if (!this->overflowLogged) {
            kPrintf("kShadowCaster2: shadow volume of '%s' needs %d indices, its buffer holds "
                    "%d; cut\n",
                    this->GetFilename().Get(), this->numWritten, ib->GetNumIndices());
            this->overflowLogged = true;
        }
        // Clamps to the buffer's size, rounded down to whole triangles. For example, a 100-index
        // buffer draws 99.
        this->drawNumIndices = ib->GetNumIndices() / 3 * 3;
    }
    // With nothing to draw the buffer is not locked, but the mesh and ranges are still bound.
    if (this->drawNumIndices > 0) {
        ushort* dst = ib->LockIndices();
        memcpy(dst, &this->volume[0], size_t(this->drawNumIndices) * sizeof(ushort));
        ib->UnlockIndices();
    }
    kGfxServer2* gfx = kGfxServer2::Instance();
    // Binds the doubled mesh as vertices and the shared buffer as indices for the DrawVolume that
    // follows.
    gfx->SetMesh(doubledMesh, ib);
    const kMeshGroup& group = doubledMesh->GetGroup(0);
    // Limits drawing to the group's doubled vertex range and the indices just written.
    gfx->SetVertexRange(group.GetFirstVertex(), group.GetNumVertices());
    gfx->SetIndexRange(0, this->drawNumIndices);
}

// Draws the triangle list bound by the last WriteVolume. It can run once per shader pass without
// rewriting the volume.
void kShadowCaster2::DrawVolume() const
{
    if (this->drawNumIndices > 0) {
        kGfxServer2::Instance()->DrawIndexedNS(kGfxServer2::TriangleList);
    }
}
