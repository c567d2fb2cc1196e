// The framework application as a player starts it: the test program fwapp
// runs on the project folder of the framework tests with the OpenGL back
// end (llvmpipe when there is no GPU), headless. Measured: the time from
// starting the process to its first presented frame, and its resident
// memory after 100 frames. Goals: under 1 s and under 150 MB.
#include "kbenchreporter.h"

#include "tests/common/ktestprocess.h"
#include "tests/common/ktesttempdir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

const std::string FwApp = KESTREL_SOURCE_DIR "/bin/linux/fwapp";
const std::string MinProj = KESTREL_SOURCE_DIR "/tests/data/minproj";
const char* const FirstFrameLine = "fwapp: first frame presented";
const char* const MemoryLine = "fwapp: resident memory after 100 frames: ";

const double FirstFrameGoal = 1.0;
const double MemoryGoalMb = 150.0;

/// The largest resident memory seen, in megabytes.
double residentMb = 0.0;

void StartToFirstFrame(benchmark::State& state)
{
    kTestTempDir dir;
    const kTestProcess::Env env = {{"HOME", dir / "user"},
                                   {"XDG_DATA_HOME", dir / "user/share"},
                                   {"TMPDIR", dir.Path()},
                                   {"KESTREL_GFX", "opengl"}};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        kTestProcess app({FwApp, "-home", MinProj, "-frames", "100", "-report"}, env);
        std::string line;
        bool presented = false;
        while (!presented && app.ReadLine(line)) {
            presented = (line == FirstFrameLine);
        }
        const auto end = std::chrono::steady_clock::now();
        if (!presented) {
            state.SkipWithError("fwapp presented no frame");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        while (app.ReadLine(line)) {
            if (0 == line.compare(0, strlen(MemoryLine), MemoryLine)) {
                residentMb = std::max(residentMb, atof(line.c_str() + strlen(MemoryLine)) / 1024.0);
            }
        }
        if (0 != app.Wait()) {
            state.SkipWithError("fwapp did not end normally");
            break;
        }
    }
}

} // namespace

BENCHMARK(StartToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Headless wherever it is started from, as the tests.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("KESTREL_NONINTERACTIVE", "1", 0);
    benchmark::Initialize(&argc, argv);
    kBenchReporter reporter(kBenchReporter::Real, kBenchReporter::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double seconds = 0.0;
    if (reporter.GetTime("StartToFirstFrame", seconds)) {
        // The reporter keeps the time in the benchmark's unit.
        seconds /= 1000.0;
        printf("application start to first frame / goal %.1f s = %.2f (%.3f s, %s)\n",
               FirstFrameGoal, seconds / FirstFrameGoal, seconds,
               seconds < FirstFrameGoal ? "within" : "ABOVE");
    }
    if (residentMb > 0.0) {
        printf("resident memory after 100 frames / goal %.0f MB = %.2f (%.1f MB, %s)\n",
               MemoryGoalMb, residentMb / MemoryGoalMb, residentMb,
               residentMb < MemoryGoalMb ? "within" : "ABOVE");
    }
    benchmark::Shutdown();
    return 0;
}
