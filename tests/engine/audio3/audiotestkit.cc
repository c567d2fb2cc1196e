#include "audiotestkit.h"
#include "audio3/kaudio3classes.h"
#include "audio3/kdsoundserver3.h"
#include "kernel/kfileserver2.h"
#include "kernel/ktimeserver.h"
#include "platform/sound/snddevice.h"
#include "resource/kresourceclasses.h"
#include "resource/kresourceserver.h"
#include "engine/src/audio3/csoundmanager.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>

namespace audiotest
{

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

std::string PcmFormat(int channels, int rate, int bits)
{
    const int align = channels * bits / 8;
    return Le16(1) + Le16(channels) + Le32(uint32_t(rate)) + Le32(uint32_t(rate * align)) + Le16(align) +
           Le16(bits);
}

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

std::string Wav(int channels, int rate, int bits, const std::string& data)
{
    return Riff(Chunk("fmt ", PcmFormat(channels, rate, bits)) + Chunk("data", data));
}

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
    std::string out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (0 != vorbis_encode_init_vbr(&vi, channels, rate, quality)) {
        ADD_FAILURE() << "vorbis_encode_init_vbr failed";
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    for (const std::string& c : comments) {
        vorbis_comment_add(&vc, c.c_str());
    }
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 4711);
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComment);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) {
        out.append(reinterpret_cast<const char*>(og.header), size_t(og.header_len));
        out.append(reinterpret_cast<const char*>(og.body), size_t(og.body_len));
    }
    const int frames = int(samples.size()) / channels;
    const int step = 1024;
    bool eos = false;
    for (int pos = 0; !eos;) {
        const int n = (frames - pos < step) ? frames - pos : step;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; i++) {
                for (int c = 0; c < channels; c++) {
                    buffer[c][i] = samples[size_t((pos + i) * channels + c)];
                }
            }
            vorbis_analysis_wrote(&vd, n);
            pos += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    out.append(reinterpret_cast<const char*>(og.header), size_t(og.header_len));
                    out.append(reinterpret_cast<const char*>(og.body), size_t(og.body_len));
                    eos = eos || ogg_page_eos(&og);
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<float> SineFrames(int frames, int channels, int rate, double hz, double amplitude)
{
    std::vector<float> s(size_t(frames * channels));
    for (int i = 0; i < frames; i++) {
        for (int c = 0; c < channels; c++) {
            s[size_t(i * channels + c)] = float(amplitude * std::sin(2.0 * M_PI * hz * (i + 13 * c) / rate));
        }
    }
    return s;
}

std::vector<short> ReferenceDecode(const std::string& path, int& outChannels, int& outRate)
{
    std::vector<short> out;
    OggVorbis_File vf;
    if (0 != ov_fopen(path.c_str(), &vf)) {
        ADD_FAILURE() << "ov_fopen failed on " << path;
        return out;
    }
    const vorbis_info* vi = ov_info(&vf, -1);
    outChannels = vi->channels;
    outRate = int(vi->rate);
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n <= 0) {
            break;
        }
        for (long i = 0; i < n; i++) {
            for (int c = 0; c < outChannels; c++) {
                double v = std::floor(double(pcm[c][i]) * 32767.0 + 0.5);
                v = (v > 32767.0) ? 32767.0 : ((v < -32768.0) ? -32768.0 : v);
                out.push_back(short(v));
            }
        }
    }
    ov_clear(&vf);
    return out;
}

//------------------------------------------------------------------------------
kAudioFixture::kAudioFixture() :
    rs(nullptr)
{
    kAddModules(this->kernel.Get(), kResourceClasses);
    kAddModules(this->kernel.Get(), kAudio3Classes);
    kDSoundPackage(this->kernel.Get());
    this->rs = static_cast<kResourceServer*>(this->kernel->New("kresourceserver", "/sys/servers/resource"));
    kFileServer2::Instance()->SetAssign("snd", (this->dir.Path() + "/").c_str());
}

kAudioFixture::~kAudioFixture()
{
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

snd::Result LoopbackFactory(snd::Device*& outDevice)
{
    return snd::Device::OpenLoopback(44100, outDevice);
}

} // namespace

kAudioServerFixture::kAudioServerFixture() :
    server(nullptr),
    timeServer(nullptr)
{
    snd::Device::SetFactory(LoopbackFactory);
    this->server = static_cast<kDSoundServer3*>(this->kernel->New("kdsoundserver3", "/sys/servers/audio"));
    EXPECT_TRUE(this->server->Open());
    this->timeServer = kTimeServer::Instance();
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

std::vector<float> LeftOf(const std::vector<float>& out)
{
    std::vector<float> left;
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        left.push_back(out[i]);
    }
    return left;
}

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
