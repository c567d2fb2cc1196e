/*
 * Tests kDSound3 on the loopback server: converting a linear volume to device volume, a static
 * sound played once, 3D sounds beyond their maximum distance, a start when every track is busy, a
 * failed 3D start, and that the first loader of a file fixes the settings of the resource that all
 * its instances share.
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

class kDSound3Test : public kAudioServerFixture
{
};

} // namespace

TEST(kDSound3, VolumeToDS)
{
    struct Case
    {
        float volume;
        int ds;
    };
    // Device volume is 0 at full volume and -10000 at silence. Values above 1 give 0, values at or
    // below 0 give -10000, and each case may be off by 1.
    const Case cases[] = {
        { 1.0f, 0 }, { 0.5f, -3000 }, { 0.25f, -4500 }, { 0.0f, -10000 }, { -1.0f, -10000 }, { 1.5f, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.ds, kDSound3::VolumeToDS(c.volume), 1) << c.volume;
    }
    EXPECT_EQ(0, kDSound3::VolumeToDS(1.0f));
    EXPECT_EQ(-10000, kDSound3::VolumeToDS(0.0f));
    // The smallest positive volume is about -60 dB.
    EXPECT_NEAR(-6000, kDSound3::VolumeToDS(1e-6f), 1);
}

TEST_F(kDSound3Test, StaticSoundPlaysItsSamplesOnce)
{
    const std::vector<short> samples = Pattern(3000, 2);
    kSound3* s = this->NewSound(this->StereoWav("a.wav", 3000), true);
    this->Start(s);
    EXPECT_TRUE(s->IsPlaying());
    const std::vector<float> out = this->Run(10);
    // 10 steps are 4410 frames: the 3000 frames must be followed by silence up to 4410, after
    // which the sound reports that it has stopped.
    ExpectPlayed(out, samples, 4410);
    EXPECT_FALSE(s->IsPlaying());
    s->Release();
}

TEST_F(kDSound3Test, SoundsBeyondTheirMaximumDistanceAreSilent)
{
    const std::string file = this->MonoTone("far.wav");
    kSound3* s = this->NewSound(file, false, false, true);
    matrix44 t;
    // At z = 150 the looping mono tone is beyond its maximum distance.
    t.SetTranslation(vector3(0.0f, 0.0f, 150.0f));
    s->SetTransform(t);
    this->Start(s);
    EXPECT_EQ(0.0f, Rms(this->Run(10), 0, 0, 4410));
    // Positions reach the device at the start: moved and started again, it is heard.
    t.SetTranslation(vector3(0.0f, 0.0f, 50.0f));
    s->SetTransform(t);
    this->Start(s);
    // Measured from frame 441, past the first step.
    EXPECT_GT(Rms(this->Run(10), 0, 441, 4410), 0.01f);
    s->Release();
}

TEST_F(kDSound3Test, SixthStartTakesOverARandomTrack)
{
    const std::string file = this->MonoTone("hit.wav");
    kDSound3* sounds[6];
    for (kDSound3*& s : sounds) {
        s = static_cast<kDSound3*>(this->NewSound(file, true, false, true));
    }
    for (int i = 0; i < 5; i++) {
        this->Start(sounds[i]);
        // The first five starts take tracks 0 to 4 in order.
        EXPECT_EQ(i, sounds[i]->GetTrackIndex());
    }
    // Which tracks still play follows the device's clock: the choice leaves
    // the game's generator alone, or a replay would diverge.
    kSeedRand(1234);
    // Records the generator's next value after seeding, then seeds again; if the sixth Start drew
    // from kRand, the value after it would differ.
    const int next = kRand();
    kSeedRand(1234);
    this->Start(sounds[5]);
    EXPECT_EQ(next, kRand());
    // The sixth sound takes one of the five tracks, voices stay at five, and every instance,
    // including the one taken over, still reports that it is playing.
    EXPECT_LE(0, sounds[5]->GetTrackIndex());
    EXPECT_GT(5, sounds[5]->GetTrackIndex());
    EXPECT_EQ(5, this->Device()->GetNumActiveVoices());
    for (kDSound3* s : sounds) {
        EXPECT_TRUE(s->IsPlaying());
    }
    // All six share one resource.
    EXPECT_EQ(1, this->rs->GetNumResources(kResource::SoundResource));
    for (kDSound3* s : sounds) {
        s->Release();
    }
}

TEST_F(kDSound3Test, FailedStartIsLoggedAndPlaysNothing)
{
    kDSound3* s = static_cast<kDSound3*>(this->NewSound(this->MonoTone("bad.wav"), false));
    // With a minimum distance of 0 the 3D start fails; the server logs the failure and the sound
    // keeps track -1.
    s->SetMinDist(0.0f);
    this->kernel.log.Clear();
    this->Start(s);
    EXPECT_TRUE(this->kernel.log.Contains("kDSoundServer3: failed to start 3D sound 'snd:bad.wav'\n"));
    EXPECT_EQ(-1, s->GetTrackIndex());
    EXPECT_FALSE(s->IsPlaying());
    s->Release();
}

TEST_F(kDSound3Test, TheFirstLoaderSettingsWin)
{
    const std::string file = this->MonoTone("two.wav");
    kSound3* first = this->server->NewSound();
    first->SetFilename(file.c_str());
    first->SetAmbient(true);
    first->SetNumTracks(2);
    // The first instance loads the shared resource with 2 tracks, and the later instances reuse
    // it.
    ASSERT_TRUE(first->Load());
    // Loaded later with 5 tracks, the sound still has the 2 it was made with.
    kSound3* later[2];
    for (kSound3*& s : later) {
        s = this->NewSound(file, true, false, true);
    }
    this->Start(later[0]);
    this->Start(later[1]);
    this->Start(first);
    // Three starts on two tracks leave two voices.
    EXPECT_EQ(2, this->Device()->GetNumActiveVoices());
    EXPECT_EQ(1, this->rs->GetNumResources(kResource::SoundResource));
    first->Release();
    for (kSound3* s : later) {
        s->Release();
    }
    // The data goes with the last instance.
    EXPECT_EQ(0, this->rs->GetNumResources(kResource::SoundResource));
}
