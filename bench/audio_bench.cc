// Two costs of the audio module, in one run: mixing 32 playing 3D sounds for
// 10 s of output through the audio server on a loopback device (and the same
// 32 buffers on the sound layer alone, for the server's share), and decoding
// a 30 s Ogg Vorbis file through the engine's reader against libvorbisfile
// alone. The reader should stay within 1.1 times libvorbisfile.
#include "kbenchreporter.h"
#include "audio3/kaudio3classes.h"
#include "audio3/kdsoundserver3.h"
#include "audio3/koggfile.h"
#include "audio3/ksound3.h"
#include "engine/src/audio3/csoundmanager.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "kernel/kloghandler.h"
#include "kernel/ktimeserver.h"
#include "platform/sound/sndbuffer.h"
#include "platform/sound/snddevice.h"
#include "resource/kresourceclasses.h"
#include "resource/kresourceserver.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Each render step is 441 of the 44,100 frames per second, so a step is 10 ms of output and the
// 1,000 steps of one iteration are 10 s.
const int Rate = 44100;
const int StepFrames = 441;
const int Steps = 1000;
const int NumSounds = 32;
// Half a second of tone: 22,050 mono frames, which the sounds loop.
const int ToneFrames = Rate / 2;

// Formats error messages with the given argument list and writes them to stderr.
class QuietLog : public kLogHandler
{
public:
    void Error(const char* format, va_list args) override
    {
        vfprintf(stderr, format, args);
    }
};

QuietLog quietLog;
kKernelServer* kernel = nullptr;
std::string baseDir;
std::string oggPath;
std::vector<short> tone;

// Writes the low byte first; a negative value such as -2 gives the bytes 0xfe, 0xff through two's
// complement.
std::string Le16(int v)
{
    return std::string{ char(v & 0xff), char((v >> 8) & 0xff) };
}

std::string Le32(uint32_t v)
{
    return std::string{ char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff) };
}

// For mono 16-bit data, align is 1 * 16 / 8 = 2 and the byte rate 88,200; for stereo 32-bit data,
// align is 8 and the byte rate 352,800. The fmt chunk is always 16 bytes: 2 + 2 + 4 + 4 + 2 + 2.
std::string WavFile(int tag, int channels, int bits, const std::string& data)
{
    const int align = channels * bits / 8;
    const std::string fmt = Le16(tag) + Le16(channels) + Le32(Rate) + Le32(uint32_t(Rate * align)) + Le16(align) +
                            Le16(bits);
    const std::string body = "WAVE" + std::string("fmt ") + Le32(uint32_t(fmt.size())) + fmt + "data" +
                             Le32(uint32_t(data.size())) + data;
    // The RIFF size counts everything after the size field itself, starting with "WAVE".
    return "RIFF" + Le32(uint32_t(body.size())) + body;
}

/// A mono tone for the mixing, and a 30 s stereo piece encoded by oggenc.
void MakeData()
{
    // The steady clock's count makes the folder name differ from run to run.
    baseDir = (std::filesystem::temp_directory_path() /
               ("kestrel-audio-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
                  .string();
    std::filesystem::create_directories(baseDir);
    std::string toneData;
    for (int i = 0; i < ToneFrames; i++) {
        // A 330 Hz sine at amplitude 8000, well inside the range of a short.
        const short v = short(8000.0 * std::sin(2.0 * M_PI * 330.0 * i / Rate));
        tone.push_back(v);
        toneData += Le16(v);
    }
    std::ofstream(baseDir + "/tone.wav", std::ios::binary) << WavFile(1, 1, 16, toneData);

    std::string music;
    // The noise recurrence starts from 1, so each run writes and encodes the same music.
    unsigned int noise = 1;
    for (int i = 0; i < 30 * Rate; i++) {
        for (int c = 0; c < 2; c++) {
            noise = noise * 1103515245u + 12345u;
            const double t = double(i) / Rate;
            const float v = float(0.3 * std::sin(2.0 * M_PI * (220.0 + 110.0 * c) * t) +
                                  0.2 * std::sin(2.0 * M_PI * 1234.5 * t * (1.0 + 0.1 * std::sin(t))) +
                                  0.05 * (double(noise >> 16) / 32768.0 - 1.0));
            // The float's bit pattern is written as is, matching the format tag 3 and 32 bits per
            // sample given to WavFile below.
            uint32_t bits = 0;
            memcpy(&bits, &v, 4);
            music += Le32(bits);
        }
    }
    std::ofstream(baseDir + "/music.wav", std::ios::binary) << WavFile(3, 2, 32, music);
    oggPath = baseDir + "/music.ogg";
    // oggenc must be on the path; if it fails, the program exits with 1 because both decoding
    // benchmarks need the file.
    const std::string cmd = "oggenc -Q -q 5 -o '" + oggPath + "' '" + baseDir + "/music.wav'";
    if (0 != std::system(cmd.c_str())) {
        fprintf(stderr, "oggenc failed\n");
        exit(1);
    }
    // The trailing slash lets names such as "bench:tone.wav" resolve to files in baseDir. This
    // needs the kernel's file server, so main creates the kernel first.
    kFileServer2::Instance()->SetAssign("bench", (baseDir + "/").c_str());
}

// Once installed with SetFactory, this makes the server's Open get a loopback device rather than
// real output.
snd::Result LoopbackFactory(snd::Device*& outDevice)
{
    return snd::Device::OpenLoopback(Rate, outDevice);
}

/// 32 sounds spread around the listener, inside their maximum distance.
void Mix32Sounds3D(benchmark::State& state)
{
    snd::Device::SetFactory(LoopbackFactory);
    kDSoundServer3* server = static_cast<kDSoundServer3*>(kernel->New("kdsoundserver3", "/sys/servers/audio"));
    server->Open();
    kTimeServer* timeServer = kTimeServer::Instance();
    // Each Trigger then advances time by 441 / 44100 = 0.01 s, the same length as the frames that
    // one Render produces.
    timeServer->LockDeltaT(double(StepFrames) / Rate);
    std::vector<kSound3*> sounds;
    server->BeginScene(timeServer->GetTime());
    for (int i = 0; i < NumSounds; i++) {
        kSound3* s = server->NewSound();
        s->SetFilename("bench:tone.wav");
        s->SetLooping(true);
        s->SetNumTracks(NumSounds);
        matrix44 m;
        // The 32 sounds are spaced 2π / 32 apart on a circle of radius 20.
        const float angle = float(i) * 6.2831853f / NumSounds;
        m.SetTranslation(vector3(20.0f * std::cos(angle), 0.0f, 20.0f * std::sin(angle)));
        s->SetTransform(m);
        s->Load();
        server->StartSound(s);
        sounds.push_back(s);
    }
    server->EndScene();
    snd::Device* device = server->GetSoundManager()->GetDevice();
    // Room for 441 frames of two channels.
    std::vector<float> out(2 * StepFrames);
    for (auto _ : state) {
        for (int step = 0; step < Steps; step++) {
            timeServer->Trigger();
            server->BeginScene(timeServer->GetTime());
            server->EndScene();
            device->Render(out.data(), StepFrames);
        }
        benchmark::DoNotOptimize(out.data());
    }
    // If any sound was not loaded or was dropped, fewer voices play and the timing would not be
    // for 32 sounds.
    if (device->GetNumActiveVoices() != NumSounds) {
        state.SkipWithError("not all sounds played");
    }
    for (kSound3* s : sounds) {
        s->Release();
    }
    server->Release();
    // Unset so that no later device creation goes through the loopback factory.
    snd::Device::SetFactory(nullptr);
}

/// The same 32 buffers on the sound layer alone.
void Mix32BuffersLayer(benchmark::State& state)
{
    snd::Device* device = nullptr;
    if (snd::Ok != snd::Device::OpenLoopback(Rate, device)) {
        state.SkipWithError("no loopback device");
        return;
    }
    snd::BufferDesc desc;
    desc.caps = snd::CapsCtrlVolume | snd::CapsCtrl3D | snd::CapsMute3DAtMaxDistance;
    desc.format.channels = 1;
    desc.format.samplesPerSec = Rate;
    // 22,050 frames of 2 bytes, which is 44,100 bytes: the whole tone.
    desc.bytes = ToneFrames * 2;
    std::vector<snd::Buffer*> buffers;
    for (int i = 0; i < NumSounds; i++) {
        snd::Buffer* b = nullptr;
        device->CreateBuffer(desc, b);
        void* p = nullptr;
        b->Lock(0, desc.bytes, p);
        memcpy(p, tone.data(), size_t(desc.bytes));
        b->Unlock();
        snd::Buffer3DParams params;
        const float angle = float(i) * 6.2831853f / NumSounds;
        params.position = { 20.0f * std::cos(angle), 0.0f, 20.0f * std::sin(angle) };
        // At radius 20, each buffer sits between the minimum distance and the maximum one, so
        // muting at the maximum distance never silences it.
        params.minDistance = 10.0f;
        params.maxDistance = 100.0f;
        b->Set3DParams(params);
        b->Play(0, snd::PlayLooping);
        buffers.push_back(b);
    }
    std::vector<float> out(2 * StepFrames);
    // No scene update runs between renders, so the difference from Mix32Sounds3D is the server's
    // share.
    for (auto _ : state) {
        for (int step = 0; step < Steps; step++) {
            device->Render(out.data(), StepFrames);
        }
        benchmark::DoNotOptimize(out.data());
    }
    for (snd::Buffer* b : buffers) {
        delete b;
    }
    delete device;
}

void DecodeOggEngine(benchmark::State& state)
{
    std::vector<char> buf(4096);
    // The count runs over all iterations, so the reported rate is bytes decoded per second.
    int64_t bytes = 0;
    for (auto _ : state) {
        kOggFile ogg;
        if (!ogg.Open("bench:music.ogg")) {
            state.SkipWithError("the reader could not open the file");
            return;
        }
        int n = 0;
        while ((n = ogg.Read(buf.data(), int(buf.size()))) > 0) {
            bytes += n;
        }
        ogg.Close();
    }
    state.SetBytesProcessed(bytes);
}

void DecodeOggVorbisfile(benchmark::State& state)
{
    std::vector<char> buf(4096);
    int64_t bytes = 0;
    for (auto _ : state) {
        OggVorbis_File vf;
        if (0 != ov_fopen(oggPath.c_str(), &vf)) {
            state.SkipWithError("libvorbisfile could not open the file");
            return;
        }
        int section = 0;
        long n = 0;
        // Asks for little-endian, signed 16-bit samples.
        while ((n = ov_read(&vf, buf.data(), int(buf.size()), 0, 2, 1, &section)) > 0) {
            bytes += n;
        }
        ov_clear(&vf);
    }
    state.SetBytesProcessed(bytes);
}

BENCHMARK(Mix32Sounds3D)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(Mix32BuffersLayer)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(DecodeOggEngine)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(DecodeOggVorbisfile)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The kernel and the resource server exist before MakeData and the benchmarks, which set
    // assigns and create servers through them.
    kernel = kNew(kKernelServer);
    kernel->SetLogHandler(&quietLog);
    kAddModules(kernel, kResourceClasses);
    kAddModules(kernel, kAudio3Classes);
    kDSoundPackage(kernel);
    kRoot* rs = kernel->New("kresourceserver", "/sys/servers/resource");
    MakeData();
    kBenchReporter reporter(kBenchReporter::Real, kBenchReporter::Fastest);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("audio server mixing / sound layer alone", "Mix32Sounds3D", "Mix32BuffersLayer");
    // The 1.1 passed here is the bound for the reader against libvorbisfile.
    reporter.PrintRatio("ogg reader / libvorbisfile", "DecodeOggEngine", "DecodeOggVorbisfile", 1.1);
    rs->Release();
    kDelete(kernel);
    std::error_code ec;
    // The error_code form keeps a failed cleanup from throwing at exit.
    std::filesystem::remove_all(baseDir, ec);
    benchmark::Shutdown();
    return 0;
}
