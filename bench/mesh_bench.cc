// Loading a 100,000-vertex binary mesh (coord, normal, uv0: 3.2 MB of
// vertices and 130,050 triangles over the first 65,536 of them, which is
// what 16-bit indices reach) into a mesh of the Direct3D 9 server on the
// Null device, against reading the same file's bytes with plain fread into
// a vector, in one run. The load checks the header and every index and
// computes the group boxes on top of the reading.
// After all runs the program prints "mesh load / fread = X.XX"; the goal
// is 1.4 at most.
#include "content/kmeshwriter.h"
#include "gfx2/kd3d9classes.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfx2classes.h"
#include "gfx2/kmesh2.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "platform/gfx/gfxdriver.h"
#include "platform/gfx/gfxnull.h"
#include "resource/kresourceclasses.h"

#include "kbenchreporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

const int NumVertices = 100000;
const int GridSide = 256;

kKernelServer* kernel = nullptr;
kD3D9Server* gfxServer = nullptr;
std::string fileName;

void MakeMeshFile()
{
    kMeshData mesh;
    mesh.vertexComponents = kMesh2::Coord | kMesh2::Normal | kMesh2::Uv0;
    mesh.vertices.reserve(size_t(NumVertices) * 8);
    for (int v = 0; v < NumVertices; v++) {
        const float x = float(v % GridSide);
        const float z = float(v / GridSide);
        const float vertex[8] = { x, 0.01f * float(v % 97), z, 0.0f, 1.0f, 0.0f, x / GridSide, z / GridSide };
        mesh.vertices.insert(mesh.vertices.end(), vertex, vertex + 8);
    }
    for (int row = 0; row + 1 < GridSide; row++) {
        for (int col = 0; col + 1 < GridSide; col++) {
            const uint16_t a = uint16_t(row * GridSide + col);
            const uint16_t b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + GridSide);
            const uint16_t d = uint16_t(c + 1);
            mesh.indices.insert(mesh.indices.end(), { a, c, b, b, c, d });
        }
    }
    mesh.groups.push_back({ 0, NumVertices, 0, mesh.NumTriangles(), 0, 0 });
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    fileName = (dir / ("kestrel-mesh-bench-" +
                       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".kvx2"))
                   .string();
    if (!kMeshWriter::Save(mesh, fileName)) {
        fprintf(stderr, "could not write %s\n", fileName.c_str());
        exit(1);
    }
}

void LoadMesh(benchmark::State& state)
{
    for (auto _ : state) {
        kMesh2* mesh = gfxServer->NewMesh(nullptr);
        mesh->SetFilename(fileName.c_str());
        if (!mesh->Load()) {
            state.SkipWithError("the mesh did not load");
        }
        benchmark::DoNotOptimize(mesh->GetGroup(0).GetBoundingBox());
        mesh->Release();
    }
}

void PlainFread(benchmark::State& state)
{
    for (auto _ : state) {
        FILE* f = fopen(fileName.c_str(), "rb");
        if (!f) {
            state.SkipWithError("the file did not open");
            return;
        }
        fseek(f, 0, SEEK_END);
        const long size = ftell(f);
        fseek(f, 0, SEEK_SET);
        std::vector<char> bytes(static_cast<size_t>(size));
        if (fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
            state.SkipWithError("short read");
        }
        fclose(f);
        benchmark::DoNotOptimize(bytes.data());
    }
}

BENCHMARK(LoadMesh)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(PlainFread)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    kernel = kNew(kKernelServer);
    kAddModules(kernel, kResourceClasses);
    kAddModules(kernel, kGfx2Classes);
    kD3D9Package(kernel);
    kernel->New("kresourceserver", "/sys/servers/resource");
    kD3D9Server::SetNextDriver(gfx::CreateNullDriver(gfx::DefaultAdapterInfo()));
    gfxServer = static_cast<kD3D9Server*>(kernel->New("kd3d9server", "/sys/servers/gfx"));
    kDisplayMode2 mode;
    mode.SetWidth(64);
    mode.SetHeight(64);
    gfxServer->SetDisplayMode(mode);
    if (!gfxServer->OpenDisplay()) {
        fprintf(stderr, "could not open the display\n");
        return 1;
    }
    // The call log is a test aid; left on it would grow across the runs.
    gfx::AsNullDevice(gfxServer->GetD3D9Device())->SetRecording(false);
    MakeMeshFile();
    kBenchReporter reporter(kBenchReporter::Real, kBenchReporter::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("mesh load / fread", "LoadMesh", "PlainFread", 1.4);
    gfxServer->Release();
    kDelete(kernel);
    std::error_code ec;
    std::filesystem::remove(fileName, ec);
    benchmark::Shutdown();
    return 0;
}
