/*
 * Checks the clip writer in three ways. The same input written twice, in either container, gives
 * byte-identical files. Bad sizes, paths and extensions are refused at Open with an error, and
 * later writes also fail. A clip opened with default settings refuses sound but still closes.
 */
#include "common/ktesttempdir.h"
#include "common/ktestvideoclip.h"
#include "platform/video/videncoder.h"

#include <gtest/gtest.h>

TEST(VidEncoder, TheSameInputMakesTheSameFile)
{
    kTestTempDir dir;
    for (const char* ext : { ".avi", ".mpg" }) {
        // Both files get the same five pictures, so their bytes must depend on that input alone.
        ASSERT_TRUE(kTestVideoClip::Write(dir / (std::string("a") + ext), 5));
        ASSERT_TRUE(kTestVideoClip::Write(dir / (std::string("b") + ext), 5));
        const std::string a = dir.Read(std::string("a") + ext);
        // The size floor makes sure the comparison is not between two nearly empty files.
        EXPECT_GT(a.size(), 1000u) << ext;
        EXPECT_EQ(a, dir.Read(std::string("b") + ext)) << ext;
    }
}

TEST(VidEncoder, RefusesWhatItCannotWrite)
{
    kTestTempDir dir;
    struct Case
    {
        std::string path;
        int width;
        int height;
    };
    // Each row fails for a single reason: an odd width, a zero width, an audio-only extension, an
    // unknown extension, or a folder that does not exist.
    const Case cases[] = {
        { dir / "odd.avi", 63, 48 },
        { dir / "zero.avi", 0, 48 },
        { dir / "clip.wav", 64, 48 },
        { dir / "clip.nosuchcontainer", 64, 48 },
        { dir / "no/such/folder/clip.avi", 64, 48 },
    };
    for (const Case& c : cases) {
        vid::EncoderSettings settings;
        settings.width = c.width;
        settings.height = c.height;
        vid::Encoder encoder;
        std::string error;
        EXPECT_FALSE(encoder.Open(c.path.c_str(), settings, error)) << c.path;
        EXPECT_FALSE(error.empty()) << c.path;
        EXPECT_FALSE(encoder.IsOpen()) << c.path;
        const uint8_t pixel[4] = {};
        // A single 4-byte pixel with a stride of 4; writing to an encoder whose Open failed must
        // return false.
        EXPECT_FALSE(encoder.WritePicture(pixel, 4, error)) << c.path;
    }
}

TEST(VidEncoder, SoundNeedsAClipWithASoundTrack)
{
    kTestTempDir dir;
    vid::EncoderSettings settings;
    vid::Encoder encoder;
    std::string error;
    ASSERT_TRUE(encoder.Open((dir / "silent.avi").c_str(), settings, error)) << error;
    const int16_t samples[4] = {};
    // Default settings give a clip without a sound track, so WriteAudio is refused, and Close
    // still succeeds afterwards.
    EXPECT_FALSE(encoder.WriteAudio(samples, 2, error));
    EXPECT_TRUE(encoder.Close(error)) << error;
}
