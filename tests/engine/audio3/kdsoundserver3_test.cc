/*
 * Tests kDSoundServer3 on the loopback device: category master volumes combined with each sound's
 * own volume, left and right placement of 3D sounds against the listener's orientation, and what
 * Reset and Close do to loaded and playing sounds. With a device factory that reports no device,
 * the server opens in a silent mode where every call is accepted and nothing plays.
 */
#include "audiotestkit.h"
#include "audio3/kdsound3.h"
#include "audio3/kdsoundresource.h"
#include "audio3/kdsoundserver3.h"
#include "audio3/klistener3.h"
#include "kernel/ktimeserver.h"
#include "platform/sound/snddevice.h"
#include "resource/kresourceserver.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace audiotest;

namespace
{

class kDSoundServer3Test : public kAudioServerFixture
{
};

// Device factory for the silent tests: yields no device and snd::NoDevice.
snd::Result NoDevice(snd::Device*& outDevice)
{
    outDevice = nullptr;
    return snd::NoDevice;
}

} // namespace

TEST_F(kDSoundServer3Test, CategoryVolumesScaleTheSounds)
{
    // 20000 stereo frames of the constant 16000, so any output sample shows the gain directly; the
    // 20 steps use 8820 frames, and the sound loops anyway.
    const std::vector<short> dc(2 * 20000, 16000);
    const std::string file = this->Put("dc.wav", Wav(2, Rate, 16, Samples16(dc)));
    kSound3* s = this->NewSound(file, true, false, true);
    s->SetCategory(kAudioServer3::Music);
    s->SetVolume(0.5f);
    this->Start(s);
    // 16000 / 32768 ≈ 0.488 is the output at gain 1.
    const float full = 16000.0f / 32768.0f;
    std::vector<float> out = this->Run(5);
    // Sound volume 0.5 under master 1 gives -3000, the value VolumeToDS gives for 0.5.
    EXPECT_NEAR(full * snd::VolumeToGain(-3000), out.back(), 1e-6f);

    // A changed master volume reaches the playing sound at the next EndScene.
    this->server->SetMasterVolume(kAudioServer3::Music, 0.5f);
    out = this->Run(5);
    // Master 0.5 times sound 0.5 is 0.25, converted the same way.
    EXPECT_NEAR(full * snd::VolumeToGain(kDSound3::VolumeToDS(0.25f)), out.back(), 1e-6f);
    // Other categories leave it alone.
    this->server->SetMasterVolume(kAudioServer3::Effect, 0.0f);
    out = this->Run(5);
    EXPECT_NEAR(full * snd::VolumeToGain(kDSound3::VolumeToDS(0.25f)), out.back(), 1e-6f);
    this->server->SetMasterVolume(kAudioServer3::Music, 0.0f);
    out = this->Run(5);
    // A master volume of 0 makes the output exactly zero.
    EXPECT_EQ(0.0f, out.back());
    s->Release();
}

TEST_F(kDSoundServer3Test, ThreeDSoundsAreLeftAndRight)
{
    const std::string file = this->MonoTone("tone.wav");
    struct Case
    {
        const char* what;
        vector3 position;
        bool turnRight;
        int louder; // 0 left, 1 right
    };
    const Case cases[] = {
        { "at +x", vector3(5, 0, 0), false, 1 },
        { "at -x", vector3(-5, 0, 0), false, 0 },
        // Turned to face +x, a sound at +z is on the left hand.
        { "at +z, listener facing +x", vector3(0, 0, 5), true, 0 },
        { "at -z, listener facing +x", vector3(0, 0, -5), true, 1 },
    };
    for (const Case& c : cases) {
        kListener3 listener;
        if (c.turnRight) {
            matrix44 m;
            // Rows 0 and 2 become (0, 0, -1) and (1, 0, 0), a quarter turn about y that the cases
            // treat as facing +x.
            m.m[0][0] = 0.0f;
            m.m[0][2] = -1.0f;
            m.m[2][0] = 1.0f;
            m.m[2][2] = 0.0f;
            listener.SetTransform(m);
        }
        // The listener is set in a scene of its own before the sound starts, since positions reach
        // the device at start.
        this->server->BeginScene(this->timeServer->GetTime());
        this->server->UpdateListener(listener);
        this->server->EndScene();
        kSound3* s = this->NewSound(file, false, false, true);
        matrix44 t;
        t.SetTranslation(c.position);
        s->SetTransform(t);
        this->Start(s);
        const std::vector<float> out = this->Run(10);
        const float left = Rms(out, 0, 441, 4410);
        const float right = Rms(out, 1, 441, 4410);
        // The sum checks that the sound is heard at all, then the louder side must be more than
        // twice the other.
        EXPECT_GT(left + right, 0.05f) << c.what;
        if (c.louder == 1) {
            EXPECT_GT(right, 2.0f * left) << c.what;
        } else {
            EXPECT_GT(left, 2.0f * right) << c.what;
        }
        s->Release();
    }
}

TEST_F(kDSoundServer3Test, CloseAndResetStopAndUnload)
{
    kSound3* s = this->NewSound(this->StereoWav("r.wav", 20000), true, false, true);
    this->Start(s);
    // Reset stops the sound but keeps it loaded, whereas the Close below also unloads it.
    this->server->Reset();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(s->IsLoaded());
    this->Start(s);
    this->server->Close();
    EXPECT_FALSE(s->IsLoaded());
    EXPECT_FALSE(s->IsPlaying());
    // A later Open brings the sound back with Load.
    EXPECT_TRUE(this->server->Open());
    EXPECT_TRUE(s->Load());
    this->Start(s);
    EXPECT_TRUE(s->IsPlaying());
    s->Release();
}

//------------------------------------------------------------------------------
namespace
{

class kSilentServerTest : public kAudioFixture
{
protected:
    kSilentServerTest()
    {
        // Muted, the expected no-device message stays out of the test output, while log.Contains
        // still finds it.
        this->kernel.log.Mute();
        // The factory must be set before the server is created so that Open finds no device; the
        // destructor resets it after releasing the server.
        snd::Device::SetFactory(NoDevice);
        this->server = static_cast<kDSoundServer3*>(this->kernel->New("kdsoundserver3", "/sys/servers/audio"));
    }
    ~kSilentServerTest() override
    {
        this->server->Release();
        snd::Device::SetFactory(nullptr);
    }

    kDSoundServer3* server;
};

} // namespace

TEST_F(kSilentServerTest, WithoutADeviceEverythingIsAcceptedAndSilent)
{
    // Open returns false, yet the server counts as open in no-sound mode.
    EXPECT_FALSE(this->server->Open());
    EXPECT_TRUE(this->server->IsOpen());
    EXPECT_TRUE(this->server->GetNoSound());
    EXPECT_TRUE(this->kernel.log.Contains("no sound device"));
    const std::string file = this->Put("a.wav", Wav(2, 44100, 16, Samples16(Pattern(100, 2))));
    kSound3* s = this->server->NewSound();
    s->SetFilename(file.c_str());
    s->SetAmbient(true);
    EXPECT_TRUE(s->Load());
    kSound3* stream = this->server->NewSound();
    // The streamed file is never read, so contents that are not Ogg still load.
    stream->SetFilename(this->Put("b.ogg", "never read").c_str());
    stream->SetStreaming(true);
    EXPECT_TRUE(stream->Load());
    kListener3 listener;
    EXPECT_TRUE(this->server->BeginScene(1.0));
    this->server->UpdateListener(listener);
    this->server->StartSound(s);
    this->server->StartSound(stream);
    // StartSound accepts both sounds, but neither plays.
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_FALSE(stream->IsPlaying());
    // Called directly, a sound of a silent server does nothing either.
    s->Start();
    EXPECT_FALSE(s->IsPlaying());
    this->server->UpdateSound(s);
    this->server->StopSound(s);
    this->server->EndScene();
    this->server->Close();
    // Close still unloads the sounds it made.
    EXPECT_FALSE(s->IsLoaded());
    s->Release();
    stream->Release();
}
