// Reading 2,000 small files through the archive file server: from one
// package archive and from loose files on disk, in one run. The archive
// should be at least as fast as the loose files.
#include "file/kfileclasses.h"
#include "file/kkpkfileserver.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfile.h"
#include "kernel/kkernelserver.h"
#include "tools/kkpkbuilder.h"

#include "kbenchreporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

const int NumFiles = 2000;

kKernelServer* kernel = nullptr;
std::string baseDir;
std::vector<std::string> looseNames;
std::vector<std::string> archiveNames;

/// Writes 2,000 files of 100 to 2,000 bytes in 20 folders and packs them.
void MakeData()
{
    // A fixed seed gives the same sizes and contents on every run.
    std::mt19937 gen(7);
    baseDir = (std::filesystem::temp_directory_path() /
               ("kestrel-file-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
                  .string();
    for (int i = 0; i < NumFiles; i++) {
        // The files go into 20 folders of 100 each; for example, i = 45 gives
        // data/dir5/file45.txt.
        const std::string rel = "data/dir" + std::to_string(i % 20) + "/file" + std::to_string(i) + ".txt";
        const std::string path = baseDir + "/loose/" + rel;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The length is 100 + (0 to 1,899), so 100 to 1,999 bytes, which fits the 4,096-byte read
        // buffer.
        std::string content(100 + gen() % 1900, 0);
        for (char& c : content) {
            c = char('a' + gen() % 26);
        }
        std::ofstream(path, std::ios::binary) << content;
        looseNames.push_back(path);
        // Only data.kpk is ever written into pack/, so these names can only be found through the
        // mounted archive.
        archiveNames.push_back(baseDir + "/pack/" + rel);
    }
    std::filesystem::create_directories(baseDir + "/pack");
    kKpkBuilder builder;
    if (!builder.Pack((baseDir + "/loose").c_str(), "data", (baseDir + "/pack/data.kpk").c_str(), true)) {
        fprintf(stderr, "could not build the archive\n");
        exit(1);
    }
    // The mount needs the archive file server that main installs before calling MakeData.
    kKpkFileServer::Current()->Mount((baseDir + "/pack/data.kpk").c_str());
}

void ReadAll(benchmark::State& state, const std::vector<std::string>& names)
{
    kFileServer2* fs = kFileServer2::Instance();
    std::vector<char> buffer(4096);
    // Summed over all iterations, so the result is a throughput.
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& name : names) {
            // Each file is opened and closed in turn, so the time covers opening and lookup as
            // well as reading.
            kFile* file = fs->NewFileObject();
            if (!file->Open(name.c_str(), "rb")) {
                state.SkipWithError("a file did not open");
                file->Release();
                // Returning early skips SetBytesProcessed, so the failed run reports no rate.
                return;
            }
            const int size = file->GetSize();
            bytes += file->Read(buffer.data(), size);
            file->Close();
            file->Release();
        }
    }
    state.SetBytesProcessed(bytes);
}

void LooseFiles(benchmark::State& state)
{
    ReadAll(state, looseNames);
}

void ArchiveFiles(benchmark::State& state)
{
    ReadAll(state, archiveNames);
}

BENCHMARK(LooseFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(ArchiveFiles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    kernel = kNew(kKernelServer);
    kAddModules(kernel, kFileClasses);
    // Installed before MakeData so that loose and archived files are read through the same server.
    kernel->ReplaceFileServer("kkpkfileserver");
    MakeData();
    kBenchReporter reporter(kBenchReporter::Real, kBenchReporter::Last);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The archive is the numerator, so a ratio up to 1.0 meets the goal.
    reporter.PrintRatio("archive / loose files", "ArchiveFiles", "LooseFiles", 1.0);
    kDelete(kernel);
    std::error_code ec;
    std::filesystem::remove_all(baseDir, ec);
    benchmark::Shutdown();
    return 0;
}
