// The framework's graphics level against the scene server alone: 2,000
// static shapes (one shared box model) spread over the default cell tree,
// a point light among them and a camera that sees about a tenth of them.
// Measured: one whole frame through Graphics::Server (visibility pass over
// the cell tree, then the scene server), against one frame that attaches
// the same visible render contexts to the scene server directly. Both draw
// through the project's render path on the Null device. Goal: within 1.2x.
// The ratio takes the fastest of many short runs of each: on a shared
// machine a long run soaks up whatever else is running.
#include "kbenchreporter.h"

#include "graphics/cameraentity.h"
#include "graphics/cell.h"
#include "graphics/entity.h"
#include "graphics/level.h"
#include "graphics/lightentity.h"
#include "graphics/server.h"
#include "anim2/kanim2classes.h"
#include "gfx2/kd3d9classes.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfx2classes.h"
#include "kernel/kenv.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "misc/kmiscclasses.h"
#include "resource/kresourceclasses.h"
#include "scene/ksceneclasses.h"
#include "scene/ksceneserver.h"
#include "script/kscriptclasses.h"
#include "kernel/kscriptserver.h"
#include "shadow2/kshadow2classes.h"
#include "variable/kvariableclasses.h"
#include "video/kvideoclasses.h"
#include "content/kmeshbuilder.h"
#include "content/kmeshwriter.h"
#include "content/kobjectscript.h"
#include "platform/gfx/gfxdriver.h"
#include "platform/gfx/gfxnull.h"

#include "tests/common/ktesttempdir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

// Laid out by Populate as 50 columns by 40 rows.
const int NumShapes = 2000;

matrix44 At(float x, float y, float z)
{
    matrix44 m;
    m.SetTranslation(vector3(x, y, z));
    return m;
}

/// The engine with the framework's graphics server started on the Null
/// device, and the level of the benchmark.
class World
{
public:
    // Order matters: class modules are registered before any New, and each object made through Own
    // is released in reverse order by the destructor.
    World()
    {
        this->kernel = new kKernelServer;
        kKernelServer* ks = this->kernel;
        for (const kClassModule* const* list : { kScriptClasses, kResourceClasses, kGfx2Classes, kSceneClasses,
                                                 kShadow2Classes, kVariableClasses, kVideoClasses, kMiscClasses,
                                                 kAnim2Classes }) {
            kAddModules(ks, list);
        }
        kD3D9Package(ks);
        this->Own(ks->New("kvariableserver", "/sys/servers/variable"));
        this->Own(ks->New("kresourceserver", "/sys/servers/resource"));
        this->script = static_cast<kScriptServer*>(ks->New("ktclserver", "/sys/servers/script"));
        this->Own(this->script);
        // Set just before "kd3d9server" is created, so that server draws on the Null driver.
        kD3D9Server::SetNextDriver(gfx::CreateNullDriver(gfx::DefaultAdapterInfo()));
        this->Own(ks->New("kd3d9server", "/sys/servers/gfx"));
        this->Own(ks->New("kshadowserver2", "/sys/servers/shadow"));
        this->scene = static_cast<kSceneServer*>(ks->New("ksceneserver", "/sys/servers/scene"));
        this->Own(this->scene);
        this->Own(ks->New("kvideoserver", "/sys/servers/video"));
        this->Own(ks->New("kcaptureserver", "/sys/servers/capture"));
        this->Own(ks->New("kroot", "/res/gfx"));
        // "gfxlib:" points at the temporary folder, where WriteBox puts the box model the entities
        // load.
        kFileServer2::Instance()->SetAssign("data", KESTREL_SOURCE_DIR "/data/");
        kFileServer2::Instance()->SetAssign("gfxlib", (this->dir.Path() + "/").c_str());
        kString result;
        // Defines both procedures with empty bodies before the graphics server starts.
        this->script->Run("proc OnGraphicsStartup {} {}\nproc OnGraphicsShutdown {} {}", result);
        this->WriteBox();

        this->server = Ptr<Graphics::Server>(kNew(Graphics::Server));
        this->server->SetRenderPath(KESTREL_SOURCE_DIR "/data/shaders/renderpath.xml");
        kDisplayMode2 mode;
        mode.SetWidth(640);
        mode.SetHeight(480);
        this->server->SetDisplayMode(mode);
        // Only Startup is timed; main prints the figure in milliseconds.
        const auto start = std::chrono::steady_clock::now();
        this->ok = this->server->Startup();
        this->startupSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Populate runs only after a successful Startup; otherwise ok stays false and main exits
        // with 1.
        if (this->ok) {
            this->Populate();
        }
    }
    // Entities and the lamp leave the level before Shutdown, and only when the server is open;
    // then the owned objects are released newest first, and the kernel goes last.
    ~World()
    {
        if (this->server->IsOpen()) {
            Graphics::Level* level = this->server->GetLevel();
            for (auto& e : this->entities) {
                level->RemoveEntity(e);
            }
            level->RemoveEntity(this->lamp);
            this->entities.clear();
            this->lamp = 0;
            this->server->Shutdown();
        }
        this->server = 0;
        for (auto it = this->owned.rbegin(); it != this->owned.rend(); ++it) {
            (*it)->Release();
        }
        delete this->kernel;
    }

    /// A frame through the graphics server; false when it was skipped.
    bool LevelFrame()
    {
        // When BeginRender refuses the frame, neither Render nor EndRender is called.
        if (!this->server->BeginRender()) {
            return false;
        }
        this->server->Render();
        this->server->EndRender();
        return true;
    }

    /// The render contexts the last level frame attached, with their lights.
    void TakeVisibleSet()
    {
        // Called by main once, right after the first level frame, so visible holds that frame's
        // camera-linked contexts. The pointers stay valid while World keeps the entities; the view
        // transform and camera are copied so DirectFrame renders the same view.
        Graphics::CameraEntity* camera = this->server->GetLevel()->GetCamera();
        this->visible.clear();
        for (int i = 0; i < camera->GetNumLinks(Graphics::Entity::CameraLink); i++) {
            this->visible.push_back(&camera->GetLinkAt(Graphics::Entity::CameraLink, i)->GetRenderContext());
        }
        this->viewer = camera->GetTransform();
        this->cam = camera->GetCamera();
    }

    /// The same contexts straight into the scene server.
    bool DirectFrame()
    {
        // The camera is set before BeginScene, with the viewer matrix kept from the level frame.
        kGfxServer2::Instance()->SetCamera(this->cam);
        if (!this->scene->BeginScene(this->viewer)) {
            return false;
        }
        for (kRenderContext* rc : this->visible) {
            // Each context's frame id is raised by one before Attach, so every direct frame hands
            // the scene server a newer id than the last.
            rc->SetFrameId(rc->GetFrameId() + 1);
            this->scene->Attach(rc);
        }
        this->scene->EndScene();
        this->scene->RenderScene();
        this->scene->PresentScene();
        return true;
    }

    // Reads /sys/var/<name> as an integer, for example Watched("tollShapesVisible"); -1 when no
    // such variable exists.
    int Watched(const char* name) const
    {
        kEnv* env = static_cast<kEnv*>(this->kernel->Lookup((std::string("/sys/var/") + name).c_str()));
        return env ? env->GetI() : -1;
    }

    /// The level's phase profilers of the last frame, in milliseconds.
    void PrintPhases() const
    {
        for (const char* name : { "profTollGfxClearLinks", "profTollGfxFindVisibleLights", "profTollGfxFindLitObjects",
                                  "profTollGfxFindVisibleObjects", "profTollGfxCameraRenderBefore",
                                  "profTollGfxCameraRender" }) {
            kEnv* env = static_cast<kEnv*>(this->kernel->Lookup((std::string("/sys/var/") + name).c_str()));
            // Prints -1.000 for a profiler that cannot be found.
            printf("%s %.3f ms\n", name, env ? env->GetF() : -1.0f);
        }
    }

    // Set by the constructor and checked by main before any frame is timed.
    bool ok = false;
    double startupSeconds = 0.0;
    std::vector<kRenderContext*> visible;

private:
    void Own(kRoot* obj)
    {
        this->owned.push_back(obj);
    }

    /// "gfxlib:props/box.k2": a shape node of the project's static shader.
    void WriteBox()
    {
        // A 2 x 2 x 2 box mesh is saved as props/box.kvx2, and props/box.k2 holds a transform node
        // with one shape child that uses that mesh and the "static" shader.
        this->dir.MakeDir("props");
        kMeshBuilder mesh;
        mesh.Box(2.0f, 2.0f, 2.0f);
        kMeshWriter::Save(mesh.Finish(), this->dir / "props/box.kvx2");
        kObjectNode root("ktransformnode");
        root.Cmd("setlocalbox").F(0).F(0).F(0).F(1).F(1).F(1);
        kObjectNode& shape = root.Child("kshapenode", "shape");
        shape.Cmd("setlocalbox").F(0).F(0).F(0).F(1).F(1).F(1);
        shape.Cmd("setshader").S("static");
        shape.Cmd("setmesh").S(this->dir / "props/box.kvx2");
        shape.Cmd("setgroupindex").I(0);
        shape.Cmd("setvector").S("MatDiffuse").F(1).F(1).F(1).F(1);
        this->dir.Write("props/box.k2", kObjectScript(root, "box"));
    }

    /// Shapes on a grid over the whole default tree (x and z in -390..390);
    /// the camera stands at one corner and looks over about a tenth.
    void Populate()
    {
        Graphics::Level* level = this->server->GetLevel();
        // rows = 2000 / 50 = 40; x steps 780/49 ≈ 15.92 from -390 to 390, and z steps 780/39 = 20
        // over the same range.
        const int columns = 50;
        const int rows = NumShapes / columns;
        for (int r = 0; r < rows; r++) {
            for (int c = 0; c < columns; c++) {
                Ptr<Graphics::Entity> e(kNew(Graphics::Entity));
                e->SetResourceName("props/box");
                e->SetTransform(At(-390.0f + c * (780.0f / (columns - 1)), 0.0f, -390.0f + r * (780.0f / (rows - 1))));
                level->AttachEntity(e);
                // entities keeps a reference to every shape, for the destructor to remove it from
                // the level.
                this->entities.push_back(e);
            }
        }
        this->lamp = Ptr<Graphics::LightEntity>(kNew(Graphics::LightEntity));
        kLight light;
        // A range of 150 at (-330, 20, 330) lights only shapes near the camera's corner.
        light.SetRange(150.0f);
        light.SetTransform(At(-330.0f, 20.0f, 330.0f));
        this->lamp->SetLight(light);
        this->lamp->SetTransform(light.GetTransform());
        level->AttachEntity(this->lamp);

        Graphics::CameraEntity* camera = level->GetCamera();
        // UpdateProjection has to follow, for the far plane of 300 to take effect.
        camera->GetCamera().SetFarPlane(300.0f);
        camera->UpdateProjection();
        // From the corner (-400, 30, 400) towards the middle.
        matrix44 view;
        view.RotateX(-0.08f);
        view.RotateY(-K_PI / 4.0f);
        view.Translate(vector3(-400.0f, 30.0f, 400.0f));
        camera->SetTransform(view);
    }

    // kernel is deleted by hand in the destructor; script and scene also sit in owned and are
    // released there.
    kKernelServer* kernel = nullptr;
    kScriptServer* script = nullptr;
    kSceneServer* scene = nullptr;
    kTestTempDir dir;
    std::vector<kRoot*> owned;
    Ptr<Graphics::Server> server;
    std::vector<Ptr<Graphics::Entity>> entities;
    Ptr<Graphics::LightEntity> lamp;
    matrix44 viewer;
    kCamera2 cam;
};

// Built in main after benchmark::Initialize and shared by both cases.
std::unique_ptr<World> world;

void CellTreeLevel(benchmark::State& state)
{
    for (auto _ : state) {
        if (!world->LevelFrame()) {
            state.SkipWithError("the frame was skipped");
            break;
        }
    }
    // Read after the loop, so the counters show the last level frame's totals.
    state.counters["visible"] = double(world->Watched("tollShapesVisible"));
    state.counters["lit"] = double(world->Watched("tollShapesLit"));
}

void SceneServerDirect(benchmark::State& state)
{
    for (auto _ : state) {
        if (!world->DirectFrame()) {
            state.SkipWithError("the scene was refused");
            break;
        }
    }
    // The same set is attached in every frame.
    state.counters["visible"] = double(world->visible.size());
}

} // namespace

// Each repetition runs for at least 0.05 s, and 30 repetitions of each case give the reporter many
// short runs.
BENCHMARK(CellTreeLevel)->Unit(benchmark::kMicrosecond)->MinTime(0.05)->Repetitions(30);
BENCHMARK(SceneServerDirect)->Unit(benchmark::kMicrosecond)->MinTime(0.05)->Repetitions(30);

int main(int argc, char** argv)
{
    // Overwrite 0 keeps any value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("KESTREL_NONINTERACTIVE", "1", 0);
    benchmark::Initialize(&argc, argv);
    world.reset(new World);
    // The first level frame both checks that rendering works and fills the camera links and
    // counters read next.
    if (!world->ok || !world->LevelFrame()) {
        fprintf(stderr, "graphicslevel_bench: the graphics server did not start\n");
        world.reset();
        return 1;
    }
    world->TakeVisibleSet();
    printf("start-up with the default tree of %d cells (%zu bytes each): %.0f ms\n", world->Watched("tollNumCellsAll"),
           sizeof(Graphics::Cell), world->startupSeconds * 1000.0);
    printf("shapes %d, visible %d (%.1f%%), lit %d; cells visited by the camera %d (%d outside), by the light %d "
           "(%d outside)\n",
           NumShapes, world->Watched("tollShapesVisible"), 100.0 * world->Watched("tollShapesVisible") / NumShapes,
           world->Watched("tollShapesLit"), world->Watched("tollCellsVisitedCamera"),
           world->Watched("tollCellsOutsideCamera"), world->Watched("tollCellsVisitedLight"),
           world->Watched("tollCellsOutsideLight"));
    // CPU time and the fastest repetition, unlike gfx_bench's real-time median.
    kBenchReporter reporter(kBenchReporter::Cpu, kBenchReporter::Fastest);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    world->PrintPhases();
    reporter.PrintRatio("cell tree level / scene server direct", "CellTreeLevel", "SceneServerDirect", 1.2);
    // Destroys World here, while main is still running, rather than at static destruction.
    world.reset();
    return 0;
}
