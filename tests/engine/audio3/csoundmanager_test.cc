/*
 * Tests, on the loopback server fixture, how sounds are made from files. An Ogg file played whole
 * must match a one-piece reference decode, and a tiny wav must be followed by silence. Bad
 * contents, unknown extensions and a stereo file asked for 3D must end the process with the
 * engine's fatal message. Each test writes its file into the temporary folder, loads it with
 * NewSound, starts it inside a scene and checks the mixed output.
 */
#include "audiotestkit.h"
#include "audio3/kdsound3.h"
#include "audio3/kdsoundresource.h"
#include "audio3/kdsoundserver3.h"
#include "audio3/ksound3.h"
#include "platform/sound/snddevice.h"
#include "resource/kresourceserver.h"

#include <gtest/gtest.h>

using namespace audiotest;

namespace
{

class CSoundManagerTest : public kAudioServerFixture
{
};

} // namespace

TEST_F(CSoundManagerTest, StaticOggIsDecodedWhole)
{
    // Rate + 77 gives 44177 stereo frames of a 500 Hz sine at 0.4, which is not a whole number of
    // 441-frame steps.
    const std::string file = this->Put("hit.ogg", EncodeOgg(SineFrames(Rate + 77, 2, Rate, 500.0, 0.4), 2, Rate));
    int channels = 0;
    int rate = 0;
    const std::vector<short> expected = ReferenceDecode(this->dir / "hit.ogg", channels, rate);
    kSound3* s = this->NewSound(file, true);
    this->Start(s);
    // 110 steps are 48510 frames, past the 44177 of the file, so the tail after the decoded
    // samples must be silent.
    ExpectPlayed(this->Run(110), expected, 110 * StepFrames);
    s->Release();
}

TEST_F(CSoundManagerTest, TinyStaticSoundGetsPaddedWithSilence)
{
    // 100 bytes: 25 stereo frames, then silence up to 150 bytes.
    const std::vector<short> samples = Pattern(25, 2);
    kSound3* s = this->NewSound(this->Put("tiny.wav", Wav(2, Rate, 16, Samples16(samples))), true);
    kDSoundResource* rsrc = static_cast<kDSoundResource*>(
        this->rs->FindResource("snd:tiny.wav", kResource::SoundResource));
    ASSERT_TRUE(rsrc);
    this->Start(s);
    // One step of 441 frames covers the 25 frames and the padding after them.
    ExpectPlayed(this->Run(1), samples, StepFrames);
    s->Release();
}

TEST_F(CSoundManagerTest, BadSoundFilesAreFatal)
{
    // The "threadsafe" style runs each death test in a freshly started copy of the test binary
    // rather than in a fork of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(this->NewSound(this->Put("a.mp3", "x"), true), "Audio file format not supported: snd:a.mp3");
    EXPECT_DEATH(this->NewSound(this->Put("noext", "x"), true), "Audio file format not supported: snd:noext");
    // A stereo sound cannot be placed in 3D.
    EXPECT_DEATH(this->NewSound(this->StereoWav("s.wav", 100), false),
                 "Creating static sound 'snd:s.wav' failed!");
    EXPECT_DEATH(this->NewSound(this->Put("x.ogg", "not ogg"), true, true),
                 "Creating streaming sound 'snd:x.ogg' failed!");
    // EXPECT_DEATH matches a regular expression, so the parentheses are escaped.
    EXPECT_DEATH(this->NewSound(this->Put("x.wav", "not wav"), true), "not a wav file \\(snd:x.wav\\)");
}
