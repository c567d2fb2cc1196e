#ifndef SND_TESTKIT_H
#define SND_TESTKIT_H
//------------------------------------------------------------------------------
/**
    Helpers of the sound layer's tests: a loopback device per test at
    44100 Hz, rendering into float frames, and 16-bit test signals whose
    every sample can be told apart.
*/
#include "platform/sound/sndbuffer.h"
#include "platform/sound/snddevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace sndtest
{

const int Rate = 44100;

/// Interleaved stereo output of a loopback device.
struct Output
{
    std::vector<float> samples;
    int Frames() const { return int(this->samples.size() / 2); }
    float Left(int frame) const { return this->samples[size_t(2 * frame)]; }
    float Right(int frame) const { return this->samples[size_t(2 * frame + 1)]; }
    /// Root mean square of one channel (0 left, 1 right) over [from, to).
    float Rms(int channel, int from, int to) const
    {
        double sum = 0.0;
        for (int i = from; i < to; i++) {
            const double v = this->samples[size_t(2 * i + channel)];
            sum += v * v;
        }
        return (to > from) ? float(std::sqrt(sum / double(to - from))) : 0.0f;
    }
    void Append(const Output& other)
    {
        this->samples.insert(this->samples.end(), other.samples.begin(), other.samples.end());
    }
};

inline Output Render(snd::Device* device, int frames)
{
    Output out;
    out.samples.assign(size_t(2 * frames), 0.0f);
    device->Render(out.samples.data(), frames);
    return out;
}

/// Stereo 16-bit frames whose left sample is 1 + frame index (mod 30000)
/// and whose right sample is its negative, starting at value `first`.
inline std::vector<short> Ramp(int frames, int first = 1)
{
    std::vector<short> s(size_t(2 * frames));
    for (int i = 0; i < frames; i++) {
        const short v = short((first + i) % 30000 + 1);
        s[size_t(2 * i)] = v;
        s[size_t(2 * i + 1)] = short(-v);
    }
    return s;
}

/// A mono 16-bit sine of the given frequency and amplitude.
inline std::vector<short> Sine(int frames, double hz, double amplitude)
{
    std::vector<short> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; i++) {
        s[size_t(i)] = short(amplitude * std::sin(2.0 * 3.14159265358979 * hz * i / Rate));
    }
    return s;
}

inline snd::Format Format16(int channels)
{
    snd::Format f;
    f.channels = channels;
    f.samplesPerSec = Rate;
    f.bitsPerSample = 16;
    return f;
}

/// Writes 16-bit samples into a buffer at a byte offset.
inline snd::Result Write(snd::Buffer* buffer, int offset, const short* samples, int numSamples)
{
    void* p = nullptr;
    const snd::Result r = buffer->Lock(offset, numSamples * 2, p);
    if (snd::Ok != r) {
        return r;
    }
    memcpy(p, samples, size_t(numSamples) * 2);
    return buffer->Unlock();
}

/// A static buffer holding the samples.
inline snd::Buffer* MakeStatic(snd::Device* device, uint32_t caps, int channels, const std::vector<short>& samples)
{
    snd::BufferDesc desc;
    desc.caps = caps;
    desc.format = Format16(channels);
    desc.bytes = int(samples.size() * 2);
    snd::Buffer* buffer = nullptr;
    EXPECT_EQ(snd::Ok, device->CreateBuffer(desc, buffer));
    if (buffer) {
        EXPECT_EQ(snd::Ok, Write(buffer, 0, samples.data(), int(samples.size())));
    }
    return buffer;
}

/// The value a 16-bit sample has in the float output.
inline float F(short v)
{
    return float(v) / 32768.0f;
}

class LoopbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(snd::Ok, snd::Device::OpenLoopback(Rate, this->device));
    }
    void TearDown() override
    {
        delete this->device;
    }

    snd::Device* device = nullptr;
};

} // namespace sndtest

#endif
