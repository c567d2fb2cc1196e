// The whole game, tumblerun's application on the repository's generated data
// with the OpenGL back end (llvmpipe without a GPU), headless at 1024x768.
// Measured: the time from opening the application to its first main menu
// frame with the intro videos skipped; the load time of the busiest
// generated level (the most elements in its file), from the loading state to
// the first game frame; the frame rate over a replayed minute of that level
// (0.02 s steps, flying right and firing); the resident memory at its end.
// Goals: at most 1 s, at most 0.5 s, at least 60 fps (8 cores), at most 200 MB.
// The minute runs first, so its memory is that of the process's first open
// of the game, as a player's; the processor time of all threads per frame
// (llvmpipe draws on its own) and the load average are printed with it, as
// the frame rate alone says little on a shared machine. So are the fragments
// shaded per frame over the window's pixels (goal: at most 3.0), which no
// load changes: llvmpipe spends the frame's time shading them.
// KESTREL_BENCH_SHOT=<png> saves the minute's middle frame.
#include "kbenchreporter.h"

#include "gfx2/kd3d9server.h"
#include "input/kinputevent.h"
#include "input/kinputreplay.h"
#include "input/kinputserver.h"
#include "kernel/kfileserver2.h"
#include "platform/gfx/gfxd3dx.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxquery.h"
#include "platform/gfx/gfxsurface.h"
#include "game/application/rsapp.h"
#include "util/kcmdlineargs.h"

#include "tests/common/ktestenv.h"
#include "tests/common/ktesttempdir.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace
{

const double MenuGoal = 1.0;
const double LoadGoal = 0.5;
const double FpsGoal = 60.0;
const double MemoryGoalMb = 200.0;
const double FragmentsGoal = 3.0;
const double ReplayStep = 0.02;
const int ReplayFrames = int(60.0 / ReplayStep);

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

/// The game with "home:" at the repository, where the generated data lie.
class BenchRsApp : public RsApp
{
public:
    void SetupFoundationServer() override
    {
        kFileServer2::Instance()->SetAssign("home", KESTREL_SOURCE_DIR "/");
        RsApp::SetupFoundationServer();
    }
};

/// A private home for what the game writes, as a fresh player has.
struct GameEnv
{
    kTestTempDir dir;
    kTestScopedEnv home{ "HOME", dir.Path().c_str() };
    kTestScopedEnv tmp{ "TMPDIR", dir.Path().c_str() };
    kTestScopedEnv data{ "XDG_DATA_HOME", nullptr };
    kTestScopedEnv config{ "XDG_CONFIG_HOME", nullptr };
    kTestScopedEnv gfx{ "KESTREL_GFX", "opengl" };
};

/// The generated level file with the most elements, as "levels:<name>".
std::string BusiestLevel()
{
    std::string best;
    long bestCount = -1;
    for (const auto& entry : std::filesystem::directory_iterator(KESTREL_SOURCE_DIR "/export/levels")) {
        if (entry.path().extension() != ".xml") {
            continue;
        }
        std::ifstream file(entry.path());
        long count = 0;
        for (char c; file.get(c);) {
            count += (c == '<');
        }
        if (count > bestCount) {
            bestCount = count;
            best = entry.path().filename();
        }
    }
    return "levels:" + best;
}

/// Resident memory of this process in megabytes, from the kernel's status.
double ResidentMb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (0 == line.compare(0, 6, "VmRSS:")) {
            return atof(line.c_str() + 6) / 1024.0;
        }
    }
    return 0.0;
}

/// Resident megabytes of this process by what is mapped: the heap and other
/// anonymous memory (ours and the libraries' allocations alike), LLVM's code
/// (llvmpipe compiles with it), Mesa's driver, the other shared libraries and
/// the program itself.
std::map<std::string, double> ResidentByMapping()
{
    std::map<std::string, double> groups;
    std::ifstream smaps("/proc/self/smaps");
    std::string group = "heap and anonymous";
    for (std::string line; std::getline(smaps, line);) {
        if (0 == line.compare(0, 4, "Rss:")) {
            groups[group] += atof(line.c_str() + 4) / 1024.0;
            continue;
        }
        const size_t dash = line.find('-');
        if (dash == std::string::npos || dash == 0 || !isxdigit(static_cast<unsigned char>(line[0]))) {
            continue;
        }
        // A mapping's header line: the path, if any, is its sixth field.
        const size_t slash = line.find('/');
        const std::string path = slash == std::string::npos ? "" : line.substr(slash);
        if (path.empty()) {
            group = "heap and anonymous";
        } else if (path.find("libLLVM") != std::string::npos) {
            group = "LLVM";
        } else if (path.find("/dri/") != std::string::npos || path.find("libglapi") != std::string::npos ||
                   path.find("libgallium") != std::string::npos) {
            group = "Mesa";
        } else if (path.find(".so") != std::string::npos) {
            group = "other libraries";
        } else {
            group = "program and files";
        }
    }
    return groups;
}

/// The kernel's load average over the last minute.
double LoadAverage()
{
    std::ifstream loadavg("/proc/loadavg");
    double load = 0.0;
    loadavg >> load;
    return load;
}

gfx::Device* GameDevice()
{
    return static_cast<kD3D9Server*>(kGfxServer2::Instance())->GetD3D9Device();
}

/// Saves the back buffer as a PNG, to compare what is drawn before and
/// after a change.
void SaveBackBuffer(const char* path)
{
    gfx::Device* device = GameDevice();
    gfx::Surface* back = nullptr;
    gfx::Surface* copy = nullptr;
    if (gfx::Succeeded(device->GetBackBuffer(0, 0, gfx::BACKBUFFER_TYPE_MONO, &back))) {
        const gfx::SurfaceDesc desc = back->Desc();
        if (gfx::Succeeded(device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format,
                                                               gfx::POOL_SYSTEMMEM, &copy)) &&
            gfx::Succeeded(device->GetRenderTargetData(back, copy)) &&
            gfx::Succeeded(gfx::SaveSurfaceToFile(path, gfx::IFF_PNG, copy, nullptr))) {
            printf("saved %s\n", path);
        }
    }
    gfx::SafeRelease(copy);
    gfx::SafeRelease(back);
}

/// The fragments that frames shade, counted by the device. Each frame has
/// one of two queries, read when its turn comes again, so that counting
/// never waits for the frame just drawn.
class FragmentCounter
{
public:
    explicit FragmentCounter(gfx::Device* device)
    {
        for (gfx::Query*& query : this->queries) {
            if (gfx::Failed(device->CreateQuery(gfx::QUERYTYPE_FRAGMENTS, &query))) {
                query = nullptr;
            }
        }
    }
    ~FragmentCounter()
    {
        for (gfx::Query*& query : this->queries) {
            gfx::SafeRelease(query);
        }
    }
    bool IsCounting() const { return this->queries[0] && this->queries[1]; }
    void BeginFrame()
    {
        if (this->IsCounting()) {
            this->Collect(this->Current());
            this->Current()->Issue(gfx::ISSUE_BEGIN);
        }
    }
    void EndFrame()
    {
        if (this->IsCounting()) {
            this->Current()->Issue(gfx::ISSUE_END);
            this->issued[this->next] = true;
            this->next = 1 - this->next;
        }
    }
    /// Fragments per frame of the frames counted so far.
    double PerFrame()
    {
        for (gfx::Query* query : this->queries) {
            this->Collect(query);
        }
        return this->frames > 0 ? double(this->total) / double(this->frames) : 0.0;
    }

private:
    gfx::Query* Current() const { return this->queries[this->next]; }
    void Collect(gfx::Query* query)
    {
        const int slot = (query == this->queries[0]) ? 0 : 1;
        if (!this->issued[slot]) {
            return;
        }
        uint32_t count = 0;
        while (gfx::NOTREADY == query->GetData(&count, sizeof(count), gfx::GETDATA_FLUSH)) {
        }
        this->total += count;
        this->frames++;
        this->issued[slot] = false;
    }

    gfx::Query* queries[2] = {};
    bool issued[2] = {};
    int next = 0;
    uint64_t total = 0;
    int frames = 0;
};

bool StepUntil(RsApp& app, const char* state, int limit)
{
    for (int i = 0; i < limit && app.GetCurrentState() != state; i++) {
        app.RunFrame();
    }
    return app.GetCurrentState() == state;
}

/// A minute of flying right ("d") and firing ("space"), both held, with a
/// climb ("w") and a dive ("s") now and then, from the replay's frame first.
void FillReplay(kInputReplay& replay, int first)
{
    auto key = [&](int frame, int type, int code) {
        kInputReplay::Record r = { first + frame, type, kInputEvent::Keyboard, code, type == kInputEvent::KeyDown ? 1.0f : 0.0f,
                                   0, 0, 0.0f, 0.0f };
        replay.AddRecord(r);
    };
    const int D = 42, S = 57, W = 61, Space = 13;
    key(0, kInputEvent::KeyDown, D);
    key(0, kInputEvent::KeyDown, Space);
    for (int frame = 100; frame + 50 < ReplayFrames; frame += 200) {
        const int code = (frame / 200) % 2 ? S : W;
        key(frame, kInputEvent::KeyDown, code);
        key(frame + 50, kInputEvent::KeyUp, code);
    }
}

std::string levelState = "none";
double residentMb = 0.0;
std::map<std::string, double> residentGroups;
/// For comparison: resident memory at the main menu, in a process that has
/// already played the minute.
double menuMb = 0.0;
int framesInGame = 0;
/// Processor seconds of all threads over the minute, and the load average.
double minuteCpu = 0.0;
double minuteLoad = 0.0;
/// Fragments shaded per frame over the window's pixels; negative when the
/// device cannot count them.
double fragmentsPerPixel = -1.0;

void StartToMainMenu(benchmark::State& state)
{
    for (auto _ : state) {
        GameEnv env;
        auto app = std::make_unique<BenchRsApp>();
        const auto start = Clock::now();
        kCmdLineArgs args("-w 1024 -h 768");
        if (!app->PreOpen(args) || !app->Open()) {
            state.SkipWithError("the game did not open");
            break;
        }
        // The videos skipped: the first one asks for the menu at once.
        app->SetRequestedState("MainMenu");
        if (!StepUntil(*app, "MainMenu", 10)) {
            state.SkipWithError("no main menu");
            break;
        }
        app->RunFrame();
        state.SetIterationTime(Seconds(start));
        menuMb = ResidentMb();
        app->Close();
    }
}

void LevelLoad(benchmark::State& state)
{
    const std::string level = BusiestLevel();
    for (auto _ : state) {
        GameEnv env;
        auto app = std::make_unique<BenchRsApp>();
        kCmdLineArgs args(("-w 1024 -h 768 -level " + level).c_str());
        if (!app->PreOpen(args) || !app->Open()) {
            state.SkipWithError("the game did not open");
            break;
        }
        const auto start = Clock::now();
        if (!StepUntil(*app, "Game", 20)) {
            state.SkipWithError("the level did not start");
            break;
        }
        state.SetIterationTime(Seconds(start));
        app->Close();
    }
    state.SetLabel(level);
}

void ReplayedMinute(benchmark::State& state)
{
    const std::string level = BusiestLevel();
    for (auto _ : state) {
        GameEnv env;
        auto app = std::make_unique<BenchRsApp>();
        kCmdLineArgs args(("-w 1024 -h 768 -level " + level).c_str());
        // The load runs on the replay's steps too: a replay started in play
        // inherits frames of wall-clock length, and two runs would differ.
        kInputReplay replay;
        replay.SetStep(ReplayStep);
        replay.SetSeed(52);
        if (!app->PreOpen(args) || !app->Open()) {
            state.SkipWithError("the game did not open");
            break;
        }
        replay.Play(kInputServer::Instance());
        if (!StepUntil(*app, "Game", 20)) {
            replay.Stop();
            state.SkipWithError("the level did not start");
            break;
        }
        FillReplay(replay, replay.GetFrame());
        framesInGame = 0;
        const char* shot = getenv("KESTREL_BENCH_SHOT");
        FragmentCounter fragments(GameDevice());
        const auto start = Clock::now();
        const std::clock_t cpuStart = std::clock();
        for (int i = 0; i < ReplayFrames && app->GetCurrentState() != "Exit"; i++) {
            fragments.BeginFrame();
            app->RunFrame();
            fragments.EndFrame();
            framesInGame += (app->GetCurrentState() == "Game");
            if (shot && shot[0] && i == ReplayFrames / 2) {
                SaveBackBuffer(shot);
            }
        }
        state.SetIterationTime(Seconds(start));
        minuteCpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        minuteLoad = LoadAverage();
        if (fragments.IsCounting()) {
            const kDisplayMode2& mode = kGfxServer2::Instance()->GetDisplayMode();
            fragmentsPerPixel = fragments.PerFrame() / (double(mode.GetWidth()) * double(mode.GetHeight()));
        }
        levelState = app->GetCurrentState().Get();
        residentMb = ResidentMb();
        residentGroups = ResidentByMapping();
        replay.Stop();
        app->Close();
    }
    state.SetLabel(level);
}

} // namespace

BENCHMARK(ReplayedMinute)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StartToMainMenu)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelLoad)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Headless wherever it is started from, as the tests.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("KESTREL_NONINTERACTIVE", "1", 0);
    benchmark::Initialize(&argc, argv);
    kBenchReporter reporter(kBenchReporter::Real, kBenchReporter::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The reporter keeps times in the benchmarks' unit, milliseconds.
    double ms = 0.0;
    if (reporter.GetTime("StartToMainMenu", ms)) {
        const double s = ms / 1000.0;
        printf("start to main menu (videos skipped) / goal %.1f s = %.2f (%.3f s, %s)\n", MenuGoal,
               s / MenuGoal, s, s <= MenuGoal ? "within" : "ABOVE");
    }
    if (reporter.GetTime("LevelLoad", ms)) {
        const double s = ms / 1000.0;
        printf("load of %s / goal %.1f s = %.2f (%.3f s, %s)\n", BusiestLevel().c_str(), LoadGoal,
               s / LoadGoal, s, s <= LoadGoal ? "within" : "ABOVE");
    }
    if (reporter.GetTime("ReplayedMinute", ms) && ms > 0.0) {
        const double fps = ReplayFrames / (ms / 1000.0);
        printf("frame rate over a replayed minute / goal %.0f fps = %.2f (%.1f fps, %s; %u cores; "
               "%d of %d frames in the level, ended in '%s')\n",
               FpsGoal, fps / FpsGoal, fps, fps >= FpsGoal ? "within" : "BELOW",
               std::thread::hardware_concurrency(), framesInGame, ReplayFrames, levelState.c_str());
        printf("processor time of all threads per frame: %.1f ms (load average %.1f)\n",
               1000.0 * minuteCpu / ReplayFrames, minuteLoad);
        if (fragmentsPerPixel >= 0.0) {
            printf("fragments shaded per pixel: %.2f (goal %.1f at most, %s)\n", fragmentsPerPixel, FragmentsGoal,
                   fragmentsPerPixel <= FragmentsGoal ? "within" : "ABOVE");
        } else {
            printf("fragments shaded per pixel: not counted (the device cannot count fragments)\n");
        }
    }
    if (residentMb > 0.0) {
        printf("resident memory in the level / goal %.0f MB = %.2f (%.1f MB, %s; %.1f MB at a later main menu)\n",
               MemoryGoalMb, residentMb / MemoryGoalMb, residentMb,
               residentMb <= MemoryGoalMb ? "within" : "ABOVE", menuMb);
        for (const auto& group : residentGroups) {
            printf("  resident %s: %.1f MB\n", group.first.c_str(), group.second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
