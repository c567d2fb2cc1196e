/*
 * Checks that each generated intro clip exists, decodes at its listed size with an audio track,
 * plays through the video player to its end with audible mixed sound and no "damaged" log entry,
 * and that the clips together stay under 4 MiB. The parameterized fixture runs once per
 * IntroVideos entry. In each run the decoder is opened and closed on its own before the fixture's
 * display and loopback sound are set up for playback.
 */
#include "engine/video/videotestkit.h"
#include "kernel/kfileserver2.h"
#include "platform/video/viddecoder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// Clips are read from the source tree's export directory, so the build must have written them
// before the tests run.
const std::string VideoDir = std::string(KESTREL_SOURCE_DIR) + "/export/video";

struct IntroVideo
{
    const char* name;
    int width;
    int height;
    double seconds;
    // Passed to SetEnableScaling before playback, so the 800x600 clip is played with scaling on
    // the 1024x768 display.
    bool scaled;
};

/// The clips the game plays at start, as the generator writes them.
const IntroVideo IntroVideos[] = {
    { "Veri_Vorspann2005.avi", 640, 480, 3.0, false },
    { "tamberworks.avi", 640, 480, 3.0, false },
    { "VozirAvodor800x600.mpg", 800, 600, 4.0, true },
};

// Lets gtest print a failing parameter as its file name instead of raw bytes.
void PrintTo(const IntroVideo& clip, std::ostream* os)
{
    *os << clip.name;
}

class kIntroVideoTest : public kVideoFixture, public ::testing::WithParamInterface<IntroVideo>
{
};

} // namespace

TEST_P(kIntroVideoTest, PlaysToItsEndWithItsSound)
{
    const IntroVideo& clip = GetParam();
    const std::string path = VideoDir + "/" + clip.name;
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: the build draws it (tools/mkvideo)";
    vid::Decoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.Open(path.c_str(), true, error)) << error;
    EXPECT_EQ(clip.width, decoder.GetInfo().width);
    EXPECT_EQ(clip.height, decoder.GetInfo().height);
    EXPECT_TRUE(decoder.GetInfo().hasAudio);
    decoder.Close();

    // Playback needs a display and a sound sink, so these come after the decoder check.
    MakeDisplay(1024, 768, true);
    UseLoopbackSound();
    // Binds the "video:" prefix to VideoDir, so "video:tamberworks.avi" resolves to the file the
    // decoder opened above.
    kFileServer2::Instance()->SetAssign("video", VideoDir.c_str());
    video->SetEnableScaling(clip.scaled);
    ASSERT_TRUE(video->PlayFile((std::string("video:") + clip.name).c_str()));
    const int frames = PlayMixing();
    EXPECT_FALSE(video->IsPlaying());
    // At 25 pictures per second a 3.0 s clip gives 75, so the mixed frame count must lie in
    // 75..79. The four spare frames allow for start and end slack.
    const int pictures = int(clip.seconds * 25.0);
    EXPECT_GE(frames, pictures);
    EXPECT_LE(frames, pictures + 4);
    EXPECT_FALSE(kernel.log.Contains("damaged")) << kernel.log.GetText();
    float loudest = 0.0f;
    // Any sample above 0.05 in absolute value shows that the clip's sound reached the mixer.
    for (float v : mixed) {
        loudest = std::max(loudest, std::abs(v));
    }
    EXPECT_GT(loudest, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Generated, kIntroVideoTest, ::testing::ValuesIn(IntroVideos),
                         [](const ::testing::TestParamInfo<IntroVideo>& info) {
                             // Test names are the file name up to its first dot, e.g.
                             // "tamberworks", since gtest names may not contain dots.
                             return std::string(info.param.name).substr(0, std::string(info.param.name).find('.'));
                         });

TEST(kIntroVideos, StaySmall)
{
    std::uintmax_t total = 0;
    for (const IntroVideo& clip : IntroVideos) {
        std::error_code ec;
        // The error_code overload keeps a missing file from throwing here.
        total += std::filesystem::file_size(VideoDir + "/" + clip.name, ec);
    }
    EXPECT_GT(total, 0u);
    // The limit is 4 * 1024 * 1024 = 4194304 bytes.
    EXPECT_LT(total, 4u * 1024u * 1024u);
}
