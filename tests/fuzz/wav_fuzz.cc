// Fuzzes the wav reader: any bytes either are refused as no wav file or give
// a format and a data chunk inside the file, which read back exactly once in
// pieces, and again after a reset.
#include "kfuzzsupport.h"
#include "engine/src/audio3/kriffwave.h"
#include "audio3/kwavfile.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "kernel/kloghandler.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{

using kfuzz::Check;

/// All data bytes in pieces of `piece`.
std::string ReadAll(kWavFile& wav, int piece)
{
    std::string all;
    std::vector<char> buf(static_cast<size_t>(piece));
    for (;;) {
        const int n = wav.Read(buf.data(), piece);
        Check(n >= 0 && n <= piece);
        if (0 == n) {
            return all;
        }
        all.append(buf.data(), size_t(n));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) {
        return 0;
    }
    const kfuzz::FileFuzzer& fz = kfuzz::TheFileFuzzer("wav_fuzz", ".wav");
    fz.Write(data, size);
    kFile* file = kFileServer2::Instance()->NewFileObject();
    Check(file->Open(fz.fileName.c_str(), "rb"));
    kRiffWaveLayout layout;
    const kRiffWaveResult result = kReadRiffWave(file, layout);
    file->Release();
    if (kRiffWaveOk != result) {
        return 0;
    }
    Check(layout.dataOffset >= 12 && layout.dataSize >= 0);
    Check(int64_t(layout.dataOffset) + layout.dataSize <= int64_t(size));
    Check(uint(layout.dataSize) <= layout.declaredDataSize);
    Check(layout.format.GetExtraSize() == 0 || layout.format.formatTag != kWaveFormat::Pcm);

    kWavFile wav;
    Check(wav.Open(fz.fileName.c_str()));
    Check(wav.GetSize() == layout.dataSize);
    const std::string expected(reinterpret_cast<const char*>(data) + layout.dataOffset, size_t(layout.dataSize));
    Check(ReadAll(wav, 4096) == expected);
    Check(wav.Reset());
    Check(ReadAll(wav, 7) == expected);
    wav.Close();
    return 0;
}
