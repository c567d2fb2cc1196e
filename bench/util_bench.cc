// The engine's string and containers against the standard library types.
// Every case runs once for the engine type ("<case>/kestrel") and once for the
// standard type ("<case>/std"); after all runs the program prints one line
// "ratio <case>: X.XX" per case, the engine's CPU time over the standard one
// (the median when the runs are repeated). The goal is 1.5 at most.
#include "util/karray.h"
#include "util/khashmap.h"
#include "util/kstring.h"

#include "kbenchreporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

const char* const ShortText = "objectname";                                  // 10 characters
const char* const LongText = "/sys/servers/gfx/renderpath/section/pass";    // 40 characters
const int NumMapStrings = 1000;
const int NumAppends = 1000;

//--- strings ------------------------------------------------------------------
template<class STRING>
void CopyString(benchmark::State& state, const char* text)
{
    const STRING source(text);
    for (auto _ : state) {
        STRING copy(source);
        benchmark::DoNotOptimize(copy);
        benchmark::ClobberMemory();
    }
}

// Two equal texts in separate objects: the compare has to look at every byte.
template<class STRING>
void CompareString(benchmark::State& state, const char* text)
{
    STRING a(text);
    STRING b(text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        bool equal = (a == b);
        benchmark::DoNotOptimize(equal);
    }
}

void StringCopyShortKestrel(benchmark::State& s) { CopyString<kString>(s, ShortText); }
void StringCopyShortStd(benchmark::State& s) { CopyString<std::string>(s, ShortText); }
void StringCopyLongKestrel(benchmark::State& s) { CopyString<kString>(s, LongText); }
void StringCopyLongStd(benchmark::State& s) { CopyString<std::string>(s, LongText); }
void StringCompareShortKestrel(benchmark::State& s) { CompareString<kString>(s, ShortText); }
void StringCompareShortStd(benchmark::State& s) { CompareString<std::string>(s, ShortText); }
void StringCompareLongKestrel(benchmark::State& s) { CompareString<kString>(s, LongText); }
void StringCompareLongStd(benchmark::State& s) { CompareString<std::string>(s, LongText); }

//--- string to index maps -----------------------------------------------------
std::vector<std::string> MapKeys()
{
    // Identifiers of the kind the engine maps: table columns, locale ids.
    std::vector<std::string> keys;
    for (int i = 0; i < NumMapStrings; i++) {
        keys.push_back("id_" + std::to_string(i));
    }
    return keys;
}

void HashMapLookupKestrel(benchmark::State& state)
{
    const std::vector<std::string> keys = MapKeys();
    kHashMap map;
    for (const std::string& k : keys) {
        map[k.c_str()];
    }
    size_t i = 0;
    for (auto _ : state) {
        int index = map[keys[i].c_str()];
        benchmark::DoNotOptimize(index);
        i = (i + 1 == keys.size()) ? 0 : i + 1;
    }
}

void HashMapLookupStd(benchmark::State& state)
{
    const std::vector<std::string> keys = MapKeys();
    std::unordered_map<std::string, int> map;
    for (const std::string& k : keys) {
        map.emplace(k, int(map.size()));
    }
    size_t i = 0;
    for (auto _ : state) {
        int index = map.find(keys[i])->second;
        benchmark::DoNotOptimize(index);
        i = (i + 1 == keys.size()) ? 0 : i + 1;
    }
}

//--- array append -------------------------------------------------------------
// Default arrays: the engine array grows by 16 elements at a time.
void ArrayAppendKestrel(benchmark::State& state)
{
    for (auto _ : state) {
        kArray<int> a;
        for (int i = 0; i < NumAppends; i++) {
            a.Append(i);
        }
        benchmark::DoNotOptimize(a.Begin());
    }
}

void ArrayAppendStd(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<int> v;
        for (int i = 0; i < NumAppends; i++) {
            v.push_back(i);
        }
        benchmark::DoNotOptimize(v.data());
    }
}

// The engine array with its doubling flag, as the engine's large arrays use it.
void ArrayAppendDoublingKestrel(benchmark::State& state)
{
    for (auto _ : state) {
        kArray<int> a(0, 16);
        a.SetFlags(kArray<int>::DoubleGrowSize);
        for (int i = 0; i < NumAppends; i++) {
            a.Append(i);
        }
        benchmark::DoNotOptimize(a.Begin());
    }
}

void ArrayAppendDoublingStd(benchmark::State& state)
{
    ArrayAppendStd(state);
}

// Both sized up front: the cost of the append itself.
void ArrayAppendPresizedKestrel(benchmark::State& state)
{
    for (auto _ : state) {
        kArray<int> a(NumAppends, 16);
        for (int i = 0; i < NumAppends; i++) {
            a.Append(i);
        }
        benchmark::DoNotOptimize(a.Begin());
    }
}

void ArrayAppendPresizedStd(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<int> v;
        v.reserve(NumAppends);
        for (int i = 0; i < NumAppends; i++) {
            v.push_back(i);
        }
        benchmark::DoNotOptimize(v.data());
    }
}

// Appending strings: the copies on growth move the texts.
void ArrayAppendStringKestrel(benchmark::State& state)
{
    const kString text(LongText);
    for (auto _ : state) {
        kArray<kString> a(0, 16);
        a.SetFlags(kArray<kString>::DoubleGrowSize);
        for (int i = 0; i < NumAppends; i++) {
            a.Append(text);
        }
        benchmark::DoNotOptimize(a.Begin());
    }
}

void ArrayAppendStringStd(benchmark::State& state)
{
    const std::string text(LongText);
    for (auto _ : state) {
        std::vector<std::string> v;
        for (int i = 0; i < NumAppends; i++) {
            v.push_back(text);
        }
        benchmark::DoNotOptimize(v.data());
    }
}

//------------------------------------------------------------------------------
/// Prints "ratio <case>: X.XX" for every case that ran in both forms.
void PrintRatios(const kBenchReporter& reporter)
{
    const std::string kestrel = "/kestrel";
    for (const auto& entry : reporter.GetTimes()) {
        const std::string& name = entry.first;
        if (name.size() <= kestrel.size() ||
            name.compare(name.size() - kestrel.size(), kestrel.size(), kestrel) != 0) {
            continue;
        }
        const std::string base = name.substr(0, name.size() - kestrel.size());
        double ratio = 0.0;
        if (reporter.GetRatio(name, base + "/std", ratio)) {
            printf("ratio %s: %.2f\n", base.c_str(), ratio);
        }
    }
}

void RegisterPair(const char* name, void (*kestrel)(benchmark::State&), void (*standard)(benchmark::State&))
{
    benchmark::RegisterBenchmark((std::string(name) + "/kestrel").c_str(), kestrel);
    benchmark::RegisterBenchmark((std::string(name) + "/std").c_str(), standard);
}

} // namespace

int main(int argc, char** argv)
{
    RegisterPair("StringCopyShort", StringCopyShortKestrel, StringCopyShortStd);
    RegisterPair("StringCopyLong", StringCopyLongKestrel, StringCopyLongStd);
    RegisterPair("StringCompareShort", StringCompareShortKestrel, StringCompareShortStd);
    RegisterPair("StringCompareLong", StringCompareLongKestrel, StringCompareLongStd);
    RegisterPair("HashMapLookup", HashMapLookupKestrel, HashMapLookupStd);
    RegisterPair("ArrayAppend", ArrayAppendKestrel, ArrayAppendStd);
    RegisterPair("ArrayAppendDoubling", ArrayAppendDoublingKestrel, ArrayAppendDoublingStd);
    RegisterPair("ArrayAppendPresized", ArrayAppendPresizedKestrel, ArrayAppendPresizedStd);
    RegisterPair("ArrayAppendString", ArrayAppendStringKestrel, ArrayAppendStringStd);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // With --benchmark_repetitions the median stands for the case.
    kBenchReporter reporter(kBenchReporter::Cpu, kBenchReporter::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    fflush(stdout);
    PrintRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
