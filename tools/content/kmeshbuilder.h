#ifndef K_MESHBUILDER_H
#define K_MESHBUILDER_H
//------------------------------------------------------------------------------
/**
    Procedural geometry: meshes built from primitives (boxes, lathed and
    extruded profiles, spheres, tori, quads) placed by a stack of local
    frames, for the content generators.

        kMeshBuilder b(kMeshBuilder::Skinned);
        b.SetJoint(2).SetPaint(0.1f, 0.1f);
        b.Push().Translate(0, 1, 0).RotateZ(30);
        b.Box(1, 0.2f, 3);
        b.Pop();
        kMeshData mesh = b.Finish();

    Triangles wind counter-clockwise seen from outside (the normal is
    (b - a) x (c - a), right-handed). Every vertex carries a position, a
    normal and one uv; skinned meshes add the joint weights (1, 0, 0, 0)
    and the joint index of the part, so each part follows one joint rigidly.

    The paint is the texture area a primitive takes its colour from: a
    point (flat colour, every vertex on it) or a rectangle, which each face
    of a box or an extrusion spans and a lathe wraps around. Groups split
    a mesh for shape nodes with different textures; a group is begun by
    NewGroup and holds the triangles until the next one.
*/
#include "content/kmeshwriter.h"
#include "mathlib/bbox3.h"
#include "mathlib/matrix44.h"
#include "mathlib/vector2.h"
#include "mathlib/vector3.h"

#include <vector>

class kMeshBuilder
{
public:
    enum Kind
    {
        Static,
        Skinned,
    };

    explicit kMeshBuilder(Kind kind = Static);

    //--- the frame ----------------------------------------------------------------
    kMeshBuilder& Push();
    kMeshBuilder& Pop();
    /// Each step applies before the steps already on the frame, so the
    /// last one called acts first on the primitive (as in a scene tree).
    kMeshBuilder& Translate(float x, float y, float z);
    /// Degrees about the axes.
    kMeshBuilder& RotateX(float degrees);
    kMeshBuilder& RotateY(float degrees);
    kMeshBuilder& RotateZ(float degrees);
    kMeshBuilder& Scale(float x, float y, float z);
    /// Where a local point lands.
    vector3 Where(const vector3& local) const;

    //--- what the next primitives get -------------------------------------------
    kMeshBuilder& SetJoint(int joint);
    kMeshBuilder& SetPaint(float u, float v);
    kMeshBuilder& SetPaintRect(float u0, float v0, float u1, float v1);
    /// Flat faces (one normal per face) or smooth ones where the primitive
    /// can be smooth (lathes, spheres, tori); smooth is the default.
    kMeshBuilder& SetSmooth(bool smooth);

    //--- primitives, centred on the frame's origin --------------------------------
    /// A box of that size.
    void Box(float sx, float sy, float sz);
    /// A box whose top (+y) face is shrunk to a fraction of its x and z size.
    void Frustum(float sx, float sy, float sz, float topX, float topZ);
    /// A profile of (radius, y) points turned about the y axis, listed
    /// from the top down (the outside is to the right of the walk);
    /// radius 0 closes the surface at that point.
    void Lathe(const std::vector<vector2>& profile, int segments);
    /// A cylinder (or cone) along y from -h/2 to h/2 with caps.
    void Cylinder(float r0, float r1, float h, int segments);
    /// A sphere; scale the frame for an ellipsoid.
    void Sphere(float r, int rings, int segments);
    /// A ring of tube radius r around the y axis at radius big.
    void Torus(float big, float r, int segments, int sides);
    /// A polygon in the xy plane (counter-clockwise), extruded from
    /// z = -depth/2 to +depth/2, with caps.
    void Extrude(const std::vector<vector2>& polygon, float depth);
    /// A flat quad through four corners, counter-clockwise seen from its
    /// front: a takes the paint's top left, b its bottom left, c its bottom
    /// right, d its top right. With twoSided it is also seen from behind.
    void Quad(const vector3& a, const vector3& b, const vector3& c, const vector3& d, bool twoSided);

    //--- raw ------------------------------------------------------------------------
    /// A vertex in frame coordinates with the current joint.
    int Vertex(const vector3& position, const vector3& normal, const vector2& uv);
    void Triangle(int a, int b, int c);

    /// Starts the next group.
    void NewGroup();

    int NumVertices() const;
    /// The box of every vertex so far.
    bbox3 Box() const;
    /// The mesh: Coord, Normal, Uv0 (and Weights, JIndices when skinned).
    kMeshData Finish() const;

private:
    struct Vert
    {
        vector3 p;
        vector3 n;
        vector2 uv;
        int joint;
    };

    /// The uv of a face point at (s, t) in 0..1 over the paint.
    vector2 PaintAt(float s, float t) const;
    /// A flat face of 3 or 4 frame corners, spanning the paint.
    void Face(const vector3* corners, int count);

    Kind kind;
    std::vector<matrix44> frames;
    int joint = 0;
    float paint[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    bool smooth = true;
    std::vector<Vert> verts;
    std::vector<uint16_t> indices;
    std::vector<int> groupStarts;
};

#endif
