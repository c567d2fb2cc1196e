#ifndef K_FUZZSUPPORT_H
#define K_FUZZSUPPORT_H
//------------------------------------------------------------------------------
/**
    What the fuzzers share: a check that aborts, so libFuzzer reports the
    input; a kernel server whose log stays quiet but for fatal errors; and a
    scratch file name of the process's own in the temporary folder.
*/
#include "kernel/kkernelserver.h"
#include "kernel/kloghandler.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace kfuzz
{

inline void Check(bool condition)
{
    if (!condition) {
        abort();
    }
}

/// Keeps the log quiet; fatal errors still reach standard error.
class QuietLog : public kLogHandler
{
public:
    void Error(const char* format, va_list args) override
    {
        vfprintf(stderr, format, args);
    }
};

/// A kernel server with the quiet log installed, for the whole run.
class Kernel
{
public:
    Kernel() :
        ks(kNew(kKernelServer))
    {
        this->ks->SetLogHandler(&this->log);
    }
    Kernel(const Kernel&) = delete;
    Kernel& operator=(const Kernel&) = delete;

    QuietLog log;
    kKernelServer* ks;
};

/// "<temp>/<stem>_<random><extension>".
inline std::string ScratchFileName(const char* stem, const char* extension)
{
    std::random_device rd;
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    return (dir / (std::string(stem) + "_" + std::to_string(rd()) + extension)).string();
}

/// A kernel and a scratch file, for fuzzers that hand their input to a
/// reader as a file. Made on the first call; the file goes at exit.
struct FileFuzzer
{
    /// Replaces the scratch file's content with the bytes.
    void Write(const uint8_t* data, size_t size) const
    {
        std::ofstream out(this->fileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }

    Kernel kernel;
    std::string fileName;
};

inline const FileFuzzer& TheFileFuzzer(const char* stem, const char* extension)
{
    static FileFuzzer* fuzzer = nullptr;
    if (!fuzzer) {
        fuzzer = kNew(FileFuzzer);
        fuzzer->fileName = ScratchFileName(stem, extension);
        atexit([] {
            std::error_code ec;
            std::filesystem::remove(fuzzer->fileName, ec);
        });
    }
    return *fuzzer;
}

/// The fuzzer's servers, made once on the first call, after a kernel of
/// their own (kept for the whole run). World's destructor closes them at
/// exit, while the list of live framework objects still exists.
template <class World>
World& TheWorld()
{
    static World* world = nullptr;
    if (!world) {
        kNew(Kernel);
        world = kNew(World);
        atexit([] {
            kDelete(world);
            world = nullptr;
        });
    }
    return *world;
}

} // namespace kfuzz

#endif
