#ifndef K_TESTVIDEOCLIP_H
#define K_TESTVIDEOCLIP_H
//------------------------------------------------------------------------------
/**
    Clips that video tests write for themselves through the video layer's
    encoder: picture i is filled with ClipColor(i), so a test can tell from
    a decoded or drawn pixel which picture it sees, and the sound is a
    steady tone at half volume. The top quarter of every picture is noise,
    so pictures weigh about as much as real ones and a cut file loses some.

        ASSERT_TRUE(kTestVideoClip::Write(dir / "ten.avi", 10));
*/
#include "platform/video/videncoder.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

struct kTestVideoClip
{
    /// Colours far enough apart to survive lossy coding, 0xRRGGBB.
    static uint32_t ClipColor(int picture)
    {
        static const uint32_t colors[] = { 0xff0000, 0x00ff00, 0x0000ff, 0xffff00, 0x00ffff,
                                           0xff00ff, 0xffffff, 0x000000, 0x808080, 0xff8000 };
        return colors[picture % 10];
    }

    /// Writes a clip of count pictures at 25 per second; false with the
    /// reason printed to standard error.
    static bool Write(const std::string& path, int count, int width = 64, int height = 48,
                      bool withAudio = true)
    {
        vid::EncoderSettings settings;
        settings.width = width;
        settings.height = height;
        settings.withAudio = withAudio;
        vid::Encoder encoder;
        std::string error;
        bool ok = encoder.Open(path.c_str(), settings, error);
        const int samplesPerPicture = vid::AudioRate / settings.framesPerSecond;
        std::vector<uint8_t> pixels(size_t(width * height * vid::PixelBytes));
        std::vector<int16_t> tone(size_t(samplesPerPicture * vid::AudioChannels));
        for (int i = 0; ok && i < count; i++) {
            Fill(pixels, ClipColor(i), width * height / 4, uint32_t(i));
            ok = encoder.WritePicture(pixels.data(), width * vid::PixelBytes, error);
            if (ok && withAudio) {
                Tone(tone, i * samplesPerPicture);
                ok = encoder.WriteAudio(tone.data(), samplesPerPicture, error);
            }
        }
        ok = ok && encoder.Close(error);
        if (!ok) {
            fprintf(stderr, "kTestVideoClip: '%s': %s\n", path.c_str(), error.c_str());
        }
        return ok;
    }

private:
    static void Fill(std::vector<uint8_t>& pixels, uint32_t color, int noisyPixels, uint32_t seed)
    {
        for (size_t p = 0; p < pixels.size(); p += vid::PixelBytes) {
            uint32_t rgb = color;
            if (int(p / vid::PixelBytes) < noisyPixels) {
                seed = seed * 1664525u + 1013904223u;
                rgb = seed >> 8;
            }
            pixels[p + 0] = uint8_t(rgb);
            pixels[p + 1] = uint8_t(rgb >> 8);
            pixels[p + 2] = uint8_t(rgb >> 16);
            pixels[p + 3] = 0xff;
        }
    }

    /// 441 Hz: a whole number of periods per picture.
    static void Tone(std::vector<int16_t>& samples, int firstFrame)
    {
        const size_t frames = samples.size() / vid::AudioChannels;
        for (size_t i = 0; i < frames; i++) {
            const double phase = 2.0 * M_PI * 441.0 * double(firstFrame + int(i)) / vid::AudioRate;
            const int16_t v = int16_t(16384.0 * std::sin(phase));
            samples[2 * i] = v;
            samples[2 * i + 1] = v;
        }
    }
};

#endif
