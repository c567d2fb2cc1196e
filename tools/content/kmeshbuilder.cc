/*
 * Accumulates transformed vertices and 16-bit triangle indices for procedural meshes and flattens
 * them into kMeshData. A stack of matrices holds the current frame, and each vertex is transformed
 * by the top frame when it is created. The joint and paint in effect at that moment are baked into
 * the vertex, so they must be set before a primitive is emitted. Primitives reduce to Face, Lathe
 * or direct Vertex and Triangle calls, and Face relies on Vertex handing out consecutive indices.
 * Group boundaries are recorded as index offsets and turned into vertex and triangle ranges only
 * in Finish.
 */
#include "content/kmeshbuilder.h"
#include "gfx2/kvertexcomponents.h"
#include "kernel/ktypes.h"

#include <algorithm>
#include <cmath>

namespace
{

const float DegToRad = 3.14159265f / 180.0f;
const float TwoPi = 6.2831853f;

vector3 Normalized(const vector3& v)
{
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero-length vector, such as the normal of a degenerate face, gets the up axis instead of
    // dividing by zero.
    return len > 1e-12f ? vector3(v.x / len, v.y / len, v.z / len) : vector3(0.0f, 1.0f, 0.0f);
}

/// The normal matrix's product: n times the inverse transpose of m's 3x3.
vector3 TransformNormal(const matrix44& m, const vector3& n)
{
    // Only the upper 3x3 of the inverse is used, so translation never affects a normal. The final
    // normalise undoes any length change that scaling causes.
    matrix44 inv = m;
    inv.Invert();
    return Normalized(vector3(inv.m[0][0] * n.x + inv.m[0][1] * n.y + inv.m[0][2] * n.z,
                              inv.m[1][0] * n.x + inv.m[1][1] * n.y + inv.m[1][2] * n.z,
                              inv.m[2][0] * n.x + inv.m[2][1] * n.y + inv.m[2][2] * n.z));
}

float Determinant3(const matrix44& m)
{
    // The sign shows whether the frame mirrors. For example, Scale(-1, 1, 1) gives -1.
    return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
           m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
           m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
}

} // namespace

kMeshBuilder::kMeshBuilder(Kind k) : kind(k)
{
    // The root frame is a default matrix and the first group starts at index 0, so primitives work
    // without any Push or NewGroup.
    this->frames.push_back(matrix44());
    this->groupStarts.push_back(0);
}

kMeshBuilder& kMeshBuilder::Push()
{
    // The new top is a copy, so steps after Push change only the copy, and Pop restores the
    // earlier frame.
    this->frames.push_back(this->frames.back());
    return *this;
}

kMeshBuilder& kMeshBuilder::Pop()
{
    // The root frame is never popped.
    k_assert(this->frames.size() > 1);
    this->frames.pop_back();
    return *this;
}

kMeshBuilder& kMeshBuilder::Translate(float x, float y, float z)
{
    matrix44 step;
    step.Translate(vector3(x, y, z));
    // Each step replaces only the top frame; the frames below it on the stack stay as they were.
    this->frames.back() = step * this->frames.back();
    return *this;
}

kMeshBuilder& kMeshBuilder::RotateX(float degrees)
{
    matrix44 step;
    step.RotateX(degrees * DegToRad);
    this->frames.back() = step * this->frames.back();
    return *this;
}

kMeshBuilder& kMeshBuilder::RotateY(float degrees)
{
    matrix44 step;
    step.RotateY(degrees * DegToRad);
    this->frames.back() = step * this->frames.back();
    return *this;
}

kMeshBuilder& kMeshBuilder::RotateZ(float degrees)
{
    matrix44 step;
    step.RotateZ(degrees * DegToRad);
    this->frames.back() = step * this->frames.back();
    return *this;
}

kMeshBuilder& kMeshBuilder::Scale(float x, float y, float z)
{
    matrix44 step;
    step.Scale(vector3(x, y, z));
    this->frames.back() = step * this->frames.back();
    return *this;
}

vector3 kMeshBuilder::Where(const vector3& local) const
{
    return this->frames.back().TransformCoord(local);
}

kMeshBuilder& kMeshBuilder::SetJoint(int j)
{
    this->joint = j;
    return *this;
}

kMeshBuilder& kMeshBuilder::SetPaint(float u, float v)
{
    return this->SetPaintRect(u, v, u, v);
}

kMeshBuilder& kMeshBuilder::SetPaintRect(float u0, float v0, float u1, float v1)
{
    this->paint[0] = u0;
    this->paint[1] = v0;
    this->paint[2] = u1;
    this->paint[3] = v1;
    return *this;
}

kMeshBuilder& kMeshBuilder::SetSmooth(bool on)
{
    this->smooth = on;
    return *this;
}

vector2 kMeshBuilder::PaintAt(float s, float t) const
{
    // Interpolates linearly over the paint rectangle. With paint (0.2, 0.4, 0.6, 0.8), (s, t) =
    // (0.5, 0.25) gives (0.4, 0.5). A point paint returns that point for any s and t.
    return vector2(this->paint[0] + (this->paint[2] - this->paint[0]) * s,
                   this->paint[1] + (this->paint[3] - this->paint[1]) * t);
}

int kMeshBuilder::Vertex(const vector3& position, const vector3& normal, const vector2& uv)
{
    const matrix44& m = this->frames.back();
    // The current joint is stored with the vertex, so a later SetJoint does not change vertices
    // already made.
    this->verts.push_back({ m.TransformCoord(position), TransformNormal(m, normal), uv, this->joint });
    // Indices run consecutively from 0; Face and the lathe's ring arithmetic rely on this.
    return int(this->verts.size()) - 1;
}

void kMeshBuilder::Triangle(int a, int b, int c)
{
    // A mirroring frame turns the winding over.
    if (Determinant3(this->frames.back()) < 0.0f) {
        // For example, after Scale(-1, 1, 1) the determinant is -1, and swapping b and c keeps the
        // triangle facing outward once mirrored.
        std::swap(b, c);
    }
    // Indices are narrowed to 16 bits, so they are exact only while the mesh has at most 65536
    // vertices.
    this->indices.push_back(uint16_t(a));
    this->indices.push_back(uint16_t(b));
    this->indices.push_back(uint16_t(c));
}

void kMeshBuilder::Face(const vector3* corners, int count)
{
    // The face normal comes from its first three corners in local coordinates; Vertex then moves
    // it into the frame.
    const vector3 n = Normalized(Cross(corners[1] - corners[0], corners[2] - corners[0]));
    // Paint corners in (s, t) order; a triangle uses only the first three.
    static const float st[4][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    int first = -1;
    for (int i = 0; i < count; i++) {
        const int v = this->Vertex(corners[i], n, this->PaintAt(st[i][0], st[i][1]));
        first = (i == 0) ? v : first;
    }
    // The face's vertices were just appended in a row, so first + k is corner k. A quad becomes a
    // fan of two triangles.
    this->Triangle(first, first + 1, first + 2);
    if (count == 4) {
        this->Triangle(first, first + 2, first + 3);
    }
}

void kMeshBuilder::Box(float sx, float sy, float sz)
{
    // A box is a frustum whose top keeps its full size.
    this->Frustum(sx, sy, sz, 1.0f, 1.0f);
}

void kMeshBuilder::Frustum(float sx, float sy, float sz, float topX, float topZ)
{
    const float x = sx * 0.5f, y = sy * 0.5f, z = sz * 0.5f;
    const float tx = x * topX, tz = z * topZ;
    const vector3 b[4] = { { -x, -y, -z }, { x, -y, -z }, { x, -y, z }, { -x, -y, z } };
    const vector3 t[4] = { { -tx, y, -tz }, { tx, y, -tz }, { tx, y, tz }, { -tx, y, tz } };
    // The top corners are reversed so the face winds counter-clockwise seen from +y. Every face
    // gets its own four vertices, so a box has 24 vertices and 12 triangles, with sharp edges.
    const vector3 top[4] = { t[3], t[2], t[1], t[0] };
    const vector3 bottom[4] = { b[0], b[1], b[2], b[3] };
    this->Face(top, 4);
    this->Face(bottom, 4);
    for (int i = 0; i < 4; i++) {
        const int j = (i + 1) % 4;
        const vector3 side[4] = { t[i], t[j], b[j], b[i] };
        this->Face(side, 4);
    }
}

void kMeshBuilder::Lathe(const std::vector<vector2>& profile, int segments)
{
    const int n = int(profile.size());
    // Fewer than two profile points or fewer than three segments give no surface, so nothing is
    // emitted.
    if (n < 2 || segments < 3) {
        return;
    }
    if (!this->smooth) {
        for (int i = 0; i + 1 < n; i++) {
            for (int s = 0; s < segments; s++) {
                const float a0 = TwoPi * float(s) / float(segments);
                const float a1 = TwoPi * float(s + 1) / float(segments);
                auto at = [&](int k, float a) {
                    return vector3(profile[size_t(k)].x * std::cos(a), profile[size_t(k)].y,
                                   -profile[size_t(k)].x * std::sin(a));
                };
                const vector3 q[4] = { at(i, a0), at(i + 1, a0), at(i + 1, a1), at(i, a1) };
                // A radius of 0 at one end collapses two quad corners into one point. The quad
                // then becomes a triangle of its three distinct corners: q[0] and q[3] meet at the
                // upper point, q[1] and q[2] at the lower one.
                if (profile[size_t(i)].x <= 0.0f) {
                    const vector3 tri[3] = { q[0], q[1], q[2] };
                    this->Face(tri, 3);
                } else if (profile[size_t(i + 1)].x <= 0.0f) {
                    const vector3 tri[3] = { q[0], q[1], q[3] };
                    this->Face(tri, 3);
                } else {
                    this->Face(q, 4);
                }
            }
        }
        return;
    }
    // Smooth: one ring of vertices per profile point; normals from the
    // profile's neighbours.
    const int first = this->NumVertices();
    for (int i = 0; i < n; i++) {
        // The end points use themselves as the missing neighbour, so their tangent is a one-sided
        // difference.
        const vector2 prev = profile[size_t(i > 0 ? i - 1 : i)];
        const vector2 next = profile[size_t(i + 1 < n ? i + 1 : i)];
        const float dr = next.x - prev.x;
        const float dy = next.y - prev.y;
        // Each ring has segments + 1 vertices. The last one repeats the first position with u = 1,
        // so the texture does not wrap back across the seam.
        for (int s = 0; s <= segments; s++) {
            const float a = TwoPi * float(s) / float(segments);
            const float c = std::cos(a), sn = std::sin(a);
            const vector3 p(profile[size_t(i)].x * c, profile[size_t(i)].y, -profile[size_t(i)].x * sn);
            // Walking the profile downwards, the outward normal of its
            // tangent (dr, dy) is (-dy, dr).
            const vector3 nrm(-dy * c, dr, dy * sn);
            this->Vertex(p, Normalized(nrm),
                         this->PaintAt(float(s) / float(segments), float(i) / float(n - 1)));
        }
    }
    // Example: with segments 8, ring is 9, and vertex (i, s) is first + 9i + s.
    const int ring = segments + 1;
    for (int i = 0; i + 1 < n; i++) {
        for (int s = 0; s < segments; s++) {
            const int a = first + i * ring + s;
            const int b = a + ring;
            // A triangle whose ring has radius 0 would be degenerate at the pole, so it is
            // skipped.
            if (profile[size_t(i)].x > 0.0f) {
                this->Triangle(a, b, a + 1);
            }
            if (profile[size_t(i + 1)].x > 0.0f) {
                this->Triangle(a + 1, b, b + 1);
            }
        }
    }
}

void kMeshBuilder::Cylinder(float r0, float r1, float h, int segments)
{
    const float y = h * 0.5f;
    if (this->smooth) {
        // Separate lathes keep the caps' edges sharp.
        this->Lathe({ { 0.0f, y }, { r1, y } }, segments);
        this->Lathe({ { r1, y }, { r0, -y } }, segments);
        this->Lathe({ { r0, -y }, { 0.0f, -y } }, segments);
    } else {
        // Flat mode can use one profile, because flat faces never share normals anyway.
        this->Lathe({ { 0.0f, y }, { r1, y }, { r0, -y }, { 0.0f, -y } }, segments);
    }
}

void kMeshBuilder::Sphere(float r, int rings, int segments)
{
    std::vector<vector2> profile;
    for (int i = 0; i <= rings; i++) {
        const float a = 3.14159265f * float(i) / float(rings);
        profile.push_back({ r * std::sin(a), r * std::cos(a) });
    }
    // sin of the float pi is not exactly 0, so both poles are forced to radius 0 for the lathe's
    // radius tests to close them.
    profile.front().x = 0.0f;
    profile.back().x = 0.0f;
    this->Lathe(profile, segments);
}

void kMeshBuilder::Torus(float big, float r, int segments, int sides)
{
    std::vector<vector2> profile;
    // sides + 1 points are made so the last point returns to the first and the profile closes.
    for (int i = 0; i <= sides; i++) {
        const float a = TwoPi * float(i) / float(sides);
        // Clockwise in (radius, y), so that the lathe's normals face out.
        profile.push_back({ big + r * std::cos(a), -r * std::sin(a) });
    }
    this->Lathe(profile, segments);
}

void kMeshBuilder::Extrude(const std::vector<vector2>& polygon, float depth)
{
    const int n = int(polygon.size());
    if (n < 3) {
        return;
    }
    const float z = depth * 0.5f;
    // The polygon's bounding box maps the caps onto the paint, with t measured down from the top
    // edge. The max with 1e-6 avoids dividing by zero for a polygon with no width or height.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const vector2& p : polygon) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    auto st = [&](const vector2& p) {
        return this->PaintAt((p.x - minX) / std::max(1e-6f, maxX - minX), (maxY - p.y) / std::max(1e-6f, maxY - minY));
    };
    // Caps: an ear-clipping triangulation of the (simple) polygon.
    std::vector<int> order;
    for (int i = 0; i < n; i++) {
        order.push_back(i);
    }
    std::vector<int> tris;
    auto cross = [&](int a, int b, int c) {
        const vector2 &pa = polygon[size_t(a)], &pb = polygon[size_t(b)], &pc = polygon[size_t(c)];
        return (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
    };
    // Each pass clips one ear: a convex corner (positive cross product for counter-clockwise
    // order) with no other remaining vertex strictly inside its triangle. The n*n guard, and the
    // break after a pass that finds no ear, end the loop.
    for (int guard = 0; order.size() > 3 && guard < n * n; guard++) {
        const int m = int(order.size());
        bool clipped = false;
        for (int i = 0; i < m && !clipped; i++) {
            const int a = order[size_t((i + m - 1) % m)], b = order[size_t(i)], c = order[size_t((i + 1) % m)];
            if (cross(a, b, c) <= 0.0f) {
                continue;
            }
            bool empty = true;
            for (int k : order) {
                if (k != a && k != b && k != c && cross(a, b, k) > 0.0f && cross(b, c, k) > 0.0f &&
                    cross(c, a, k) > 0.0f) {
                    empty = false;
                    break;
                }
            }
            if (empty) {
                tris.insert(tris.end(), { a, b, c });
                order.erase(order.begin() + i);
                clipped = true;
            }
        }
        if (!clipped) {
            break;
        }
    }
    // Only an order reduced to exactly three vertices adds its last triangle.
    if (order.size() == 3) {
        tris.insert(tris.end(), { order[0], order[1], order[2] });
    }
    const int front = this->NumVertices();
    for (const vector2& p : polygon) {
        this->Vertex(vector3(p.x, p.y, z), vector3(0, 0, 1), st(p));
    }
    const int back = this->NumVertices();
    for (const vector2& p : polygon) {
        this->Vertex(vector3(p.x, p.y, -z), vector3(0, 0, -1), st(p));
    }
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        this->Triangle(front + tris[i], front + tris[i + 1], front + tris[i + 2]);
        // The back cap reverses each triangle's winding so that it faces -z.
        this->Triangle(back + tris[i], back + tris[i + 2], back + tris[i + 1]);
    }
    for (int i = 0; i < n; i++) {
        const vector2& a = polygon[size_t(i)];
        const vector2& b = polygon[size_t((i + 1) % n)];
        // Each wall runs from b to a on the front, so it winds counter-clockwise from outside for
        // a counter-clockwise polygon. Each wall gets its own four vertices.
        const vector3 side[4] = { { b.x, b.y, z }, { a.x, a.y, z }, { a.x, a.y, -z }, { b.x, b.y, -z } };
        this->Face(side, 4);
    }
}

void kMeshBuilder::Quad(const vector3& a, const vector3& b, const vector3& c, const vector3& d, bool twoSided)
{
    const vector3 n = Normalized(Cross(b - a, c - a));
    // a is the paint's top left, b its bottom left (counter-clockwise).
    const vector2 uv[4] = { this->PaintAt(0, 0), this->PaintAt(0, 1), this->PaintAt(1, 1), this->PaintAt(1, 0) };
    const vector3 p[4] = { a, b, c, d };
    for (int side = 0; side < (twoSided ? 2 : 1); side++) {
        const int first = this->NumVertices();
        for (int i = 0; i < 4; i++) {
            // The back side gets its own vertices with the negated normal, and its triangles are
            // wound the opposite way.
            this->Vertex(p[i], side ? vector3(-n.x, -n.y, -n.z) : n, uv[i]);
        }
        if (side) {
            this->Triangle(first, first + 2, first + 1);
            this->Triangle(first, first + 3, first + 2);
        } else {
            this->Triangle(first, first + 1, first + 2);
            this->Triangle(first, first + 2, first + 3);
        }
    }
}

void kMeshBuilder::NewGroup()
{
    // A group starts at the current index count and holds every triangle emitted until the next
    // call.
    this->groupStarts.push_back(int(this->indices.size()));
}

int kMeshBuilder::NumVertices() const
{
    return int(this->verts.size());
}

bbox3 kMeshBuilder::Box() const
{
    bbox3 box;
    // Starting with an inverted box lets the first Extend set both corners; with no vertices, the
    // box stays inverted.
    box.vmin.Set(1e30f, 1e30f, 1e30f);
    box.vmax.Set(-1e30f, -1e30f, -1e30f);
    for (const Vert& v : this->verts) {
        box.Extend(v.p);
    }
    return box;
}

kMeshData kMeshBuilder::Finish() const
{
    kMeshData mesh;
    const bool skinned = (this->kind == Skinned);
    // Three component bits are always set, and two more for skinned meshes. The floats written per
    // vertex below must match them: 8, or 16 when skinned.
    mesh.vertexComponents = (1 << 0) | (1 << 1) | (1 << 2) | (skinned ? ((1 << 9) | (1 << 10)) : 0);
    for (const Vert& v : this->verts) {
        mesh.vertices.insert(mesh.vertices.end(), { v.p.x, v.p.y, v.p.z, v.n.x, v.n.y, v.n.z, v.uv.x, v.uv.y });
        if (skinned) {
            // Weight 1 on the first influence, plus the joint index as a float, binds each vertex
            // rigidly to one joint.
            mesh.vertices.insert(mesh.vertices.end(), { 1.0f, 0.0f, 0.0f, 0.0f, float(v.joint), 0.0f, 0.0f, 0.0f });
        }
    }
    mesh.indices = this->indices;
    for (size_t g = 0; g < this->groupStarts.size(); g++) {
        const int firstIndex = this->groupStarts[g];
        // A group ends where the next one begins; the last group ends at the end of the index
        // list.
        const int endIndex = (g + 1 < this->groupStarts.size()) ? this->groupStarts[g + 1] : int(this->indices.size());
        int lo = 0, hi = 0;
        // The vertex range is the span of indices the group uses. Indices {4, 5, 6, 4, 6, 7}
        // starting at index 6 give first vertex 4, vertex count 4, first triangle 2 and 2
        // triangles. An empty group gets a zero range.
        if (endIndex > firstIndex) {
            lo = 65535;
            for (int i = firstIndex; i < endIndex; i++) {
                lo = std::min(lo, int(this->indices[size_t(i)]));
                hi = std::max(hi, int(this->indices[size_t(i)]) + 1);
            }
        }
        mesh.groups.push_back({ lo, hi - lo, firstIndex / 3, (endIndex - firstIndex) / 3, 0, 0 });
    }
    return mesh;
}
