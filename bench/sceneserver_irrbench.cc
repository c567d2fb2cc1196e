// One scene drawn twice on the same GLX llvmpipe:
//   Scene1000/kestrel   through the scene server and the project's render path;
//   Scene1000/irrlicht  by Irrlicht 1.8's scene manager.
// The scene: 1,000 shape nodes on a 40 x 25 grid sharing one 1,000-triangle
// mesh and one textured material, one directional light and one camera, at
// 1024x768. Every frame is cleared, drawn, presented and finished (glFinish).
// Each side runs in a process of its own, with its own GL context, and the
// two draw in turns: a pair is one run of each, back to back, so that both
// see the same load of a shared machine; a pair's ratio is that of the
// fastest frames of its two runs. Pairs go on until the median of their
// ratios is known to +-5 % (or the pairs run out).
// Irrlicht needs an X display: without one the program runs itself again
// under xvfb-run. KESTREL_BENCH_SHOTS=<folder> keeps one picture of each
// side. At the end it prints "ratio ...", the median over the pairs of the
// scene server's frame time over Irrlicht's, with its spread; the goal is
// 1.0 at most.
#include "content/kmeshwriter.h"
#include "gfx2/kd3d9classes.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfx2classes.h"
#include "gfx2/kshaderstate.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "platform/gfx/gfxd3dx.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxopengl.h"
#include "platform/gfx/gfxsurface.h"
#include "resource/kresourceclasses.h"
#include "scene/klightnode.h"
#include "scene/krendercontext.h"
#include "scene/ksceneclasses.h"
#include "scene/ksceneserver.h"
#include "scene/kshapenode.h"
#include "shadow2/kshadow2classes.h"
#include "variable/kvariableclasses.h"

#include "kbenchreporter.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <irrlicht.h>
#include <stb_image_write.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

const int Width = 1024;
const int Height = 768;
const int Columns = 40;
const int Rows = 25;
const int Rings = 20;
const int Segments = 25;
const float Radius = 0.4f;
const float ViewerDistance = 30.0f;
const float AngleOfView = 3.14159265f / 3.0f;

/// A sphere of Rings x Segments x 2 = 1,000 triangles: position, normal, uv.
kMeshData SphereMesh()
{
    kMeshData mesh;
    mesh.vertexComponents = kMesh2::Coord | kMesh2::Normal | kMesh2::Uv0;
    for (int ring = 0; ring <= Rings; ring++) {
        const float theta = 3.14159265f * float(ring) / Rings;
        for (int seg = 0; seg <= Segments; seg++) {
            const float phi = 2.0f * 3.14159265f * float(seg) / Segments;
            const float nx = std::sin(theta) * std::cos(phi);
            const float ny = std::cos(theta);
            const float nz = std::sin(theta) * std::sin(phi);
            const float vertex[8] = {nx * Radius, ny * Radius, nz * Radius, nx, ny, nz,
                                     float(seg) / Segments, float(ring) / Rings};
            mesh.vertices.insert(mesh.vertices.end(), vertex, vertex + 8);
        }
    }
    for (int ring = 0; ring < Rings; ring++) {
        for (int seg = 0; seg < Segments; seg++) {
            const uint16_t a = uint16_t(ring * (Segments + 1) + seg);
            const uint16_t b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + Segments + 1);
            const uint16_t d = uint16_t(c + 1);
            mesh.indices.insert(mesh.indices.end(), {a, b, c, b, d, c});
        }
    }
    mesh.groups.push_back({0, int(mesh.vertices.size() / 8), 0, mesh.NumTriangles(), 0, 0});
    return mesh;
}

/// Where shape i stands, centred on the origin in the z = 0 plane.
void GridPosition(int i, float& x, float& y)
{
    x = float(i % Columns) - 0.5f * float(Columns - 1);
    y = float(i / Columns) - 0.5f * float(Rows - 1);
}

const unsigned char TexturePixels[2 * 2 * 3] = {230, 140, 40, 200, 120, 30, 200, 120, 30, 230, 140, 40};

std::filesystem::path workDir;
kBenchReporter* reporter = nullptr;

//--- through the scene server -------------------------------------------------

struct Kestrel
{
    kKernelServer* kernel = nullptr;
    kD3D9Server* gfx = nullptr;
    kSceneServer* scene = nullptr;
    std::vector<kRoot*> servers;
    std::vector<std::unique_ptr<kRenderContext>> contexts;

    bool Open();
    void Frame();
    void SaveShot(const std::string& path) const;
    void Close();
};

bool Kestrel::Open()
{
    this->kernel = kNew(kKernelServer);
    kAddModules(this->kernel, kVariableClasses);
    kAddModules(this->kernel, kResourceClasses);
    kAddModules(this->kernel, kGfx2Classes);
    kAddModules(this->kernel, kSceneClasses);
    kAddModules(this->kernel, kShadow2Classes);
    kD3D9Package(this->kernel);
    this->servers.push_back(this->kernel->New("kvariableserver", "/sys/servers/variable"));
    this->servers.push_back(this->kernel->New("kresourceserver", "/sys/servers/resource"));
    this->servers.push_back(this->kernel->New("kshadowserver2", "/sys/servers/shadow"));
    this->scene = static_cast<kSceneServer*>(this->kernel->New("ksceneserver", "/sys/servers/scene"));
    kFileServer2::Instance()->SetAssign("data", KESTREL_SOURCE_DIR "/data/");
    gfx::Driver* driver = gfx::CreateGlDriver(gfx::GlOptions());
    if (!driver) {
        fprintf(stderr, "no OpenGL 3.3 core context here\n");
        return false;
    }
    kD3D9Server::SetNextDriver(driver);
    this->gfx = static_cast<kD3D9Server*>(this->kernel->New("kd3d9server", "/sys/servers/gfx"));
    kDisplayMode2 mode;
    mode.SetWidth(Width);
    mode.SetHeight(Height);
    mode.SetVerticalSync(false);
    this->gfx->SetDisplayMode(mode);
    kCamera2 camera(AngleOfView * 180.0f / 3.14159265f, float(Width) / float(Height), 0.1f, 5000.0f);
    this->gfx->SetCamera(camera);
    if (!this->scene->Open()) {
        return false;
    }
    const std::string mesh = (workDir / "sphere.kvx2").string();
    const std::string texture = (workDir / "orange.png").string();
    for (int i = 0; i < Columns * Rows; i++) {
        const std::string path = "/usr/scene/shape" + std::to_string(i);
        kShapeNode* node = static_cast<kShapeNode*>(this->kernel->New("kshapenode", path.c_str()));
        node->SetShader("static");
        node->SetMesh(mesh.c_str());
        node->SetTexture(kShaderState::DiffMap0, texture.c_str());
        node->SetVector(kShaderState::MatDiffuse, vector4(1.0f, 1.0f, 1.0f, 1.0f));
        std::unique_ptr<kRenderContext> rc(new kRenderContext);
        rc->SetRootNode(node);
        node->RenderContextCreated(rc.get());
        float x, y;
        GridPosition(i, x, y);
        matrix44 m;
        m.Translate(vector3(x, y, 0.0f));
        rc->SetTransform(m);
        this->contexts.push_back(std::move(rc));
    }
    kLightNode* sun = static_cast<kLightNode*>(this->kernel->New("klightnode", "/usr/scene/sun"));
    sun->SetType(kLight::Directional);
    sun->SetEuler(vector3(-0.5f, 0.6f, 0.0f));
    std::unique_ptr<kRenderContext> rc(new kRenderContext);
    rc->SetRootNode(sun);
    sun->RenderContextCreated(rc.get());
    this->contexts.push_back(std::move(rc));
    return true;
}

void Kestrel::Frame()
{
    matrix44 viewer;
    viewer.Translate(vector3(0.0f, 0.0f, ViewerDistance));
    if (this->scene->BeginScene(viewer)) {
        for (auto& rc : this->contexts) {
            this->scene->Attach(rc.get());
        }
        this->scene->EndScene();
        this->scene->RenderScene();
        this->scene->PresentScene();
    }
    glFinish();
}

void Kestrel::SaveShot(const std::string& path) const
{
    gfx::Device* device = this->gfx->GetD3D9Device();
    gfx::Surface* back = nullptr;
    if (!gfx::Succeeded(device->GetBackBuffer(0, 0, gfx::BACKBUFFER_TYPE_MONO, &back))) {
        return;
    }
    const gfx::SurfaceDesc desc = back->Desc();
    gfx::Surface* copy = nullptr;
    if (gfx::Succeeded(device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format,
                                                          gfx::POOL_SYSTEMMEM, &copy))) {
        if (gfx::Succeeded(device->GetRenderTargetData(back, copy))) {
            gfx::SaveSurfaceToFile(path.c_str(), gfx::IFF_PNG, copy, nullptr);
        }
        copy->Release();
    }
    back->Release();
}

void Kestrel::Close()
{
    for (auto& rc : this->contexts) {
        rc->GetRootNode()->RenderContextDestroyed(rc.get());
    }
    this->contexts.clear();
    if (kRoot* usr = this->kernel->Lookup("/usr")) {
        usr->Release();
    }
    if (this->scene) {
        this->scene->Release();
    }
    if (this->gfx) {
        this->gfx->Release();
    }
    for (auto it = this->servers.rbegin(); it != this->servers.rend(); ++it) {
        (*it)->Release();
    }
    kDelete(this->kernel);
}

//--- through Irrlicht -----------------------------------------------------------

struct Irrlicht
{
    irr::IrrlichtDevice* device = nullptr;

    bool Open();
    void Frame();
    void SaveShot(const std::string& path) const;
    void Close();
};

bool Irrlicht::Open()
{
    irr::SIrrlichtCreationParameters params;
    params.DriverType = irr::video::EDT_OPENGL;
    params.WindowSize = irr::core::dimension2d<irr::u32>(Width, Height);
    params.Bits = 32;
    params.ZBufferBits = 24;
    params.Stencilbuffer = true;
    params.Vsync = false;
    params.LoggingLevel = irr::ELL_ERROR;
    this->device = irr::createDeviceEx(params);
    if (!this->device) {
        fprintf(stderr, "Irrlicht could not open its OpenGL device\n");
        return false;
    }
    irr::video::IVideoDriver* driver = this->device->getVideoDriver();
    irr::scene::ISceneManager* smgr = this->device->getSceneManager();

    irr::video::IImage* image =
        driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2d<irr::u32>(2, 2));
    for (int i = 0; i < 4; i++) {
        const unsigned char* p = TexturePixels + i * 3;
        image->setPixel(irr::u32(i % 2), irr::u32(i / 2), irr::video::SColor(255, p[0], p[1], p[2]));
    }
    irr::video::ITexture* texture = driver->addTexture("orange", image);
    image->drop();

    const kMeshData data = SphereMesh();
    irr::scene::SMeshBuffer* buffer = new irr::scene::SMeshBuffer();
    for (size_t v = 0; v < data.vertices.size(); v += 8) {
        const float* f = &data.vertices[v];
        buffer->Vertices.push_back(irr::video::S3DVertex(f[0], f[1], f[2], f[3], f[4], f[5],
                                                         irr::video::SColor(255, 255, 255, 255), f[6], f[7]));
    }
    for (uint16_t index : data.indices) {
        buffer->Indices.push_back(index);
    }
    buffer->recalculateBoundingBox();
    buffer->setHardwareMappingHint(irr::scene::EHM_STATIC);
    buffer->Material.setTexture(0, texture);
    buffer->Material.Lighting = true;
    irr::scene::SMesh* mesh = new irr::scene::SMesh();
    mesh->addMeshBuffer(buffer);
    mesh->recalculateBoundingBox();
    buffer->drop();
    for (int i = 0; i < Columns * Rows; i++) {
        float x, y;
        GridPosition(i, x, y);
        smgr->addMeshSceneNode(mesh, nullptr, -1, irr::core::vector3df(x, y, 0.0f));
    }
    mesh->drop();

    irr::scene::ILightSceneNode* sun = smgr->addLightSceneNode();
    irr::video::SLight& light = sun->getLightData();
    light.Type = irr::video::ELT_DIRECTIONAL;
    light.DiffuseColor = irr::video::SColorf(1.0f, 1.0f, 1.0f);
    light.AmbientColor = irr::video::SColorf(0.25f, 0.25f, 0.25f);
    sun->setRotation(irr::core::vector3df(30.0f, 35.0f, 0.0f));

    irr::scene::ICameraSceneNode* camera =
        smgr->addCameraSceneNode(nullptr, irr::core::vector3df(0.0f, 0.0f, -ViewerDistance),
                                 irr::core::vector3df(0.0f, 0.0f, 0.0f));
    camera->setFOV(AngleOfView);
    camera->setAspectRatio(float(Width) / float(Height));
    camera->setNearValue(0.1f);
    camera->setFarValue(5000.0f);
    return true;
}

void Irrlicht::Frame()
{
    this->device->run();
    irr::video::IVideoDriver* driver = this->device->getVideoDriver();
    driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
    this->device->getSceneManager()->drawAll();
    driver->endScene();
    glFinish();
}

void Irrlicht::SaveShot(const std::string& path) const
{
    // Read before the swap: the front buffer of a GLX window need not keep it.
    irr::video::IVideoDriver* driver = this->device->getVideoDriver();
    driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
    this->device->getSceneManager()->drawAll();
    std::vector<unsigned char> rows(size_t(Width) * Height * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    driver->endScene();
    std::vector<unsigned char> image(rows.size());
    for (int y = 0; y < Height; y++) {
        std::copy_n(&rows[size_t(Height - 1 - y) * Width * 3], size_t(Width) * 3, &image[size_t(y) * Width * 3]);
    }
    stbi_write_png(path.c_str(), Width, Height, 3, image.data(), Width * 3);
}

void Irrlicht::Close()
{
    if (this->device) {
        this->device->closeDevice();
        this->device->run();
        this->device->drop();
        this->device = nullptr;
    }
}

//--- the two sides in turns ------------------------------------------------------

/// Frames timed per run of a side.
const int FramesPerRun = 6;
/// Pairs before the spread is looked at, and at most.
const int MinPairs = 8;
const int MaxPairs = 100;
/// The spread of the median ratio that ends the pairs.
const double GoalSpread = 0.05;

/// What the benchmark process asks of a side's process.
enum Command : int32_t
{
    Quit = 0,
    DrawFrame = 1,
};

/// One side in a child process of its own, drawing a frame when asked.
class SideProcess
{
public:
    /// Forks the child, which opens the side and draws a few frames so that
    /// programs and buffers exist before the timing; false when it failed.
    template <class Side> bool Start(const std::string& name);
    /// The seconds one frame took, below 0 when the side is gone.
    double Frame();
    void Stop();

private:
    template <class Side> [[noreturn]] static void Serve(const std::string& name, int in, int out);

    pid_t pid = -1;
    int toSide = -1;
    int fromSide = -1;
};

bool ReadAll(int fd, void* data, size_t size)
{
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool WriteAll(int fd, const void* data, size_t size)
{
    return write(fd, data, size) == ssize_t(size);
}

template <class Side> void SideProcess::Serve(const std::string& name, int in, int out)
{
    Side side;
    const bool opened = side.Open();
    if (opened) {
        for (int i = 0; i < 3; i++) {
            side.Frame();
        }
        // A folder for one picture of each side, to look at what both draw.
        if (const char* shots = getenv("KESTREL_BENCH_SHOTS")) {
            side.SaveShot(std::string(shots) + "/scene-" + name + ".png");
        }
    }
    const int32_t ready = opened ? 1 : 0;
    WriteAll(out, &ready, sizeof(ready));
    int32_t command = Quit;
    while (opened && ReadAll(in, &command, sizeof(command)) && DrawFrame == command) {
        const auto begin = std::chrono::steady_clock::now();
        side.Frame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (!WriteAll(out, &seconds, sizeof(seconds))) {
            break;
        }
    }
    side.Close();
    fflush(nullptr);
    _exit(opened ? 0 : 1);
}

template <class Side> bool SideProcess::Start(const std::string& name)
{
    int down[2];
    int up[2];
    if (pipe(down) != 0 || pipe(up) != 0) {
        return false;
    }
    fflush(nullptr);
    this->pid = fork();
    if (this->pid < 0) {
        return false;
    }
    if (0 == this->pid) {
        close(down[1]);
        close(up[0]);
        Serve<Side>(name, down[0], up[1]);
    }
    close(down[0]);
    close(up[1]);
    this->toSide = down[1];
    this->fromSide = up[0];
    int32_t ready = 0;
    return ReadAll(this->fromSide, &ready, sizeof(ready)) && 1 == ready;
}

double SideProcess::Frame()
{
    const int32_t command = DrawFrame;
    double seconds = -1.0;
    if (!WriteAll(this->toSide, &command, sizeof(command)) || !ReadAll(this->fromSide, &seconds, sizeof(seconds))) {
        return -1.0;
    }
    return seconds;
}

void SideProcess::Stop()
{
    if (this->pid <= 0) {
        return;
    }
    const int32_t command = Quit;
    WriteAll(this->toSide, &command, sizeof(command));
    close(this->toSide);
    close(this->fromSide);
    int status = 0;
    waitpid(this->pid, &status, 0);
    this->pid = -1;
}

/// Prints the machine's context once, not once per pair.
class PairReporter : public kBenchReporter
{
public:
    PairReporter() : kBenchReporter(kBenchReporter::Real, kBenchReporter::Last) {}
    bool ReportContext(const Context& context) override
    {
        if (this->contextShown) {
            return true;
        }
        this->contextShown = true;
        return kBenchReporter::ReportContext(context);
    }

private:
    bool contextShown = false;
};

/// The fastest frame of each run of a side, in the order they ran.
std::vector<double> ourFastest;
std::vector<double> theirFastest;

/// A run of FramesPerRun frames; the table shows their mean and fastest,
/// the pairs compare the fastest: whatever else runs on the machine only
/// ever adds to a frame.
void RegisterSide(const char* name, SideProcess* side, std::vector<double>* fastest)
{
    benchmark::RegisterBenchmark(name, [side, fastest](benchmark::State& state) {
        double best = 0.0;
        for (auto _ : state) {
            const double seconds = side->Frame();
            if (seconds < 0.0) {
                state.SkipWithError("the side's process stopped");
                return;
            }
            state.SetIterationTime(seconds);
            best = (best <= 0.0 || seconds < best) ? seconds : best;
        }
        fastest->push_back(best);
        state.counters["fastest_ms"] = 1000.0 * best;
    })
        ->UseManualTime()
        ->Iterations(FramesPerRun)
        ->Unit(benchmark::kMillisecond);
}

/// One run of each side; every other pair starts with the other side, so
/// that neither is always the one to follow.
void RunPair(int pair, SideProcess& ours, SideProcess& theirs)
{
    benchmark::ClearRegisteredBenchmarks();
    if (0 == pair % 2) {
        RegisterSide("Scene1000/kestrel", &ours, &ourFastest);
        RegisterSide("Scene1000/irrlicht", &theirs, &theirFastest);
    } else {
        RegisterSide("Scene1000/irrlicht", &theirs, &theirFastest);
        RegisterSide("Scene1000/kestrel", &ours, &ourFastest);
    }
    benchmark::RunSpecifiedBenchmarks(reporter);
}

/// Runs this program again under a virtual X server; its exit status.
int RunUnderXvfb(int argc, char** argv)
{
    setenv("KESTREL_BENCH_XVFB", "1", 1);
    std::vector<char*> args;
    std::string xvfb = "xvfb-run";
    std::string autoNumber = "-a";
    std::string serverFlag = "-s";
    std::string screen = "-screen 0 1280x1024x24";
    std::string self = std::filesystem::canonical("/proc/self/exe").string();
    args.push_back(xvfb.data());
    args.push_back(autoNumber.data());
    args.push_back(serverFlag.data());
    args.push_back(screen.data());
    args.push_back(self.data());
    for (int i = 1; i < argc; i++) {
        args.push_back(argv[i]);
    }
    args.push_back(nullptr);
    execvp(args[0], args.data());
    fprintf(stderr, "no X display and no xvfb-run: the scene benchmark needs one of them\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (!getenv("DISPLAY")) {
        if (getenv("KESTREL_BENCH_XVFB")) {
            fprintf(stderr, "xvfb-run gave no display\n");
            return 1;
        }
        return RunUnderXvfb(argc, argv);
    }
    // Both sides on the same GLX software rasterizer.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    benchmark::Initialize(&argc, argv);
    // A side whose process ended is told by a failed write, not a signal.
    signal(SIGPIPE, SIG_IGN);
    workDir = std::filesystem::temp_directory_path() / ("kestrel-scene-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(workDir);
    if (!kMeshWriter::Save(SphereMesh(), (workDir / "sphere.kvx2").string()) ||
        !stbi_write_png((workDir / "orange.png").c_str(), 2, 2, 3, TexturePixels, 2 * 3)) {
        fprintf(stderr, "could not write the scene's files into %s\n", workDir.c_str());
        return 1;
    }
    PairReporter theReporter;
    reporter = &theReporter;
    SideProcess ours;
    SideProcess theirs;
    const bool ran = ours.Start<Kestrel>("kestrel") && theirs.Start<Irrlicht>("irrlicht");
    if (ran) {
        std::vector<double> ratios;
        for (int pair = 0; pair < MaxPairs; pair++) {
            RunPair(pair, ours, theirs);
            if (ourFastest.size() != size_t(pair + 1) || theirFastest.size() != size_t(pair + 1)) {
                break;
            }
            ratios.push_back(ourFastest.back() / theirFastest.back());
            double median = 0.0;
            double spread = 1.0;
            if (ratios.size() >= size_t(MinPairs) && kBenchReporter::MedianAndSpread(ratios, median, spread) &&
                spread <= GoalSpread) {
                break;
            }
        }
        kBenchReporter::PrintMedianRatio("1,000 shape nodes, scene server / Irrlicht 1.8", ratios, 1.0);
    }
    ours.Stop();
    theirs.Stop();
    std::error_code ec;
    std::filesystem::remove_all(workDir, ec);
    benchmark::Shutdown();
    return ran ? 0 : 1;
}
