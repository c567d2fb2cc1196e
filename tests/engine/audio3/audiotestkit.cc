/*
 * Builds audio test data and drives the audio server for the tests. Le16, Le32, Chunk and Riff
 * assemble little-endian WAVE bytes, with optional wrong sizes, from PCM patterns or tones.
 * EncodeOgg runs the oggenc command on a float WAVE, and ReferenceDecode decodes an Ogg Vorbis
 * file with libvorbis into clamped 16-bit samples. kAudioFixture registers the resource and audio
 * classes and maps the "snd:" assign onto its temp folder. kAudioServerFixture routes the server
 * to a loopback device and locks each time step to one rendered block, so Run returns exact
 * interleaved stereo output for ExpectPlayed and Rms to check.
 */
#include "audiotestkit.h"
#include "audio3/kaudio3classes.h"
#include "audio3/kdsoundserver3.h"
#include "audio3/ksound3.h"
#include "kernel/kfileserver2.h"
#include "kernel/ktimeserver.h"
#include "platform/sound/snddevice.h"
#include "resource/kresourceclasses.h"
#include "resource/kresourceserver.h"
#include "engine/src/audio3/csoundmanager.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace audiotest
{

// Writes the low byte first; a negative value such as -1 comes out as two 0xff bytes through two's
// complement.
std::string Le16(int v)
{
    std::string s(2, '\0');
    s[0] = char(v & 0xff);
    s[1] = char((v >> 8) & 0xff);
    return s;
}

std::string Le32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; i++) {
        s[size_t(i)] = char((v >> (8 * i)) & 0xff);
    }
    return s;
}

// A negative declaredSize writes the body's real size, and any other value is written as given, so
// chunks with wrong sizes can be built. An odd body gets one zero pad byte that the size does not
// count.
std::string Chunk(const char* id, const std::string& body, int64_t declaredSize)
{
    std::string s(id, 4);
    s += Le32(uint32_t(declaredSize < 0 ? int64_t(body.size()) : declaredSize));
    s += body;
    if (body.size() & 1) {
        s += '\0';
    }
    return s;
}

// Format tag 1 is integer PCM. The block align is bytes per frame and the byte rate is rate ×
// align; 2 channels of 16 bits at 44100 Hz give 4 and 176400.
std::string PcmFormat(int channels, int rate, int bits)
{
    const int align = channels * bits / 8;
    return Le16(1) + Le16(channels) + Le32(uint32_t(rate)) + Le32(uint32_t(rate * align)) + Le16(align) +
           Le16(bits);
}

// The size covers "WAVE" plus all chunks unless declaredSize is non-negative.
std::string Riff(const std::string& chunks, int64_t declaredSize)
{
    const std::string body = "WAVE" + chunks;
    return "RIFF" + Le32(uint32_t(declaredSize < 0 ? int64_t(body.size()) : declaredSize)) + body;
}

std::string Samples16(const std::vector<short>& samples)
{
    std::string s;
    for (short v : samples) {
        s += Le16(v);
    }
    return s;
}

// The fmt chunk precedes data, and both sizes come from their bodies.
std::string Wav(int channels, int rate, int bits, const std::string& data)
{
    return Riff(Chunk("fmt ", PcmFormat(channels, rate, bits)) + Chunk("data", data));
}

// Interleaved frames. The formula keeps values in -10000 to 9999 and the channels apart: frame 1
// of channel 1 gives 1007 − 10000 = −8993.
std::vector<short> Pattern(int frames, int channels)
{
    std::vector<short> s(size_t(frames * channels));
    for (int i = 0; i < frames; i++) {
        for (int c = 0; c < channels; c++) {
            s[size_t(i * channels + c)] = short((i * 7 + c * 1000) % 20000 - 10000);
        }
    }
    return s;
}

//------------------------------------------------------------------------------
std::string EncodeOgg(const std::vector<float>& samples, int channels, int rate,
                      const std::vector<std::string>& comments, float quality)
{
    // oggenc takes 32-bit float wave files, so the test signal may exceed
    // full scale.
    std::string data;
    // Each float's bits go out unchanged, low byte first.
    for (float f : samples) {
        uint32_t bits = 0;
        memcpy(&bits, &f, 4);
        data += Le32(bits);
    }
    // Format tag 3 is IEEE float, 4 bytes per sample.
    const int align = 4 * channels;
    const std::string fmt = Le16(3) + Le16(channels) + Le32(uint32_t(rate)) + Le32(uint32_t(rate * align)) +
                            Le16(align) + Le16(32);
    // The temp folder lives until out.ogg is read at the end.
    kTestTempDir tmp;
    tmp.Write("in.wav", Riff(Chunk("fmt ", fmt) + Chunk("data", data)));
    // The quality is scaled by 10 for -q, -Q keeps oggenc quiet, and each comment becomes a -c
    // tag.
    std::string cmd = "oggenc -Q -q " + std::to_string(quality * 10.0f);
    for (const std::string& c : comments) {
        cmd += " -c '" + c + "'";
    }
    cmd += " -o '" + (tmp / "out.ogg") + "' '" + (tmp / "in.wav") + "'";
    // A failed run only adds a failure; the read still runs and returns whatever out.ogg holds.
    if (0 != std::system(cmd.c_str())) {
        ADD_FAILURE() << "oggenc failed: " << cmd;
    }
    return tmp.Read("out.ogg");
}

std::vector<float> SineFrames(int frames, int channels, int rate, double hz, double amplitude)
{
    std::vector<float> s(size_t(frames * channels));
    for (int i = 0; i < frames; i++) {
        for (int c = 0; c < channels; c++) {
            // Channel c is shifted by 13 × c frames, so the channels differ.
            s[size_t(i * channels + c)] = float(amplitude * std::sin(2.0 * M_PI * hz * (i + 13 * c) / rate));
        }
    }
    return s;
}

std::vector<short> ReferenceDecode(const std::string& path, int& outChannels, int& outRate)
{
    // The plainest decode: the whole file in the sync state at once, every
    // packet in order.
    std::vector<short> out;
    const std::string file = kTestTempDir::ReadFile(path);
    ogg_sync_state oy;
    ogg_stream_state os;
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    // The whole file goes into the sync buffer at once, so one pageout loop sees every page.
    ogg_sync_init(&oy);
    char* buf = ogg_sync_buffer(&oy, long(file.size()));
    memcpy(buf, file.data(), file.size());
    ogg_sync_wrote(&oy, long(file.size()));
    vorbis_info_init(&vi);
    vorbis_comment_init(&vc);
    ogg_page og;
    ogg_packet op;
    bool streamReady = false;
    bool dspReady = false;
    int headers = 0;
    while (ogg_sync_pageout(&oy, &og) == 1) {
        if (!streamReady) {
            // The stream state is set up from the first page's serial number.
            ogg_stream_init(&os, ogg_page_serialno(&og));
            streamReady = true;
        }
        ogg_stream_pagein(&os, &og);
        while (ogg_stream_packetout(&os, &op) == 1) {
            // The first three packets are the Vorbis headers, and the synthesis state is set up
            // only after the third.
            if (headers < 3) {
                if (vorbis_synthesis_headerin(&vi, &vc, &op) < 0) {
                    ADD_FAILURE() << "bad header in " << path;
                }
                if (++headers == 3) {
                    vorbis_synthesis_init(&vd, &vi);
                    vorbis_block_init(&vd, &vb);
                    dspReady = true;
                }
                continue;
            }
            if (vorbis_synthesis(&vb, &op) == 0) {
                vorbis_synthesis_blockin(&vd, &vb);
            }
            float** pcm = nullptr;
            int n = 0;
            while ((n = vorbis_synthesis_pcmout(&vd, &pcm)) > 0) {
                for (int i = 0; i < n; i++) {
                    for (int c = 0; c < vi.channels; c++) {
                        // Scales by 32767, rounds half up with floor(x + 0.5) and clamps to a
                        // short: 1.2 gives 39320, which clamps to 32767.
                        double v = std::floor(double(pcm[c][i]) * 32767.0 + 0.5);
                        v = (v > 32767.0) ? 32767.0 : ((v < -32768.0) ? -32768.0 : v);
                        out.push_back(short(v));
                    }
                }
                // Tells the decoder that n frames were taken, so the next pcmout returns new ones.
                vorbis_synthesis_read(&vd, n);
            }
        }
    }
    outChannels = vi.channels;
    outRate = int(vi.rate);
    // Only states that were set up are cleared, so a file that never reached three headers still
    // cleans up.
    if (dspReady) {
        vorbis_block_clear(&vb);
        vorbis_dsp_clear(&vd);
    }
    if (streamReady) {
        ogg_stream_clear(&os);
    }
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    ogg_sync_clear(&oy);
    return out;
}

//------------------------------------------------------------------------------
kAudioFixture::kAudioFixture() :
    rs(nullptr)
{
    // The classes are registered before New creates the resource server from them.
    kAddModules(this->kernel.Get(), kResourceClasses);
    kAddModules(this->kernel.Get(), kAudio3Classes);
    kDSoundPackage(this->kernel.Get());
    this->rs = static_cast<kResourceServer*>(this->kernel->New("kresourceserver", "/sys/servers/resource"));
    // The trailing slash makes "snd:" + name resolve to a file in dir; Put returns names of that
    // form.
    kFileServer2::Instance()->SetAssign("snd", (this->dir.Path() + "/").c_str());
}

kAudioFixture::~kAudioFixture()
{
    // The server is released only while something is still registered at its path.
    if (kKernelServer::Instance()->Lookup("/sys/servers/resource")) {
        this->rs->Release();
    }
}

std::string kAudioFixture::Put(const std::string& name, const std::string& content)
{
    this->dir.Write(name, content);
    return "snd:" + name;
}

//------------------------------------------------------------------------------
namespace
{

// A 44100 Hz loopback device, rendered on demand by Render.
snd::Result LoopbackFactory(snd::Device*& outDevice)
{
    return snd::Device::OpenLoopback(44100, outDevice);
}

} // namespace

kAudioServerFixture::kAudioServerFixture() :
    server(nullptr),
    timeServer(nullptr)
{
    this->kernel.log.Mute();
    // The factory is set before the server is created, so Open gets the loopback device.
    snd::Device::SetFactory(LoopbackFactory);
    this->server = static_cast<kDSoundServer3*>(this->kernel->New("kdsoundserver3", "/sys/servers/audio"));
    EXPECT_TRUE(this->server->Open());
    this->timeServer = kTimeServer::Instance();
    // Each Trigger advances StepFrames / Rate seconds, the length of one rendered block.
    this->timeServer->LockDeltaT(double(StepFrames) / double(Rate));
}

kAudioServerFixture::~kAudioServerFixture()
{
    this->server->Release();
    snd::Device::SetFactory(nullptr);
}

snd::Device* kAudioServerFixture::Device() const
{
    return this->server->GetSoundManager()->GetDevice();
}

// Each step advances time, runs one scene and renders StepFrames interleaved stereo frames, so the
// output holds steps × 2 × StepFrames floats.
std::vector<float> kAudioServerFixture::Run(int steps)
{
    std::vector<float> out;
    std::vector<float> block(size_t(2 * StepFrames));
    for (int i = 0; i < steps; i++) {
        this->timeServer->Trigger();
        this->server->BeginScene(this->timeServer->GetTime());
        this->server->EndScene();
        this->Device()->Render(block.data(), StepFrames);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

kSound3* kAudioServerFixture::NewSound(const std::string& file, bool ambient, bool streaming, bool looping)
{
    kSound3* s = this->server->NewSound();
    s->SetFilename(file.c_str());
    s->SetAmbient(ambient);
    s->SetStreaming(streaming);
    s->SetLooping(looping);
    // A failed load is only a non-fatal failure; the sound is still returned.
    EXPECT_TRUE(s->Load());
    return s;
}

// Like Run, Start and Stop each run in a scene of their own at the current time.
void kAudioServerFixture::Start(kSound3* sound)
{
    this->server->BeginScene(this->timeServer->GetTime());
    this->server->StartSound(sound);
    this->server->EndScene();
}

void kAudioServerFixture::Stop(kSound3* sound)
{
    this->server->BeginScene(this->timeServer->GetTime());
    this->server->StopSound(sound);
    this->server->EndScene();
}

std::string kAudioServerFixture::StereoWav(const std::string& name, int frames)
{
    return this->Put(name, Wav(2, Rate, 16, Samples16(Pattern(frames, 2))));
}

std::string kAudioServerFixture::MonoTone(const std::string& name)
{
    // Half a second of samples (Rate / 2), a 441 Hz sine of amplitude 12000.
    std::vector<short> s(static_cast<size_t>(Rate / 2));
    for (size_t i = 0; i < s.size(); i++) {
        s[i] = short(12000.0 * std::sin(2.0 * M_PI * 441.0 * double(i) / Rate));
    }
    return this->Put(name, Wav(1, Rate, 16, Samples16(s)));
}

// samples are interleaved stereo. Each output value must equal sample / 32768 exactly, so 16384
// must give 0.5, and at most five mismatches are reported. The frames after the sound, up to
// silentTo and within the output, must then be 0.
void ExpectPlayed(const std::vector<float>& out, const std::vector<short>& samples, int silentTo)
{
    const int frames = int(samples.size() / 2);
    ASSERT_GE(int(out.size() / 2), frames);
    int bad = 0;
    for (int i = 0; i < 2 * frames && bad < 5; i++) {
        if (out[size_t(i)] != float(samples[size_t(i)]) / 32768.0f) {
            ADD_FAILURE() << "frame " << i / 2 << " channel " << i % 2 << ": " << out[size_t(i)] << " instead of "
                          << float(samples[size_t(i)]) / 32768.0f;
            bad++;
        }
    }
    for (int i = 2 * frames; i < 2 * silentTo && i < int(out.size()); i++) {
        if (out[size_t(i)] != 0.0f) {
            ADD_FAILURE() << "frame " << i / 2 << " after the end is not silent";
            break;
        }
    }
}

// RMS of one channel over frames [from, to) of interleaved stereo output; an empty range gives 0.
float Rms(const std::vector<float>& out, int channel, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; i++) {
        const double v = out[size_t(2 * i + channel)];
        sum += v * v;
    }
    return (to > from) ? float(std::sqrt(sum / double(to - from))) : 0.0f;
}

} // namespace audiotest
