/*
 * Generates vertices and triangles for a box, a cylinder or cone, a sphere and a torus with
 * ShapeBuilder, and uploads any ShapeGeometry into a ShapeMesh's managed vertex and index buffers.
 * Each Create function checks its parameters, builds the geometry and passes it to
 * CreateShapeMesh. DrawSubset binds the mesh's buffers and declaration inside a saved
 * VertexInputState and draws an indexed triangle list; the program and render states are left to
 * the caller.
 */
#include "platform/gfx/helpers/gfxshapes.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/helpers/gfxsavedstate.h"
#include "platform/gfx/helpers/gfxshapebuilder.h"
#include "platform/window/winlog.h"

#include <cmath>
#include <cstring>

namespace gfx
{
namespace
{

const float Pi = 3.14159265358979f;

// A position, then a normal 12 bytes later, matching the x, y, z, nx, ny, nz order in which Add
// fills each vertex.
const VertexElement ShapeElements[] = {
    {0, 0, DECLTYPE_FLOAT3, DECLMETHOD_DEFAULT, DECLUSAGE_POSITION, 0},
    {0, 12, DECLTYPE_FLOAT3, DECLMETHOD_DEFAULT, DECLUSAGE_NORMAL, 0},
    DECL_END,
};

/// A ring of count vertices around the z axis at height z and radius r,
/// with normals from the angle (nz as given, then normalised).
uint16_t Ring(ShapeBuilder& b, uint32_t count, float r, float z, float nxy, float nz)
{
    // The ring's vertices are added one after another, so the first index plus i addresses each of
    // them, which Band and Fan rely on.
    uint16_t first = 0;
    for (uint32_t i = 0; i < count; i++) {
        // Angles are evenly spaced from the +x axis; for example, count 4 gives 0, 90, 180 and 270
        // degrees.
        const float a = 2.0f * Pi * float(i) / float(count);
        const uint16_t v = b.Add(r * std::cos(a), r * std::sin(a), z, nxy * std::cos(a), nxy * std::sin(a), nz);
        if (i == 0) {
            first = v;
        }
    }
    return first;
}

/// Quads between two rings of count vertices.
void Band(ShapeBuilder& b, uint16_t ring0, uint16_t ring1, uint32_t count)
{
    for (uint32_t i = 0; i < count; i++) {
        // The last step wraps j to 0, which closes the ring.
        const uint32_t j = (i + 1) % count;
        // The order given does not matter, because Triangle sets the winding from the normals.
        b.Quad(uint16_t(ring0 + i), uint16_t(ring0 + j), uint16_t(ring1 + j), uint16_t(ring1 + i));
    }
}

/// Triangles from a centre vertex to a ring.
void Fan(ShapeBuilder& b, uint16_t centre, uint16_t ring, uint32_t count)
{
    for (uint32_t i = 0; i < count; i++) {
        b.Triangle(centre, uint16_t(ring + i), uint16_t(ring + (i + 1) % count));
    }
}

} // namespace

//--- geometry -----------------------------------------------------------------------

ShapeGeometry BoxGeometry(float width, float height, float depth)
{
    ShapeBuilder b;
    // Half the sizes, so the box is centred on the origin.
    const float h[3] = {width * 0.5f, height * 0.5f, depth * 0.5f};
    for (int axis = 0; axis < 3; axis++) {
        for (int sign = -1; sign <= 1; sign += 2) {
            // The face's normal axis and the two axes across it.
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            uint16_t corners[4];
            // The corners go around the face, so the quad splits along the diagonal from corner 0
            // to corner 2. Each face has its own four vertices with the flat face normal: 24
            // vertices and 12 triangles in all.
            const float su[4] = {-1, 1, 1, -1};
            const float sv[4] = {-1, -1, 1, 1};
            for (int c = 0; c < 4; c++) {
                float p[3];
                float n[3] = {0, 0, 0};
                p[axis] = float(sign) * h[axis];
                p[u] = su[c] * h[u];
                p[v] = sv[c] * h[v];
                n[axis] = float(sign);
                corners[c] = b.Add(p[0], p[1], p[2], n[0], n[1], n[2]);
            }
            b.Quad(corners[0], corners[1], corners[2], corners[3]);
        }
    }
    return b.Take();
}

ShapeGeometry CylinderGeometry(float radius1, float radius2, float length, uint32_t slices, uint32_t stacks)
{
    ShapeBuilder b;
    // The shape is centred on z: radius1 at z = -length / 2 and radius2 at +length / 2.
    const float z0 = -0.5f * length;
    // The side's normal leans towards the narrower end.
    const float slope = (radius1 - radius2) / length;
    const float norm = 1.0f / std::sqrt(1.0f + slope * slope);
    uint16_t previous = 0;
    // stacks + 1 rings, with t running from 0 to 1 interpolating radius and height, joined by
    // stacks bands.
    for (uint32_t s = 0; s <= stacks; s++) {
        const float t = float(s) / float(stacks);
        const uint16_t ring =
            Ring(b, slices, radius1 + (radius2 - radius1) * t, z0 + length * t, norm, slope * norm);
        if (s > 0) {
            Band(b, previous, ring, slices);
        }
        previous = ring;
    }
    // The caps use their own rings with axial normals, so the edge between side and cap stays
    // sharp. A radius of 0 collapses a ring to a point, and Triangle drops the resulting zero-area
    // triangles.
    const uint16_t bottom = b.Add(0, 0, z0, 0, 0, -1);
    Fan(b, bottom, Ring(b, slices, radius1, z0, 0, -1), slices);
    const uint16_t top = b.Add(0, 0, -z0, 0, 0, 1);
    Fan(b, top, Ring(b, slices, radius2, -z0, 0, 1), slices);
    return b.Take();
}

ShapeGeometry SphereGeometry(float radius, uint32_t slices, uint32_t stacks)
{
    ShapeBuilder b;
    // The ring at step s lies at polar angle pi * s / stacks, so stacks - 1 rings lie between the
    // poles.
    const uint16_t north = b.Add(0, 0, radius, 0, 0, 1);
    uint16_t previous = 0;
    for (uint32_t s = 1; s < stacks; s++) {
        const float phi = Pi * float(s) / float(stacks);
        const uint16_t ring =
            Ring(b, slices, radius * std::sin(phi), radius * std::cos(phi), std::sin(phi), std::cos(phi));
        if (s == 1) {
            Fan(b, north, ring, slices);
        } else {
            Band(b, previous, ring, slices);
        }
        previous = ring;
    }
    const uint16_t south = b.Add(0, 0, -radius, 0, 0, -1);
    // CreateSphere requires stacks of at least 2, so previous is a real ring here; the vertex
    // count is slices * (stacks - 1) + 2.
    Fan(b, south, previous, slices);
    return b.Take();
}

ShapeGeometry TorusGeometry(float innerRadius, float outerRadius, uint32_t sides, uint32_t rings)
{
    ShapeBuilder b;
    // Vertex i * sides + j sits at angle theta around z and angle phi around the tube; the quad
    // loop below uses the same numbering.
    for (uint32_t i = 0; i < rings; i++) {
        const float theta = 2.0f * Pi * float(i) / float(rings);
        for (uint32_t j = 0; j < sides; j++) {
            const float phi = 2.0f * Pi * float(j) / float(sides);
            const float nx = std::cos(phi) * std::cos(theta);
            const float ny = std::cos(phi) * std::sin(theta);
            const float nz = std::sin(phi);
            // The position is the tube centre at outerRadius from the z axis plus innerRadius
            // along the normal, so innerRadius is the tube's radius.
            b.Add(outerRadius * std::cos(theta) + innerRadius * nx, outerRadius * std::sin(theta) + innerRadius * ny,
                  innerRadius * nz, nx, ny, nz);
        }
    }
    for (uint32_t i = 0; i < rings; i++) {
        // Both directions wrap around, so there are no seam vertices, and rings * sides quads
        // close the surface.
        const uint32_t i1 = (i + 1) % rings;
        for (uint32_t j = 0; j < sides; j++) {
            const uint32_t j1 = (j + 1) % sides;
            b.Quad(uint16_t(i * sides + j), uint16_t(i1 * sides + j), uint16_t(i1 * sides + j1),
                   uint16_t(i * sides + j1));
        }
    }
    return b.Take();
}

//--- meshes -------------------------------------------------------------------------

Result CreateShapeMesh(Device* device, const ShapeGeometry& geometry, ShapeMesh** outMesh)
{
    // Up to 65536 vertices fit 16-bit indices 0 to 65535. numFaces rounds down, so one or two
    // leftover indices are not copied.
    if (!device || !outMesh || geometry.vertices.empty() || geometry.indices.size() < 3 ||
        geometry.vertices.size() > 65536) {
        return INVALIDCALL;
    }
    *outMesh = nullptr;
    ShapeMesh* mesh = new ShapeMesh();
    mesh->device = device;
    mesh->numVertices = uint32_t(geometry.vertices.size());
    mesh->numFaces = uint32_t(geometry.indices.size() / 3);
    const uint32_t vertexBytes = mesh->numVertices * uint32_t(sizeof(ShapeVertex));
    const uint32_t indexBytes = mesh->numFaces * 3 * uint32_t(sizeof(uint16_t));
    Result hr = device->CreateVertexBuffer(vertexBytes, USAGE_WRITEONLY, 0, POOL_MANAGED, &mesh->vertexBuffer);
    if (Succeeded(hr)) {
        hr = device->CreateIndexBuffer(indexBytes, USAGE_WRITEONLY, FMT_INDEX16, POOL_MANAGED, &mesh->indexBuffer);
    }
    if (Succeeded(hr)) {
        hr = device->CreateVertexDeclaration(ShapeElements, &mesh->declaration);
    }
    void* data = nullptr;
    // The assignment inside the condition stores a failed Lock in hr, so the failure branch below
    // sees it.
    if (Succeeded(hr) && Succeeded(hr = mesh->vertexBuffer->Lock(0, 0, &data, 0))) {
        memcpy(data, geometry.vertices.data(), vertexBytes);
        mesh->vertexBuffer->Unlock();
    }
    if (Succeeded(hr) && Succeeded(hr = mesh->indexBuffer->Lock(0, 0, &data, 0))) {
        memcpy(data, geometry.indices.data(), indexBytes);
        mesh->indexBuffer->Unlock();
    }
    // A failure of any step gives the same log line and returns that step's result.
    if (Failed(hr)) {
        win::Log("gfx::CreateShapeMesh(): the buffers of %u vertices cannot be made", mesh->numVertices);
        // Release hands the mesh to its destructor, which releases whichever buffers and
        // declaration were made.
        mesh->Release();
        return hr;
    }
    *outMesh = mesh;
    return OK;
}

ShapeMesh::~ShapeMesh()
{
    SafeRelease(this->vertexBuffer);
    SafeRelease(this->indexBuffer);
    SafeRelease(this->declaration);
}

Result ShapeMesh::DrawSubset(uint32_t subset)
{
    // There is only subset 0; any other subset draws nothing and succeeds.
    if (subset != 0) {
        return OK;
    }
    // Only the vertex input is saved; the program and render states are the caller's to set.
    VertexInputState saved;
    saved.Save(this->device);
    this->device->SetStreamSource(0, this->vertexBuffer, 0, sizeof(ShapeVertex));
    this->device->SetIndices(this->indexBuffer);
    this->device->SetVertexDeclaration(this->declaration);
    const Result hr =
        this->device->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, this->numVertices, 0, this->numFaces);
    // The bindings are restored whatever the draw returned.
    saved.Restore();
    return hr;
}

Result CreateBox(Device* device, float width, float height, float depth, ShapeMesh** outMesh)
{
    // The negated comparison also rejects NaN.
    if (!(width > 0.0f && height > 0.0f && depth > 0.0f)) {
        return INVALIDCALL;
    }
    return CreateShapeMesh(device, BoxGeometry(width, height, depth), outMesh);
}

Result CreateCylinder(Device* device, float radius1, float radius2, float length, uint32_t slices, uint32_t stacks,
                      ShapeMesh** outMesh)
{
    // A radius of 0 is allowed and gives a cone. Values within these limits can still exceed 65536
    // vertices, which CreateShapeMesh rejects; for example, 256 slices and 256 stacks give 256 *
    // 257 + 2 * 257 = 66306.
    if (!(radius1 >= 0.0f && radius2 >= 0.0f && length > 0.0f) || slices < 3 || stacks < 1 || slices > 1024 ||
        stacks > 1024) {
        return INVALIDCALL;
    }
    return CreateShapeMesh(device, CylinderGeometry(radius1, radius2, length, slices, stacks), outMesh);
}

Result CreateSphere(Device* device, float radius, uint32_t slices, uint32_t stacks, ShapeMesh** outMesh)
{
    if (!(radius > 0.0f) || slices < 3 || stacks < 2 || slices > 1024 || stacks > 1024) {
        return INVALIDCALL;
    }
    return CreateShapeMesh(device, SphereGeometry(radius, slices, stacks), outMesh);
}

Result CreateTorus(Device* device, float innerRadius, float outerRadius, uint32_t sides, uint32_t rings,
                   ShapeMesh** outMesh)
{
    // outerRadius may be 0, which puts every tube centre on the z axis.
    if (!(innerRadius > 0.0f && outerRadius >= 0.0f) || sides < 3 || rings < 3 || sides > 1024 || rings > 1024) {
        return INVALIDCALL;
    }
    return CreateShapeMesh(device, TorusGeometry(innerRadius, outerRadius, sides, rings), outMesh);
}

Result CreateTeapot(Device* device, ShapeMesh** outMesh)
{
    // No parameters to check; CreateShapeMesh's checks still apply to the geometry.
    return CreateShapeMesh(device, TeapotGeometry(), outMesh);
}

} // namespace gfx
