// Throughput of matrix44 products and point transforms against plain loops
// over float arrays doing the same arithmetic. Prints the time ratios at the
// end; the goal is a ratio of at most 1.2. On a loaded machine run it with
// --benchmark_repetitions=5: the ratios use the fastest repetition.
#include "mathlib/matrix44.h"

#include "kbenchreporter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

// Each benchmark handles kCount items per iteration, which SetItemsProcessed turns into a per-item
// rate.
const int kCount = 1024;

// Sixteen floats in row-major order, as ToPlain copies them from matrix44's m[i][j].
struct PlainMatrix
{
    float m[16];
};

struct PlainPoint
{
    float v[3];
};

// Seeding first makes a seed always give the same matrices, so both multiply benchmarks work on
// identical data from seeds 1 and 2.
std::vector<matrix44> MakeMatrices(uint seed)
{
    kSeedRand(seed);
    std::vector<matrix44> out(kCount);
    for (matrix44& m : out) {
        for (int i = 0; i < 4; i++) {
            for (int j = 0; j < 4; j++) {
                m.m[i][j] = k_rand() * 2.0f - 1.0f;
            }
        }
    }
    return out;
}

std::vector<PlainMatrix> ToPlain(const std::vector<matrix44>& in)
{
    std::vector<PlainMatrix> out(in.size());
    for (size_t k = 0; k < in.size(); k++) {
        for (int i = 0; i < 16; i++) {
            // Element i comes from row i / 4, column i % 4: i = 6 reads m[1][2].
            out[k].m[i] = in[k].m[i / 4][i % 4];
        }
    }
    return out;
}

std::vector<vector3> MakePoints()
{
    // The fixed seed gives both transform benchmarks the same points.
    kSeedRand(3);
    std::vector<vector3> out(kCount);
    for (vector3& p : out) {
        p.Set(k_rand(), k_rand(), k_rand());
    }
    return out;
}

void MatrixMultiplyKestrel(benchmark::State& state)
{
    const std::vector<matrix44> a = MakeMatrices(1);
    const std::vector<matrix44> b = MakeMatrices(2);
    std::vector<matrix44> c(kCount);
    for (auto _ : state) {
        for (int k = 0; k < kCount; k++) {
            c[k] = a[k] * b[k];
        }
        // Marking the results as used and clobbering memory keeps the stores to c from being
        // dropped or hoisted out of the loop.
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void MatrixMultiplyPlain(benchmark::State& state)
{
    const std::vector<PlainMatrix> a = ToPlain(MakeMatrices(1));
    const std::vector<PlainMatrix> b = ToPlain(MakeMatrices(2));
    std::vector<PlainMatrix> c(kCount);
    for (auto _ : state) {
        for (int k = 0; k < kCount; k++) {
            const float* x = a[k].m;
            const float* y = b[k].m;
            // a local result, so the stores cannot alias the inputs
            PlainMatrix r;
            for (int i = 0; i < 4; i++) {
                for (int j = 0; j < 4; j++) {
                    // Row i of x dotted with column j of y: r.m[6] = x[4]*y[2] + x[5]*y[6] +
                    // x[6]*y[10] + x[7]*y[14].
                    r.m[i * 4 + j] = x[i * 4 + 0] * y[0 * 4 + j] + x[i * 4 + 1] * y[1 * 4 + j] +
                                   x[i * 4 + 2] * y[2 * 4 + j] + x[i * 4 + 3] * y[3 * 4 + j];
                }
            }
            c[k] = r;
        }
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void TransformCoordKestrel(benchmark::State& state)
{
    // Seed 4's first matrix, the same one the plain transform takes.
    const matrix44 m = MakeMatrices(4)[0];
    const std::vector<vector3> in = MakePoints();
    std::vector<vector3> out(kCount);
    for (auto _ : state) {
        for (int k = 0; k < kCount; k++) {
            out[k] = m.TransformCoord(in[k]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void TransformCoordPlain(benchmark::State& state)
{
    const PlainMatrix m = ToPlain(MakeMatrices(4))[0];
    std::vector<PlainPoint> in(kCount);
    const std::vector<vector3> points = MakePoints();
    for (int k = 0; k < kCount; k++) {
        in[k] = PlainPoint{{points[k].x, points[k].y, points[k].z}};
    }
    std::vector<PlainPoint> out(kCount);
    for (auto _ : state) {
        const float* a = m.m;
        for (int k = 0; k < kCount; k++) {
            const float* v = in[k].v;
            float* r = out[k].v;
            for (int j = 0; j < 3; j++) {
                // Rows 0 to 2 scale x, y and z and row 3 (elements 12 to 14) adds the translation;
                // elements 3, 7, 11 and 15 are never read.
                r[j] = a[0 + j] * v[0] + a[4 + j] * v[1] + a[8 + j] * v[2] + a[12 + j];
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// The registered names are the keys main passes to PrintRatio.
BENCHMARK(MatrixMultiplyKestrel);
BENCHMARK(MatrixMultiplyPlain);
BENCHMARK(TransformCoordKestrel);
BENCHMARK(TransformCoordPlain);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The fastest of --benchmark_repetitions damps the noise of a busy machine.
    kBenchReporter reporter(kBenchReporter::Real, kBenchReporter::Fastest);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A Kestrel time of 1.1 against a plain 1.0 prints 1.10, within the goal of 1.2.
    reporter.PrintRatio("multiply         matrix44 / plain loop", "MatrixMultiplyKestrel", "MatrixMultiplyPlain", 1.2);
    reporter.PrintRatio("transform coord  matrix44 / plain loop", "TransformCoordKestrel", "TransformCoordPlain", 1.2);
    benchmark::Shutdown();
    return 0;
}
