// The shape meshes: closed, wound outwards, of the sizes asked for, and
// drawn in one call that leaves the device's vertex input alone.
#include "helpertestkit.h"

#include "platform/gfx/helpers/gfxshapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <functional>
#include <map>
#include <tuple>

using namespace gfx;

namespace
{

const double Pi = 3.14159265358979;

/// The volume the triangles enclose, positive when they are wound outwards.
double SignedVolume(const ShapeGeometry& g)
{
    // Each triangle adds the signed volume of the tetrahedron it forms with the origin, a·(b×c)/6,
    // and for a closed surface the origin's position cancels out. For example, the triangle
    // (1,0,0),(0,1,0),(0,0,1) adds +1/6.
    double volume = 0.0;
    for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        const ShapeVertex& a = g.vertices[g.indices[i]];
        const ShapeVertex& b = g.vertices[g.indices[i + 1]];
        const ShapeVertex& c = g.vertices[g.indices[i + 2]];
        volume += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                   double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                   double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) /
                  6.0;
    }
    return volume;
}

/// Edges (between welded positions) used by other than exactly two
/// triangles, in opposite directions: 0 for a closed, consistently wound
/// surface.
int OpenEdges(const ShapeGeometry& g)
{
    // Positions are rounded to 1e-4 and numbered in the order first seen, so copies of a position
    // made for separate normals or seams count as one point.
    std::map<std::tuple<long, long, long>, int> ids;
    auto weld = [&](const ShapeVertex& v) {
        const auto key = std::make_tuple(std::lround(v.x * 1e4), std::lround(v.y * 1e4), std::lround(v.z * 1e4));
        return ids.emplace(key, int(ids.size())).first->second;
    };
    std::map<std::pair<int, int>, int> edges;
    for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        const int v[3] = {weld(g.vertices[g.indices[i]]), weld(g.vertices[g.indices[i + 1]]),
                          weld(g.vertices[g.indices[i + 2]])};
        for (int e = 0; e < 3; e++) {
            // Each directed edge is counted once per triangle. In a closed mesh wound one way, a
            // shared edge appears once in each direction.
            edges[{v[e], v[(e + 1) % 3]}]++;
        }
    }
    int open = 0;
    for (const auto& e : edges) {
        const auto back = edges.find({e.first.second, e.first.first});
        // An edge counts as open when it occurs more than once in its own direction, or when its
        // reverse is missing or repeated. So a lone edge u-v adds 1, and u-v twice against v-u
        // once adds 2, since both directions fail.
        if (e.second != 1 || back == edges.end() || back->second != 1) {
            open++;
        }
    }
    return open;
}

struct Extent
{
    // The bounds start at ±1e9 so that the first vertex sets both limits. An empty geometry keeps
    // these values.
    float min[3] = {1e9f, 1e9f, 1e9f};
    float max[3] = {-1e9f, -1e9f, -1e9f};
};

Extent Bounds(const ShapeGeometry& g)
{
    Extent e;
    for (const ShapeVertex& v : g.vertices) {
        const float p[3] = {v.x, v.y, v.z};
        for (int c = 0; c < 3; c++) {
            e.min[c] = std::min(e.min[c], p[c]);
            e.max[c] = std::max(e.max[c], p[c]);
        }
    }
    return e;
}

// Holds the exact vertex and triangle counts, the expected signed volume with its tolerance, and
// the half extents.
struct ShapeCase
{
    const char* name;
    std::function<ShapeGeometry()> make;
    size_t vertices;
    size_t triangles;
    double volume;
    double volumeTolerance;
    /// Half the extent along x, y and z (polygons fall short of circles).
    float halfSize[3];
};

TEST(ShapeGeometryTest, ShapesAreClosedOutwardAndSized)
{
    // The box has 4 vertices per face and volume 1*2*3 = 6. The cylinder has two side rings of 18
    // plus two caps of 19 (18 rim vertices and a centre), 36 side and 36 cap triangles, and a
    // volume of π times the 18-gon to circle area ratio, 18/(2π)·sin(20°) ≈ 0.9798.
    const ShapeCase cases[] = {
        {"box", [] { return BoxGeometry(1, 2, 3); }, 24, 12, 6.0, 1e-5, {0.5f, 1.0f, 1.5f}},
        {"cylinder", [] { return CylinderGeometry(1, 1, 1, 18, 1); }, 18 * 2 + 2 * 19, 18 * 4, Pi * 0.9798, 0.01,
         {1.0f, 1.0f, 0.5f}},
        {"cone stack", [] { return CylinderGeometry(1, 0.5f, 2, 12, 3); }, 12 * 4 + 2 * 13, 12 * 8,
         Pi * 2.0 / 3.0 * 1.75 * 0.9549, 0.01, {1.0f, 1.0f, 1.0f}},
        {"sphere", [] { return SphereGeometry(1, 12, 6); }, 2 + 12 * 5, 12 * 2 * 5, 4.0 / 3.0 * Pi * 0.8, 0.6,
         {1.0f, 1.0f, 1.0f}},
        {"torus", [] { return TorusGeometry(0.25f, 1, 18, 12); }, 18 * 12, 18 * 12 * 2,
         2 * Pi * Pi * 0.0625 * 0.93, 0.06, {1.25f, 1.25f, 0.25f}},
    };
    for (const ShapeCase& c : cases) {
        const ShapeGeometry g = c.make();
        EXPECT_EQ(c.vertices, g.vertices.size()) << c.name;
        EXPECT_EQ(c.triangles * 3, g.indices.size()) << c.name;
        EXPECT_EQ(0, OpenEdges(g)) << c.name;
        EXPECT_NEAR(c.volume, SignedVolume(g), c.volumeTolerance) << c.name;
        const Extent e = Bounds(g);
        for (int axis = 0; axis < 3; axis++) {
            EXPECT_NEAR(c.halfSize[axis], e.max[axis], 0.02) << c.name << " axis " << axis;
            EXPECT_NEAR(-c.halfSize[axis], e.min[axis], 0.02) << c.name << " axis " << axis;
        }
        for (const ShapeVertex& v : g.vertices) {
            // Every normal must be of unit length.
            EXPECT_NEAR(1.0, std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1e-4) << c.name;
        }
    }
}

TEST(ShapeGeometryTest, TheTeapotStandsUprightWithItsNormalsOutwards)
{
    const ShapeGeometry g = TeapotGeometry();
    EXPECT_EQ(32u * 81u, g.vertices.size());
    // A positive signed volume means the patches are wound outwards overall.
    EXPECT_GT(SignedVolume(g), 1.0);
    const Extent e = Bounds(g);
    // Handle to spout along x, the lid's knob on top.
    EXPECT_NEAR(-1.5f, e.min[0], 0.01f);
    EXPECT_NEAR(1.7166f, e.max[0], 0.01f);
    EXPECT_NEAR(-0.7875f, e.min[1], 0.01f);
    EXPECT_NEAR(0.7875f, e.max[1], 0.01f);
    EXPECT_NEAR(-1.0f, e.min[2], 0.01f);
    EXPECT_NEAR(1.0f, e.max[2], 0.01f);
    for (const ShapeVertex& v : g.vertices) {
        // Vertices within 0.001 of the top at y 0.7875 lie on the knob, whose normals must point
        // up. Those near the bottom centre must point down.
        if (v.y > 0.787f) {
            EXPECT_GT(v.ny, 0.9f) << "knob";
        }
        if (v.y < -0.787f && std::fabs(v.x) < 0.5f && std::fabs(v.z) < 0.5f) {
            EXPECT_LT(v.ny, -0.9f) << "bottom";
        }
        // The widest part of the body, away from handle and spout, faces
        // away from the axis.
        if (std::fabs(v.y + 0.1f) < 0.05f && v.x * v.x + v.z * v.z > 0.95f && std::fabs(v.z) > 0.35f) {
            EXPECT_GT(v.nx * v.x + v.nz * v.z, 0.0f) << v.x << " " << v.y << " " << v.z;
        }
    }
}

using ShapeMeshTest = gfxtest::NullFixture;

TEST_F(ShapeMeshTest, ASubsetIsOneIndexedDrawAndTheBindingsStay)
{
    ShapeMesh* sphere = nullptr;
    ASSERT_EQ(OK, CreateSphere(this->device, 1, 12, 6, &sphere));
    // These match the sphere case above: 2 + 12*5 = 62 vertices and 12*2*5 = 120 triangles.
    EXPECT_EQ(62u, sphere->GetNumVertices());
    EXPECT_EQ(120u, sphere->GetNumFaces());
    gfxtest::DrawKit kit;
    kit.device = this->device;
    // After Build, kit.declaration is the bound declaration, which the checks below expect to find
    // again after drawing.
    kit.Build();
    VertexBuffer* buffer = nullptr;
    ASSERT_EQ(OK, this->device->CreateVertexBuffer(64, 0, 0, POOL_MANAGED, &buffer));
    // The caller's own stream binding, with stride 20, which drawing the sphere must leave in
    // place.
    this->device->SetStreamSource(0, buffer, 0, 20);

    NullDevice* null = AsNullDevice(this->device);
    this->device->BeginScene();
    null->ClearCalls();
    EXPECT_EQ(OK, sphere->DrawSubset(0));
    // Subset 1 also answers OK, but only one indexed draw is recorded in all.
    EXPECT_EQ(OK, sphere->DrawSubset(1));
    this->device->EndScene();
    ASSERT_EQ(1u, null->CountCalls(CallDrawIndexedPrimitive));
    for (const Call& call : null->GetCalls()) {
        if (call.type == CallDrawIndexedPrimitive) {
            // This is one triangle-list draw (4) over all 62 vertices and 120 triangles.
            EXPECT_EQ("DrawIndexedPrimitive(4, 0, 0, 62, 0, 120)", call.Text());
        }
    }
    VertexDeclaration* declaration = nullptr;
    VertexBuffer* stream = nullptr;
    uint32_t offset = 0;
    uint32_t stride = 0;
    this->device->GetVertexDeclaration(&declaration);
    this->device->GetStreamSource(0, &stream, offset, stride);
    EXPECT_EQ(kit.declaration, declaration);
    EXPECT_EQ(buffer, stream);
    EXPECT_EQ(20u, stride);
    // The getters handed out references, which are released here.
    SafeRelease(declaration);
    SafeRelease(stream);
    this->device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
    this->device->SetProgram(nullptr);
    this->device->SetVertexDeclaration(nullptr);
    // The borrowed device pointer is cleared before kit goes out of scope.
    kit.device = nullptr;
    sphere->Release();
}

TEST_F(ShapeMeshTest, SizesThatMakeNoShapeAreRefused)
{
    ShapeMesh* mesh = nullptr;
    // A zero side, 2 slices, 1 stack and a negative radius are each refused, and the out pointer
    // stays null.
    EXPECT_EQ(INVALIDCALL, CreateBox(this->device, 0, 1, 1, &mesh));
    EXPECT_EQ(INVALIDCALL, CreateCylinder(this->device, 1, 1, 1, 2, 1, &mesh));
    EXPECT_EQ(INVALIDCALL, CreateSphere(this->device, 1, 12, 1, &mesh));
    EXPECT_EQ(INVALIDCALL, CreateTorus(this->device, -1, 1, 8, 8, &mesh));
    EXPECT_EQ(nullptr, mesh);
    // The sizes of the graphics server's shapes.
    const std::function<Result(ShapeMesh**)> made[] = {
        [this](ShapeMesh** m) { return CreateBox(this->device, 1, 1, 1, m); },
        [this](ShapeMesh** m) { return CreateCylinder(this->device, 1, 1, 1, 18, 1, m); },
        [this](ShapeMesh** m) { return CreateSphere(this->device, 1, 12, 6, m); },
        [this](ShapeMesh** m) { return CreateTorus(this->device, 1, 0.5f, 18, 12, m); },
        [this](ShapeMesh** m) { return CreateTeapot(this->device, m); },
    };
    // Each mesh is released and the pointer reset, so the next call starts from null.
    for (const auto& make : made) {
        EXPECT_EQ(OK, make(&mesh));
        ASSERT_NE(nullptr, mesh);
        mesh->Release();
        mesh = nullptr;
    }
}

//--- pixels -------------------------------------------------------------------------

const char* const NormalVertexSource = "in vec4 a_POSITION0;\n"
                                       "in vec4 a_NORMAL0;\n"
                                       "uniform mat4 Transform;\n"
                                       "out vec3 v_normal;\n"
                                       "void main()\n"
                                       "{\n"
                                       "    gl_Position = Transform * vec4(a_POSITION0.xyz, 1.0);\n"
                                       "    v_normal = a_NORMAL0.xyz;\n"
                                       "}\n";
// The colour encodes the normal, mapping each component from -1..1 to 0..1, so blue below 0x40
// means a normal z below about -0.5.
const char* const NormalFragmentSource = "in vec3 v_normal;\n"
                                         "void main()\n"
                                         "{\n"
                                         "    o_COLOR0 = vec4(normalize(v_normal) * 0.5 + 0.5, 1.0);\n"
                                         "}\n";

using ShapeGlTest = gfxtest::HelperGlTest;

// Seen from the front of a left-handed view with Direct3D's default culling
// (counter-clockwise faces away), every shape shows the side facing the
// eye: its normal points at the eye (blue near 0), never the inside.
TEST_F(ShapeGlTest, FrontFacesFaceTheEye)
{
    Program* program = nullptr;
    std::string log;
    ASSERT_EQ(OK, Dev()->CreateProgram(NormalVertexSource, NormalFragmentSource, &program, &log)) << log;
    Dev()->SetProgram(program);
    // x and y scaled into the target, z from -2..2 to depth 0.3..0.7.
    Matrix m = IdentityMatrix();
    m.m[0][0] = 0.4f;
    m.m[1][1] = 0.4f;
    m.m[2][2] = 0.1f;
    m.m[3][2] = 0.5f;
    Dev()->SetUniform(program->GetUniformLocation("Transform"), UNIFORM_MATRIX4, 1, &m.m[0][0]);
    // The depth test keeps the nearest surface, so the centre pixel shows the side facing the eye.
    Dev()->SetRenderState(RS_CULLMODE, CULL_CCW);
    Dev()->SetRenderState(RS_ZENABLE, ZB_TRUE);
    const std::function<Result(ShapeMesh**)> shapes[] = {
        [this](ShapeMesh** s) { return CreateBox(Dev(), 1, 1, 1, s); },
        [this](ShapeMesh** s) { return CreateCylinder(Dev(), 1, 1, 1, 18, 1, s); },
        [this](ShapeMesh** s) { return CreateSphere(Dev(), 1, 12, 6, s); },
        [this](ShapeMesh** s) { return CreateTorus(Dev(), 1, 0.5f, 18, 12, s); },
        [this](ShapeMesh** s) { return CreateTeapot(Dev(), s); },
    };
    int index = 0;
    for (const auto& make : shapes) {
        ShapeMesh* shape = nullptr;
        ASSERT_EQ(OK, make(&shape));
        Dev()->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, Background, 1.0f, 0);
        ASSERT_EQ(OK, Dev()->BeginScene());
        EXPECT_EQ(OK, shape->DrawSubset(0));
        Dev()->EndScene();
        const std::vector<uint32_t> p = this->Pixels();
        // The centre pixel must be drawn, which means not 0, and its blue byte must be below 0x40.
        const uint32_t centre = p[(Size / 2) * Size + Size / 2];
        EXPECT_NE(0u, centre) << "shape " << index;
        EXPECT_LT(centre & 0xFF, 0x40u) << "shape " << index;
        shape->Release();
        index++;
    }
    Dev()->SetProgram(nullptr);
    program->Release();
}

} // namespace
