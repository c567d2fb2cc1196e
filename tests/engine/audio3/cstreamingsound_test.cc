/*
 * Tests looping and streamed playback on the loopback server. A short looping file, played both
 * static and streamed, must repeat back to back. A streamed wav and a streamed Ogg must play in
 * order to their end and then free their voice. Starting a second instance of a streamed file
 * restarts the stream it shares with the first. Output is collected from Run and compared sample
 * by sample with ExpectPlayed.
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

class CStreamingSoundTest : public kAudioServerFixture
{
};

} // namespace

TEST_F(CStreamingSoundTest, LoopingSoundsRepeatWithoutAGap)
{
    const std::vector<short> samples = Pattern(1000, 2);
    // The same checks run for a static and for a streamed sound, and different file names give
    // each its own resource.
    for (bool streaming : { false, true }) {
        kSound3* s = this->NewSound(this->StereoWav(streaming ? "ls.wav" : "l.wav", 1000), true, streaming, true);
        this->Start(s);
        const std::vector<float> out = this->Run(60);
        // A file shorter than the stream's ring repeats within the first fill.
        for (int lap = 0; lap < 26; lap++) {
            const std::vector<float> part(out.begin() + 2000 * lap, out.begin() + 2000 * (lap + 1));
            ExpectPlayed(part, samples, 0);
        }
        EXPECT_TRUE(s->IsPlaying()) << streaming;
        this->Stop(s);
        EXPECT_FALSE(s->IsPlaying());
        s->Release();
    }
}

TEST_F(CStreamingSoundTest, StreamedWavPlaysInOrderToItsEnd)
{
    const int frames = 3 * Rate + 123;
    const std::vector<short> samples = Pattern(frames, 2);
    kSound3* s = this->NewSound(this->StereoWav("music.wav", frames), true, true);
    this->Start(s);
    std::vector<float> out;
    int steps = 0;
    // The cap of 1000 steps ends the loop if the sound never stops; 3 s + 123 frames need about
    // 301 steps.
    while (s->IsPlaying() && steps < 1000) {
        const std::vector<float> block = this->Run(1);
        out.insert(out.end(), block.begin(), block.end());
        steps++;
    }
    // silentTo spans the whole output, so everything after the samples must be silent.
    ExpectPlayed(out, samples, int(out.size() / 2));
    // It ends within two chunks of the end.
    EXPECT_LT(int(out.size() / 2), frames + 2 * 8192 + StepFrames);
    const std::vector<float> after = this->Run(50);
    ExpectPlayed(after, {}, int(after.size() / 2));
    EXPECT_EQ(0, this->Device()->GetNumActiveVoices());
    s->Release();
}

TEST_F(CStreamingSoundTest, StreamedOggPlaysToItsTrueEnd)
{
    const std::string file = this->Put("song.ogg", EncodeOgg(SineFrames(2 * Rate + 999, 2, Rate, 330.0, 0.5), 2, Rate));
    int channels = 0;
    int rate = 0;
    const std::vector<short> expected = ReferenceDecode(this->dir / "song.ogg", channels, rate);
    // The reference must hold exactly 2 × (88200 + 999) = 178398 samples, so the comparison
    // reaches the true end.
    ASSERT_EQ(size_t(2 * (2 * Rate + 999)), expected.size());
    kSound3* s = this->NewSound(file, true, true);
    this->Start(s);
    // 260 steps are 114660 frames, more than the 89199 frames of the song.
    const std::vector<float> out = this->Run(260);
    ExpectPlayed(out, expected, int(out.size() / 2));
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(0, this->Device()->GetNumActiveVoices());
    s->Release();
}

TEST_F(CStreamingSoundTest, SecondStartRestartsTheSharedStream)
{
    const int frames = 2 * Rate;
    const std::vector<short> samples = Pattern(frames, 2);
    const std::string file = this->StereoWav("shared.wav", frames);
    kSound3* a = this->NewSound(file, true, true);
    kSound3* b = this->NewSound(file, true, true);
    this->Start(a);
    // After 50 steps a is 22050 frames in, and b's start must take the output back to frame 0.
    this->Run(50);
    this->Start(b);
    const std::vector<float> out = this->Run(60);
    // head is the file's first 60 × 441 stereo frames, which the 60 steps after the restart must
    // equal.
    const std::vector<short> head(samples.begin(), samples.begin() + 2 * 60 * StepFrames);
    ExpectPlayed(out, head, 0);
    // Both instances share one stream, so only one voice plays.
    EXPECT_EQ(1, this->Device()->GetNumActiveVoices());
    a->Release();
    b->Release();
}
