/*
 * Decodes small clips made by the test clip writer, once for each container extension, and checks
 * picture timing, pixel colours, the decoded tone, and truncated or bogus files. A test opens a
 * clip and then drives the decoder with clock times. Advance makes the picture due at that time
 * current, and PicturesEnded reports when the pictures are over. ReadAudio pulls interleaved
 * samples until AudioEnded. Colours are compared loosely through the centre pixel, since the
 * coding is lossy.
 */
#include "common/ktesttempdir.h"
#include "common/ktestvideoclip.h"
#include "platform/video/viddecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

namespace
{

/// The centre pixel of the due picture as 0xRRGGBB.
uint32_t CentrePixel(const vid::Decoder& decoder)
{
    // The buffer is packed, with a new row every width * PixelBytes bytes; for the 64x48 clips the
    // centre is pixel 24 * 64 + 32 = 1568.
    const vid::ClipInfo& info = decoder.GetInfo();
    std::vector<uint8_t> pixels(size_t(info.width * info.height * vid::PixelBytes));
    if (!decoder.CopyPicture(pixels.data(), info.width * vid::PixelBytes)) {
        return 0xdeadbeef;
    }
    const uint8_t* p = &pixels[size_t(((info.height / 2) * info.width + info.width / 2) * vid::PixelBytes)];
    // The bytes come blue first, so byte 2 becomes the top byte of the result.
    return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

/// True when every channel lies within the lossy coding's reach.
bool Near(uint32_t a, uint32_t b)
{
    // Shifts 0, 8 and 16 visit the low three bytes, and each channel may differ by up to 48.
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 48) {
            return false;
        }
    }
    return true;
}

class VidDecoderTest : public ::testing::TestWithParam<const char*>
{
protected:
    // Each call writes a new 64x48 clip named after the container extension under test, with a
    // tone unless withAudio is false.
    std::string Clip(int pictures, bool withAudio = true)
    {
        const std::string path = dir / (std::string("clip") + GetParam());
        EXPECT_TRUE(kTestVideoClip::Write(path, pictures, 64, 48, withAudio));
        return path;
    }

    // It is declared before decoder, so it is destroyed after the decoder.
    kTestTempDir dir;
    vid::Decoder decoder;
    std::string error;
};

} // namespace

TEST_P(VidDecoderTest, PicturesComeInOrderAtTheirTimes)
{
    ASSERT_TRUE(decoder.Open(Clip(10).c_str(), true, error)) << error;
    const vid::ClipInfo& info = decoder.GetInfo();
    EXPECT_EQ(64, info.width);
    EXPECT_EQ(48, info.height);
    EXPECT_NEAR(0.04, info.frameTime, 1e-9);
    EXPECT_TRUE(info.hasAudio);
    for (int i = 0; i < 10; i++) {
        // Pictures are 0.04 s apart, so picture i is due at 0.04 * i.
        const double t = 0.04 * i;
        EXPECT_TRUE(decoder.Advance(t)) << "picture " << i;
        EXPECT_NEAR(t, decoder.GetPictureTime(), 1e-6);
        EXPECT_TRUE(Near(kTestVideoClip::ClipColor(i), CentrePixel(decoder)))
            << "picture " << i << std::hex << " got " << CentrePixel(decoder);
        // Halfway to the next picture the same one is due.
        EXPECT_FALSE(decoder.Advance(t + 0.02));
        EXPECT_FALSE(decoder.PicturesEnded(t + 0.02));
    }
    EXPECT_FALSE(decoder.PicturesEnded(0.39));
    // The last picture starts at 0.36 and lasts one frame time, so the pictures end at exactly
    // 0.40.
    EXPECT_TRUE(decoder.PicturesEnded(0.40));
    EXPECT_TRUE(decoder.GetError().empty()) << decoder.GetError();
}

TEST_P(VidDecoderTest, ALateClockSkipsToTheDuePicture)
{
    ASSERT_TRUE(decoder.Open(Clip(10, false).c_str(), true, error)) << error;
    // Nothing is current until the first Advance.
    EXPECT_FALSE(decoder.HasPicture());
    // 0.25 / 0.04 = 6.25, so the decoder skips straight to picture 6 at 0.24 without the earlier
    // pictures being asked for.
    EXPECT_TRUE(decoder.Advance(0.25));
    EXPECT_NEAR(0.24, decoder.GetPictureTime(), 1e-6);
    EXPECT_TRUE(Near(kTestVideoClip::ClipColor(6), CentrePixel(decoder)));
    // Far past the end, the last picture (9, at 0.36) stays current.
    EXPECT_TRUE(decoder.Advance(5.0));
    EXPECT_NEAR(0.36, decoder.GetPictureTime(), 1e-6);
    EXPECT_TRUE(decoder.PicturesEnded(5.0));
}

TEST_P(VidDecoderTest, SoundComesOutAsTheToneThatWentIn)
{
    ASSERT_TRUE(decoder.Open(Clip(10).c_str(), true, error)) << error;
    std::vector<int16_t> sound;
    // This holds 1000 frames of interleaved samples; ReadAudio counts in frames, not in single
    // samples.
    std::vector<int16_t> chunk(1000 * vid::AudioChannels);
    while (!decoder.AudioEnded()) {
        const int got = decoder.ReadAudio(chunk.data(), 1000);
        sound.insert(sound.end(), chunk.begin(), chunk.begin() + got * vid::AudioChannels);
        // A short read means the track ran out, whether or not AudioEnded has turned true yet.
        if (got < 1000) {
            break;
        }
    }
    EXPECT_TRUE(decoder.AudioEnded());
    EXPECT_EQ(0, decoder.ReadAudio(chunk.data(), 1000));
    // 0.4 s went in; the codec rounds up to whole frames of 1152 samples.
    const int frames = int(sound.size() / vid::AudioChannels);
    // 17640 is 0.4 s at 44100 frames per second.
    EXPECT_GE(frames, 17640);
    EXPECT_LE(frames, 17640 + 3 * 1152);
    double sum = 0.0;
    // This middle stretch keeps clear of both ends of the tone; indices 2*i and 2*i+1 assume two
    // channels.
    for (int i = 4000; i < 14000; i++) {
        sum += double(sound[size_t(2 * i)]) * sound[size_t(2 * i)];
        // Joint stereo coding may set the channels one step apart.
        EXPECT_NEAR(sound[size_t(2 * i)], sound[size_t(2 * i + 1)], 64);
    }
    // A sine of amplitude 16384 has an RMS of 16384 / sqrt(2), about 11585.
    EXPECT_NEAR(16384.0 / std::sqrt(2.0), std::sqrt(sum / 10000.0), 800.0);
}

TEST_P(VidDecoderTest, SoundLeftOutOrMissingReadsAsEnded)
{
    ASSERT_TRUE(decoder.Open(Clip(3).c_str(), false, error)) << error;
    EXPECT_FALSE(decoder.GetInfo().hasAudio);
    int16_t samples[64];
    EXPECT_EQ(0, decoder.ReadAudio(samples, 32));
    EXPECT_TRUE(decoder.AudioEnded());

    // Open is called again on the same decoder, so a reopen must drop the earlier clip's state.
    ASSERT_TRUE(decoder.Open(Clip(3, false).c_str(), true, error)) << error;
    EXPECT_FALSE(decoder.GetInfo().hasAudio);
    EXPECT_TRUE(decoder.AudioEnded());
}

TEST_P(VidDecoderTest, ATruncatedClipEndsWhereItsDataEnds)
{
    // With sound the data outweighs the headers, so the cut lands in it.
    const std::string path = Clip(25);
    // Halving the file leaves only some of the 25 pictures readable.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    ASSERT_TRUE(decoder.Open(path.c_str(), true, error)) << error;
    std::set<double> seen;
    double t = 0.0;
    // The loop steps one frame time at a time; the 2.0 s cap only guards against a decoder that
    // never reports the end.
    for (; t < 2.0 && !decoder.PicturesEnded(t); t += 0.04) {
        decoder.Advance(t);
        if (decoder.HasPicture()) {
            seen.insert(decoder.GetPictureTime());
        }
    }
    // This checks that the loop stopped because the pictures ended, not because it hit the cap.
    EXPECT_TRUE(decoder.PicturesEnded(t));
    EXPECT_GT(seen.size(), 0u);
    EXPECT_LT(seen.size(), 25u);
}

// Every parameterised case runs twice, once with an .avi clip and once with an .mpg clip.
INSTANTIATE_TEST_SUITE_P(Containers, VidDecoderTest, ::testing::Values(".avi", ".mpg"));

TEST(VidDecoderErrors, FilesThatAreNoClipsDoNotOpen)
{
    kTestTempDir dir;
    dir.Write("empty.avi", "");
    // One file holds a single byte repeated, and the other is text that begins with RIFF; neither
    // holds a clip.
    dir.Write("noise.avi", std::string(4096, '\x5a'));
    dir.Write("text.mpg", "RIFF this is not a clip at all");
    const char* const names[] = { "missing.avi", "empty.avi", "noise.avi", "text.mpg" };
    for (const char* name : names) {
        vid::Decoder decoder;
        std::string error;
        EXPECT_FALSE(decoder.Open((dir / name).c_str(), true, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
        // A failed Open leaves the decoder closed: Advance yields nothing, and the pictures count
        // as ended from time zero.
        EXPECT_FALSE(decoder.IsOpen()) << name;
        EXPECT_FALSE(decoder.Advance(1.0)) << name;
        EXPECT_TRUE(decoder.PicturesEnded(0.0)) << name;
    }
}
