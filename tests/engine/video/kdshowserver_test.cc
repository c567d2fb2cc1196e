/*
 * Exercises kDShowServer through the shared kVideoFixture: where the video rectangle is placed,
 * frame-by-frame playback with dialog box mode and cursor hiding, skip keys, assigns and long
 * paths, fatal errors on unplayable files, sound through a loopback device, and the pixels drawn
 * on a real device. Every test drives the server with Frame(), which advances the clock locked at
 * 0.04 s, triggers the video server and then flushes input, so frame counts are exact numbers. The
 * fixture opens a display and the video server before a test runs, so PlayFile can be called at
 * once. Clips are generated into the test's temporary folder by kTestVideoClip.
 */
#include "videotestkit.h"
#include "audio3/kaudio3classes.h"
#include "audio3/kaudioserver3.h"
#include "common/ktestbackbuffer.h"
#include "common/ktestcall.h"
#include "common/ktestvideoclip.h"
#include "kernel/kfileserver2.h"
#include "platform/sound/snddevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace
{

// Video tests on a 640 by 480 Null-device display, with clips written on demand.
class kDShowServerTest : public kVideoFixture
{
protected:
    void SetUp() override
    {
        kVideoFixture::SetUp();
        // MakeDisplay also opens the video server, so each test starts with an open server and a
        // 640 by 480 client area for ComputeVideoRect to centre into.
        MakeDisplay(640, 480);
    }

    /// A clip of the test's folder, written on first use.
    std::string Clip(const char* name, int pictures = 10, int width = 64, int height = 48)
    {
        const std::string path = dir / name;
        // The existence check means a later call with the same name returns the first file,
        // whatever pictures or size it asks for.
        if (!std::filesystem::exists(path)) {
            // EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in
            // functions that return void.
            EXPECT_TRUE(kTestVideoClip::Write(path, pictures, width, height));
        }
        return path;
    }
};

// One input to ComputeVideoRect and the rectangle it must give, as left, top, right, bottom.
struct RectCase
{
    int clientWidth;
    int clientHeight;
    int videoWidth;
    int videoHeight;
    bool scaling;
    kDShowServer::Rect expected;
};

} // namespace

TEST(kDShowServerRect, OwnSizeCentredOrTheWholeClientArea)
{
    // Unscaled, the video is centred by halving the leftover space: 640 - 320 = 320, so left 160
    // and right 160 + 320 = 480; with 641 the leftover 321 halves down to 160, so the odd pixel
    // goes right and bottom; an 800 wide video gives (640 - 800) / 2 = -80. Scaled, it is always
    // the whole client area.
    const RectCase cases[] = {
        { 640, 480, 320, 240, false, { 160, 120, 480, 360 } },
        { 640, 480, 320, 240, true, { 0, 0, 640, 480 } },
        { 1024, 768, 800, 600, false, { 112, 84, 912, 684 } },
        { 641, 481, 320, 240, false, { 160, 120, 480, 360 } },
        { 800, 600, 800, 600, false, { 0, 0, 800, 600 } },
        // A video larger than the window is centred all the same.
        { 640, 480, 800, 600, false, { -80, -60, 720, 540 } },
    };
    for (const RectCase& c : cases) {
        const kDShowServer::Rect r =
            kDShowServer::ComputeVideoRect(c.clientWidth, c.clientHeight, c.videoWidth, c.videoHeight, c.scaling);
        // The loop has no index, so the message prints client width, video width and scaling to
        // show which case failed.
        EXPECT_EQ(c.expected.left, r.left) << c.clientWidth << " " << c.videoWidth << " " << c.scaling;
        EXPECT_EQ(c.expected.top, r.top) << c.clientWidth << " " << c.videoWidth << " " << c.scaling;
        EXPECT_EQ(c.expected.right, r.right) << c.clientWidth << " " << c.videoWidth << " " << c.scaling;
        EXPECT_EQ(c.expected.bottom, r.bottom) << c.clientWidth << " " << c.videoWidth << " " << c.scaling;
    }
}

TEST_F(kDShowServerTest, PlayFilePlacesTheVideoInTheWindow)
{
    // The same 320 by 240 in 640 by 480 case as the table, checked on the rectangle a live
    // PlayFile computes.
    const std::string clip = Clip("quarter.avi", 2, 320, 240);
    ASSERT_TRUE(video->PlayFile(clip.c_str()));
    EXPECT_EQ(160, video->GetVideoRect().left);
    EXPECT_EQ(120, video->GetVideoRect().top);
    EXPECT_EQ(480, video->GetVideoRect().right);
    EXPECT_EQ(360, video->GetVideoRect().bottom);
    video->SetEnableScaling(true);
    // Playing the clip again after scaling is turned on gives the whole client area.
    ASSERT_TRUE(video->PlayFile(clip.c_str()));
    EXPECT_EQ(0, video->GetVideoRect().left);
    EXPECT_EQ(640, video->GetVideoRect().right);
    EXPECT_EQ(480, video->GetVideoRect().bottom);
}

TEST_F(kDShowServerTest, AClipPlaysToItsEndInDialogBoxMode)
{
    // A Custom cursor is set first, so the test can tell that playback hides it and that the end
    // restores this value rather than a default.
    gfx->SetCursorVisibility(kGfxServer2::Custom);
    ASSERT_TRUE(video->PlayFile(Clip("ten.avi").c_str()));
    EXPECT_TRUE(video->IsPlaying());
    EXPECT_TRUE(gfx->InDialogBoxMode());
    EXPECT_EQ(kGfxServer2::None, gfx->GetCursorVisibility());
    // Ten pictures of 0.04 s, one per frame; the frame after the last ends it.
    EXPECT_EQ(11, PlayToEnd());
    // The ending frame both stops playback and leaves dialog box mode.
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_FALSE(gfx->InDialogBoxMode());
    EXPECT_EQ(kGfxServer2::Custom, gfx->GetCursorVisibility());
    // A clip that decodes completely must not cause a log line about damaged data.
    EXPECT_FALSE(kernel.log.Contains("damaged"));
    // Idle triggers do nothing.
    Frame();
    EXPECT_FALSE(video->IsPlaying());
}

TEST_F(kDShowServerTest, SkipKeysCountFromTheSecondFrame)
{
    const std::string clip = Clip("ten.avi");
    for (int key : { kDShowServer::EscapeKey, kDShowServer::SpaceKey }) {
        // Each round plays the clip anew, because the previous round's second key stopped it.
        ASSERT_TRUE(video->PlayFile(clip.c_str()));
        PressKey(key);
        // Frame flushes input after the trigger, so the key pressed before the first frame is
        // dropped without effect.
        Frame();
        EXPECT_TRUE(video->IsPlaying()) << key;
        // A second press, seen by the second frame, stops playback and ends dialog box mode.
        PressKey(key);
        Frame();
        EXPECT_FALSE(video->IsPlaying()) << key;
        EXPECT_FALSE(gfx->InDialogBoxMode()) << key;
    }
    // Other keys do not skip.
    ASSERT_TRUE(video->PlayFile(clip.c_str()));
    // One frame first so the next press lands where a skip key would count.
    Frame();
    // Key code 6 is neither EscapeKey nor SpaceKey.
    PressKey(6);
    Frame();
    EXPECT_TRUE(video->IsPlaying());
}

TEST_F(kDShowServerTest, FileNamesWithAssignsAndLongPathsPlay)
{
    std::string deep = dir.Path();
    // Appends folder names until the path is at least 700 characters long.
    while (deep.size() < 700) {
        deep += "/a_rather_long_folder_name";
    }
    std::filesystem::create_directories(deep);
    ASSERT_TRUE(kTestVideoClip::Write(deep + "/clip.mpg", 3));
    // The assign "video" maps to the deep folder, so PlayFile has to expand "video:clip.mpg" to
    // the long path.
    kFileServer2::Instance()->SetAssign("video", deep.c_str());
    ASSERT_TRUE(video->PlayFile("video:clip.mpg"));
    // Three pictures plus the frame after the last gives 4, as 10 gave 11 before.
    EXPECT_EQ(4, PlayToEnd());
}

TEST_F(kDShowServerTest, AFileThatCannotPlayIsFatalAndNamed)
{
    // 5000 bytes that are no video, beside an empty file and one that does not exist.
    dir.Write("noise.avi", std::string(5000, '\x33'));
    dir.Write("empty.mpg", "");
    for (const char* name : { "missing.avi", "noise.avi", "empty.mpg" }) {
        SCOPED_TRACE(name);
        const std::string message = std::string("kDShowServer::PlayFile\\(\\): could not render file '.*/") + name + "'";
        EXPECT_DEATH(video->PlayFile((dir / name).c_str()), message);
        // The script command ends the same way.
        EXPECT_DEATH(kTestCall(video, "playfile").S((dir / name).c_str()).Run(), message);
    }
}

TEST_F(kDShowServerTest, ATruncatedClipEndsWhereItsDataEnds)
{
    const std::string clip = Clip("cut.avi", 25);
    // Cuts the file to half its size, through the middle of the 25 pictures.
    std::filesystem::resize_file(clip, std::filesystem::file_size(clip) / 2);
    ASSERT_TRUE(video->PlayFile(clip.c_str()));
    const int frames = PlayToEnd();
    EXPECT_FALSE(video->IsPlaying());
    // More than one frame and fewer than 26 (25 pictures plus the ending frame): playback ran,
    // then stopped early.
    EXPECT_GT(frames, 1);
    EXPECT_LT(frames, 26);
    EXPECT_FALSE(gfx->InDialogBoxMode());
}

TEST_F(kDShowServerTest, PlayFileAndCloseStopWhatPlays)
{
    const std::string clip = Clip("ten.avi");
    ASSERT_TRUE(video->PlayFile(clip.c_str()));
    // Two frames move into the clip before it is played again.
    Frame();
    Frame();
    // The new clip starts from its beginning.
    ASSERT_TRUE(video->PlayFile(clip.c_str()));
    EXPECT_TRUE(gfx->InDialogBoxMode());
    // 11 frames, the full count, shows the second PlayFile restarted from the first picture.
    EXPECT_EQ(11, PlayToEnd());

    ASSERT_TRUE(video->PlayFile(clip.c_str()));
    // Close while playing also stops playback and leaves dialog box mode.
    video->Close();
    EXPECT_FALSE(video->IsOpen());
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_FALSE(gfx->InDialogBoxMode());
}

TEST_F(kDShowServerTest, ScriptCommandsReachTheServer)
{
    {
        // The argument is put on the call's input before Run, here without S().
        kTestCall set(video, "setenablescaling");
        set->In()->SetB(true);
        set.Run();
    }
    // Reads back the scaling just set through the script interface.
    EXPECT_TRUE(kTestCall(video, "getenablescaling").Run()->Out()->GetB());
    // True because the fixture opened the server.
    EXPECT_TRUE(kTestCall(video, "isopen").Run()->Out()->GetB());
    const std::string clip = Clip("ten.avi");
    EXPECT_TRUE(kTestCall(video, "playfile").S(clip.c_str()).Run()->Out()->GetB());
    EXPECT_TRUE(kTestCall(video, "isplaying").Run()->Out()->GetB());
    kTestCall(video, "stop").Run();
    EXPECT_FALSE(kTestCall(video, "isplaying").Run()->Out()->GetB());
    kTestCall(video, "close").Run();
    EXPECT_FALSE(video->IsOpen());
    // The script open succeeds after the script close.
    EXPECT_TRUE(kTestCall(video, "open").Run()->Out()->GetB());
}

//------------------------------------------------------------------------------
namespace
{

/// Root mean square of the left channel.
double Rms(const std::vector<float>& stereo)
{
    double sum = 0.0;
    // Steps by two to read only the left samples of interleaved stereo.
    for (size_t i = 0; i < stereo.size(); i += 2) {
        sum += double(stereo[i]) * stereo[i];
    }
    // Divides by the number of sample frames, size / 2; an empty vector yields 0 rather than a
    // division by zero.
    return stereo.empty() ? 0.0 : std::sqrt(sum / double(stereo.size() / 2));
}

using kDShowServerSoundTest = kDShowServerTest;

} // namespace

TEST_F(kDShowServerSoundTest, TheSoundPlaysOutBeforeTheVideoEnds)
{
    // Installed before PlayFile, so the device the server opens for this clip is the loopback one.
    UseLoopbackSound();
    ASSERT_TRUE(video->PlayFile(Clip("ten.avi").c_str()));
    const int frames = PlayMixing();
    // Non-null shows the server opened a sound device through the factory.
    ASSERT_TRUE(loopback);
    // The coded sound runs a little past the pictures, to whole codec frames.
    EXPECT_GE(frames, 11);
    EXPECT_LE(frames, 14);
    // Sample frames 4000 to 14000, a steady stretch well inside the 11 × 1764 = 19404 mixed;
    // indices are doubled for interleaved stereo. A sine of amplitude 0.5 has an RMS of 0.5 / √2 ≈
    // 0.354.
    const std::vector<float> middle(mixed.begin() + 2 * 4000, mixed.begin() + 2 * 14000);
    EXPECT_NEAR(0.5 / std::sqrt(2.0), Rms(middle), 0.05);
}

TEST_F(kDShowServerSoundTest, TheMusicVolumeAppliesToTheVideo)
{
    kAddModules(kernel.Get(), kAudio3Classes);
    // Owned, so TearDown releases it.
    kAudioServer3* audio = static_cast<kAudioServer3*>(kernel->New("kaudioserver3", "/sys/servers/audio"));
    owned.push_back(audio);
    // Music silent and Effect at full volume: silence in the mix shows the video follows the Music
    // volume.
    audio->SetMasterVolume(kAudioServer3::Music, 0.0f);
    audio->SetMasterVolume(kAudioServer3::Effect, 1.0f);
    UseLoopbackSound();
    ASSERT_TRUE(video->PlayFile(Clip("ten.avi").c_str()));
    PlayMixing();
    ASSERT_TRUE(loopback);
    // Below 1e-4 over the whole mix, not only its middle.
    EXPECT_LT(Rms(mixed), 1e-4);
}

TEST_F(kDShowServerSoundTest, AStalledOutputDoesNotHoldTheVideo)
{
    UseLoopbackSound();
    // PlayToEnd never renders the loopback device, so no sound is ever consumed.
    ASSERT_TRUE(video->PlayFile(Clip("ten.avi").c_str()));
    // Nothing mixes: the sound never plays on.
    const int frames = PlayToEnd();
    EXPECT_FALSE(video->IsPlaying());
    // The video still ends within 30 frames instead of waiting for the sound.
    EXPECT_LE(frames, 30);
}

TEST_F(kDShowServerSoundTest, WithoutASoundDeviceVideosPlaySilent)
{
    // The fixture's default factory reports no device, yet the clip plays its full 11 frames.
    ASSERT_TRUE(video->PlayFile(Clip("ten.avi").c_str()));
    EXPECT_EQ(11, PlayToEnd());
    EXPECT_TRUE(kernel.log.Contains("videos play silent"));
    EXPECT_FALSE(kernel.log.Contains("damaged"));
}

//------------------------------------------------------------------------------
namespace
{

/// Every channel of two 0xRRGGBB colours within what lossy coding changes.
bool NearColor(uint32_t expected, uint32_t pixel)
{
    // Compares the blue, green and red bytes (shifts 0, 8, 16); e.g. 0x808080 against 0x8F7050
    // differs by 48 in blue and passes, while 49 would fail.
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(int((expected >> shift) & 0xff) - int((pixel >> shift) & 0xff)) > 48) {
            return false;
        }
    }
    return true;
}

// Pixel tests on a 64 by 64 OpenGL display with a three-picture 32 by 24 clip.
class kDShowServerPixelTest : public kVideoFixture
{
protected:
    void SetUp() override
    {
        kVideoFixture::SetUp();
        // gl is true, so MakeDisplay installs no Null driver and pixels can be read back.
        MakeDisplay(64, 64, true);
        ASSERT_TRUE(kTestVideoClip::Write(dir / "clip.avi", 3, 32, 24));
    }

    uint32_t Pixel(int x, int y)
    {
        // Masks off the top byte, so the value compares as 0xRRGGBB.
        return kTestReadBackPixel(gfx->GetD3D9Device(), x, y) & 0xffffff;
    }
};

} // namespace

TEST_F(kDShowServerPixelTest, TheDuePictureCoversTheVideoRectangle)
{
    // 32 x 24 centred in 64 x 64: columns 16 to 47, rows 20 to 43; the
    // picture's top quarter is noise, its rest the picture's colour.
    ASSERT_TRUE(video->PlayFile((dir / "clip.avi").c_str()));
    Frame();
    // The three points lie in the lower three quarters of the 24 rows (rows 26 to 43), below the
    // noise band at rows 20 to 25.
    EXPECT_TRUE(NearColor(kTestVideoClip::ClipColor(0), Pixel(32, 36))) << std::hex << Pixel(32, 36);
    EXPECT_TRUE(NearColor(kTestVideoClip::ClipColor(0), Pixel(16, 42))) << std::hex << Pixel(16, 42);
    EXPECT_TRUE(NearColor(kTestVideoClip::ClipColor(0), Pixel(47, 43))) << std::hex << Pixel(47, 43);
    // One column or row past each edge, and a far corner, stay black.
    EXPECT_EQ(0u, Pixel(15, 36));
    EXPECT_EQ(0u, Pixel(48, 36));
    EXPECT_EQ(0u, Pixel(32, 44));
    EXPECT_EQ(0u, Pixel(2, 2));
    // The second frame shows the second picture.
    Frame();
    EXPECT_TRUE(NearColor(kTestVideoClip::ClipColor(1), Pixel(32, 36))) << std::hex << Pixel(32, 36);

    video->SetEnableScaling(true);
    ASSERT_TRUE(video->PlayFile((dir / "clip.avi").c_str()));
    Frame();
    // Scaled to 64 by 64, the points lie below the top quarter (rows 0 to 15), so they show the
    // picture's colour.
    EXPECT_TRUE(NearColor(kTestVideoClip::ClipColor(0), Pixel(1, 62))) << std::hex << Pixel(1, 62);
    EXPECT_TRUE(NearColor(kTestVideoClip::ClipColor(0), Pixel(62, 40))) << std::hex << Pixel(62, 40);
}

TEST_F(kDShowServerPixelTest, TheVideoLeavesTheDeviceStatesAsItFoundThem)
{
    gfx::Device* device = gfx->GetD3D9Device();
    // Non-default states set before playback, to be read back unchanged afterwards.
    device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_CW);
    device->SetRenderState(gfx::RS_ZENABLE, 1);
    device->SetSamplerState(0, gfx::SAMP_MINFILTER, gfx::TEXF_POINT);
    ASSERT_TRUE(video->PlayFile((dir / "clip.avi").c_str()));
    Frame();
    uint32_t value = 0;
    device->GetRenderState(gfx::RS_CULLMODE, value);
    EXPECT_EQ(uint32_t(gfx::CULL_CW), value);
    device->GetRenderState(gfx::RS_ZENABLE, value);
    EXPECT_EQ(1u, value);
    device->GetSamplerState(0, gfx::SAMP_MINFILTER, value);
    EXPECT_EQ(uint32_t(gfx::TEXF_POINT), value);
    gfx::BaseTexture* texture = nullptr;
    // After the frame nothing is left bound to texture stage 0.
    device->GetTexture(0, &texture);
    EXPECT_EQ(nullptr, texture);
}
