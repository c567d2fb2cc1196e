// 500 boxes falling in two layers onto a triangle-mesh floor for 600 steps
// of 0.01 s, through the physics level (entities, composites, bodies,
// shapes, the material table's contacts, collision sounds) against the
// same world stepped by ODE directly, in one run: the same world
// parameters, spaces, geometries, masses and contact surfaces, and the
// same two things the level does to its bodies before each step (their
// damping, and moving the geometries of resting bodies out of the dynamic
// space), so both simulate the same motion. Only the stepping is timed.
// After all runs the program prints "physics level / plain ODE = X.XX";
// the goal is 1.2 at most.
#include "content/kmaterialtablewriter.h"
#include "content/kmeshwriter.h"
#include "foundation/ptr.h"
#include "game/server.h"
#include "gfx2/kmesh2.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "kernel/kloghandler.h"
#include "message/msgfactory.h"
#include "message/server.h"
#include "physics/boxshape.h"
#include "physics/composite.h"
#include "physics/entity.h"
#include "physics/level.h"
#include "physics/materialtable.h"
#include "physics/meshshape.h"
#include "physics/rigidbody.h"
#include "physics/server.h"

#include "kbenchreporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Must be even: BoxStart splits the boxes into two layers of NumBoxes / 2, laid out 25 to a row,
// so 500 gives two layers of 10 rows.
const int NumBoxes = 500;
const int NumSteps = 600;
// Both benchmarks advance by this amount per step: the plain world passes it to dWorldQuickStep,
// and the level is given frame times this far apart.
const double StepSize = 0.01;
// A cell is FloorSize / FloorCells = 60 / 30 = 2 units wide, so the floor has 31 x 31 = 961
// vertices and 30 x 30 x 2 = 1,800 triangles, spanning -30 to 30 on x and z.
const int FloorCells = 30;
const float FloorSize = 60.0f;
const float BoxDensity = 2.0f;
const float Friction = 0.8f;
const float Bounce = 0.1f;

// Set in main before MakeFloor. The file server's "data" and "meshes" assigns point into this
// folder.
std::string baseDir;
/// The floor's vertex positions and triangles, shared by both worlds.
std::vector<float> floorVertices;
// Widened from the mesh's 16-bit indices, because the plain world hands ODE a triangle stride of 3
// * sizeof(uint).
std::vector<uint> floorIndices;

class QuietLog : public kLogHandler
{
public:
    // Discards every log line.
    void Print(const char*, va_list) override {}
};
QuietLog quietLog;

void MakeFloor()
{
    kMeshData mesh;
    mesh.vertexComponents = kMesh2::Coord;
    const float cell = FloorSize / FloorCells;
    for (int z = 0; z <= FloorCells; z++) {
        for (int x = 0; x <= FloorCells; x++) {
            mesh.vertices.insert(mesh.vertices.end(), {x * cell - FloorSize / 2, 0.0f, z * cell - FloorSize / 2});
        }
    }
    for (int z = 0; z < FloorCells; z++) {
        for (int x = 0; x < FloorCells; x++) {
            // Index of the grid point at (x, z). For z = 1 and x = 2: a = 33, b = 34, c = 64, d =
            // 65, giving triangles (33, 64, 34) and (34, 64, 65). The largest index is 960, so 16
            // bits are enough.
            const uint16_t a = uint16_t(z * (FloorCells + 1) + x);
            const uint16_t b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + FloorCells + 1);
            const uint16_t d = uint16_t(c + 1);
            mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
        }
    }
    // A single group covers every vertex and triangle.
    mesh.groups.push_back({0, mesh.NumVertices(), 0, mesh.NumTriangles(), 0, 0});
    floorVertices = mesh.vertices;
    floorIndices.assign(mesh.indices.begin(), mesh.indices.end());
    std::filesystem::create_directories(baseDir + "/meshes");
    if (!kMeshWriter::Save(mesh, baseDir + "/meshes/floor.k3d2")) {
        fprintf(stderr, "could not write the floor mesh\n");
        exit(1);
    }
}

/// Where box i starts: two layers of 250 on a grid, the upper one offset.
vector3 BoxStart(int i)
{
    // Box i = 260 gives layer 1 and j = 10, which starts at x = 10 * 1.5 - 18 + 0.4 = -2.6, y =
    // 2.5, z = -7. Unit boxes 1.5 apart leave 0.5 gaps between neighbours.
    const int layer = i / (NumBoxes / 2);
    const int j = i % (NumBoxes / 2);
    return vector3(float(j % 25) * 1.5f - 18.0f + layer * 0.4f, 1.0f + layer * 1.5f, float(j / 25) * 1.5f - 7.0f);
}

//------------------------------------------------------------------------------
void PhysicsLevel(benchmark::State& state)
{
    Physics::Server* physics = Physics::Server::Instance();
    Game::Server* game = Game::Server::Instance();
    // Looked up once, outside the timed loop.
    const int metal = Physics::MaterialTable::StringToMaterial("Metal");
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration starts with a fresh level, so no bodies carry over from an earlier run.
        physics->SetLevel(kNew(Physics::Level));
        Physics::Level* level = physics->GetLevel();
        level->AttachShape(physics->CreateMeshShape(matrix44(), Physics::MaterialTable::StringToMaterial("Soil"),
                                                    "meshes:floor.k3d2"));
        std::vector<Ptr<Physics::Entity>> boxes;
        for (int i = 0; i < NumBoxes; i++) {
            Ptr<Physics::RigidBody> body = physics->CreateRigidBody();
            body->BeginShapes(1);
            body->AddShape(physics->CreateBoxShape(matrix44(), metal, vector3(1, 1, 1)));
            body->EndShapes();
            Ptr<Physics::Composite> composite = physics->CreateComposite();
            composite->BeginBodies(1);
            composite->AddBody(body);
            composite->EndBodies();
            Ptr<Physics::Entity> entity = kNew(Physics::Entity);
            matrix44 m;
            m.Translate(BoxStart(i));
            entity->SetTransform(m);
            entity->SetComposite(composite);
            level->AttachEntity(entity);
            entity->SetEnabled(true);
            // Keeps the entities referenced until after the timed steps.
            boxes.push_back(entity);
        }
        // Frames that run one step each.
        const double start = level->GetSimTime();
        state.ResumeTiming();
        for (int step = 0; step < NumSteps; step++) {
            // Frame times sit midway between step boundaries. Step 0 gives start + 0.005 and step
            // 1 gives start + 0.015.
            const double t = start + step * StepSize + StepSize * 0.5;
            // The game and physics servers get the same time before each Trigger.
            game->SetTime(t);
            physics->SetTime(t);
            physics->Trigger();
        }
        state.PauseTiming();
        // Reads a result so the stepping counts as used.
        benchmark::DoNotOptimize(boxes[0]->GetTransform());
        // The old level and its boxes are dropped while timing is paused.
        boxes.clear();
        physics->SetLevel(kNew(Physics::Level));
        state.ResumeTiming();
    }
}

//------------------------------------------------------------------------------
/// What plain ODE needs to step the same world.
struct PlainWorld
{
    dWorldID world;
    // Parent of dynamic and stat. Destroying it at the end also destroys both children and their
    // geometries, because ODE spaces clean up their contents by default.
    dSpaceID common;
    dSpaceID dynamic;
    dSpaceID stat;
    dJointGroupID contacts;
    // Contact templates that carry the surface settings. dCollide fills in only their geom parts.
    dContact contact[16];
    // Parallel to geoms: the geometry of bodies[i] is geoms[i].
    std::vector<dBodyID> bodies;
    std::vector<dGeomID> geoms;
};

/// v x (1 - damping), cut to the speed limit.
void Damp(dBodyID body, const dReal* v, float damping, float limit, void (*set)(dBodyID, dReal, dReal, dReal))
{
    // Damping 0.005 turns (10, 0, 0) into (9.95, 0, 0). With damping 0.01 and limit 30, (40, 0, 0)
    // becomes 39.6, which is then scaled down to 30.
    dReal x = v[0] * (1.0f - damping);
    dReal y = v[1] * (1.0f - damping);
    dReal z = v[2] * (1.0f - damping);
    const dReal len = std::sqrt(x * x + y * y + z * z);
    if (len > limit) {
        x *= limit / len;
        y *= limit / len;
        z *= limit / len;
    }
    set(body, x, y, z);
}

/// Resting bodies' geometries sit in the static space; moving ones are
/// damped.
void BeforeStep(PlainWorld& w)
{
    for (size_t i = 0; i < w.bodies.size(); i++) {
        const dBodyID body = w.bodies[i];
        // Auto-disabled bodies count as resting. Their geometries move to stat, where they meet
        // only dynamic geometries, never each other.
        const bool enabled = dBodyIsEnabled(body) > 0;
        const dSpaceID space = enabled ? w.dynamic : w.stat;
        // A geometry changes space only when its body's state has changed since the last step.
        if (dGeomGetSpace(w.geoms[i]) != space) {
            dSpaceRemove(dGeomGetSpace(w.geoms[i]), w.geoms[i]);
            dSpaceAdd(space, w.geoms[i]);
        }
        if (enabled) {
            Damp(body, dBodyGetAngularVel(body), 0.01f, 30.0f, dBodySetAngularVel);
            Damp(body, dBodyGetLinearVel(body), 0.005f, 50.0f, dBodySetLinearVel);
        }
    }
}

void PlainNearCallback(void* data, dGeomID o1, dGeomID o2)
{
    // When either argument is a space, its members are tested against the other by calling
    // dSpaceCollide2 again with this callback.
    if (dGeomIsSpace(o1) || dGeomIsSpace(o2)) {
        dSpaceCollide2(o1, o2, data, &PlainNearCallback);
        return;
    }
    PlainWorld* w = static_cast<PlainWorld*>(data);
    const dBodyID b1 = dGeomGetBody(o1);
    const dBodyID b2 = dGeomGetBody(o2);
    // Writes up to 16 contacts into the geom members with a stride of sizeof(dContact), so each
    // contact's surface settings from PlainOde stay as they were.
    const int n = dCollide(o1, o2, 16, &w->contact[0].geom, sizeof(dContact));
    for (int i = 0; i < n; i++) {
        // The floor has no body, so b1 or b2 is 0 and the joint ties the box to the static world.
        // The joints live in w->contacts until the step ends.
        dJointAttach(dJointCreateContact(w->world, w->contacts, &w->contact[i]), b1, b2);
    }
}

void PlainOde(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        PlainWorld w;
        w.world = dWorldCreate();
        dWorldSetQuickStepNumIterations(w.world, 20);
        // The floor and resting boxes sit in stat, moving boxes in dynamic.
        w.common = dSimpleSpaceCreate(0);
        w.dynamic = dSimpleSpaceCreate(w.common);
        w.stat = dSimpleSpaceCreate(w.common);
        dWorldSetGravity(w.world, 0, -9.81, 0);
        dWorldSetContactSurfaceLayer(w.world, 0.001);
        dWorldSetContactMaxCorrectingVel(w.world, 100.0);
        dWorldSetERP(w.world, 0.2);
        dWorldSetCFM(w.world, 0.001);
        // After 5 steps below both thresholds a body is disabled, and BeforeStep then moves its
        // geometry to stat.
        dWorldSetAutoDisableFlag(w.world, 1);
        dWorldSetAutoDisableSteps(w.world, 5);
        dWorldSetAutoDisableLinearThreshold(w.world, 0.05);
        dWorldSetAutoDisableAngularThreshold(w.world, 0.1);
        w.contacts = dJointGroupCreate(0);
        // Every template is reset and given the same surface as the Metal pairs in the material
        // table.
        for (dContact& c : w.contact) {
            c = dContact();
            c.surface.mode = dContactBounce | dContactSoftCFM;
            c.surface.mu = Friction;
            c.surface.bounce = Bounce;
            c.surface.bounce_vel = 1.0;
            c.surface.soft_erp = 0.2;
            c.surface.soft_cfm = 0.0001;
        }
        dTriMeshDataID floorData = dGeomTriMeshDataCreate();
        // Vertex stride 12 bytes for 961 vertices, 10,800 indices, triangle stride 12 bytes. ODE
        // keeps pointers into the global arrays.
        dGeomTriMeshDataBuildSingle(floorData, floorVertices.data(), 3 * int(sizeof(float)),
                                    int(floorVertices.size() / 3), floorIndices.data(), int(floorIndices.size()),
                                    3 * int(sizeof(uint)));
        dGeomID floor = dCreateTriMesh(w.stat, floorData, 0, 0, 0);
        // The floor is in category 1 and collides with every category but its own. Boxes are in
        // category 2.
        dGeomSetCategoryBits(floor, 1);
        dGeomSetCollideBits(floor, ~1u);
        for (int i = 0; i < NumBoxes; i++) {
            const dBodyID body = dBodyCreate(w.world);
            dMass mass;
            // Density 2 over a unit box gives a mass of 2.
            dMassSetBox(&mass, BoxDensity, 1, 1, 1);
            dBodySetMass(body, &mass);
            const vector3 p = BoxStart(i);
            dBodySetPosition(body, p.x, p.y, p.z);
            const dGeomID box = dCreateBox(w.dynamic, 1, 1, 1);
            dGeomSetCategoryBits(box, 2);
            dGeomSetBody(box, body);
            w.bodies.push_back(body);
            w.geoms.push_back(box);
        }
        state.ResumeTiming();
        for (int step = 0; step < NumSteps; step++) {
            // Per step: damping and space moves, then dynamic-static pairs, then dynamic-dynamic
            // pairs, then the step itself, then the contact joints are cleared.
            BeforeStep(w);
            dSpaceCollide2(reinterpret_cast<dGeomID>(w.dynamic), reinterpret_cast<dGeomID>(w.stat), &w,
                           &PlainNearCallback);
            dSpaceCollide(w.dynamic, &w, &PlainNearCallback);
            dWorldQuickStep(w.world, StepSize);
            dJointGroupEmpty(w.contacts);
        }
        state.PauseTiming();
        // The trimesh data is destroyed only after the spaces have destroyed the floor that uses
        // it, and the world is destroyed last.
        dJointGroupDestroy(w.contacts);
        dSpaceDestroy(w.common);
        dGeomTriMeshDataDestroy(floorData);
        dWorldDestroy(w.world);
        state.ResumeTiming();
    }
}

// One iteration per run and five repetitions. The reporter built in main takes the fastest.
BENCHMARK(PhysicsLevel)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(PlainOde)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // A steady-clock count makes the folder name differ from run to run.
    baseDir = (std::filesystem::temp_directory_path() /
               ("kestrel-physics-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
                  .string();
    kKernelServer* kernel = kNew(kKernelServer);
    kernel->SetLogHandler(&quietLog);
    // With these assigns, "meshes:floor.k3d2" resolves to the file MakeFloor writes.
    kFileServer2::Instance()->SetAssign("data", baseDir.c_str());
    kFileServer2::Instance()->SetAssign("meshes", (baseDir + "/meshes").c_str());
    MakeFloor();
    kMaterialTableWriter materials;
    // Metal's density matches BoxDensity, and both pairs use the plain world's Friction and
    // Bounce.
    materials.Material("Metal", BoxDensity).Material("Soil", 1.6f);
    materials.Pair("Metal", "Soil", Friction, Bounce).Pair("Metal", "Metal", Friction, Bounce);
    std::filesystem::create_directories(baseDir + "/tables");
    materials.Save(baseDir + "/tables/materials.xml");

    // The servers are opened in this order and closed in the reverse order below.
    Ptr<Message::Server> messages = kNew(Message::Server);
    messages->Open(kNew(Message::MsgFactory));
    Ptr<Game::Server> game = kNew(Game::Server);
    game->Open();
    Ptr<Physics::Server> physics = kNew(Physics::Server);
    physics->Open();

    // CPU time is steadier than wall time on a busy machine.
    kBenchReporter reporter(kBenchReporter::Cpu, kBenchReporter::Fastest);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Divides PhysicsLevel's time by PlainOde's and compares it with the goal of 1.2.
    reporter.PrintRatio("physics level / plain ODE", "PhysicsLevel", "PlainOde", 1.2);

    physics->Close();
    physics = 0;
    game->Close();
    game = 0;
    messages->Close();
    messages = 0;
    kDelete(kernel);
    std::error_code ec;
    // The error_code overload reports failure instead of throwing.
    std::filesystem::remove_all(baseDir, ec);
    benchmark::Shutdown();
    return 0;
}
