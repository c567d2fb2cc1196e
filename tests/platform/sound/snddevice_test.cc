/*
 * Tests the sound device: how Open goes through an installable factory, the checks CreateBuffer
 * makes on a buffer description, 3D placement relative to the listener, distance attenuation and
 * muting, listener parameter limits, and which playing voices a new sound may take once the voice
 * limit is reached. Most tests run on a loopback device rendered frame by frame and judge loudness
 * by the RMS of each channel. The last test opens a real output and runs only when OpenAL Soft is
 * set to its null driver.
 */
#include "sndtestkit.h"
#include "common/ktestskip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace sndtest;

namespace
{

snd::Result FailingFactory(snd::Device*& outDevice)
{
    // Fails with NoDevice and clears the out pointer, so the test can check that Open passes both
    // on.
    outDevice = nullptr;
    return snd::NoDevice;
}

snd::Result LoopbackFactory(snd::Device*& outDevice)
{
    // 22050 Hz differs from the fixture's 44100, so the test can tell this device came from the
    // factory.
    return snd::Device::OpenLoopback(22050, outDevice);
}

/// A mono 3D buffer with a steady tone, placed at a position.
snd::Buffer* Tone3D(snd::Device* device, float x, float y, float z, uint32_t extraCaps = 0)
{
    // Half a second of a 441 Hz mono tone; minDistance 10 and maxDistance 100 set the range the
    // distance tests rely on.
    snd::Buffer* b = MakeStatic(device, snd::CapsCtrl3D | snd::CapsCtrlVolume | extraCaps, 1,
                                Sine(Rate / 2, 441.0, 12000.0));
    snd::Buffer3DParams p;
    p.position = { x, y, z };
    p.minDistance = 10.0f;
    p.maxDistance = 100.0f;
    EXPECT_EQ(snd::Ok, b->Set3DParams(p));
    return b;
}

} // namespace

TEST(sndDevice, FactoryDecidesWhatOpenGives)
{
    snd::Device::SetFactory(FailingFactory);
    // A non-null dummy shows that a failing Open overwrites the pointer with null.
    snd::Device* device = reinterpret_cast<snd::Device*>(1);
    EXPECT_EQ(snd::NoDevice, snd::Device::Open(device));
    EXPECT_EQ(nullptr, device);

    snd::Device::SetFactory(LoopbackFactory);
    ASSERT_EQ(snd::Ok, snd::Device::Open(device));
    EXPECT_TRUE(device->IsLoopback());
    EXPECT_EQ(22050, device->GetOutputFrequency());
    delete device;
    // The factory is global, so it is reset here to keep later Open calls off the loopback
    // factory.
    snd::Device::SetFactory(nullptr);
}

TEST(sndDevice, LoopbackRefusesBadRates)
{
    snd::Device* device = nullptr;
    // A rate of 0 is refused and no device is returned.
    EXPECT_EQ(snd::InvalidArg, snd::Device::OpenLoopback(0, device));
    EXPECT_EQ(nullptr, device);
}

TEST_F(LoopbackTest, CreateBufferChecksItsDescription)
{
    struct Case
    {
        const char* what;
        uint32_t caps;
        int channels;
        int bits;
        int bytes;
        int segmentBytes;
        snd::Result result;
    };
    // 8- and 16-bit mono or stereo are accepted, 3D only for mono. A ring needs segments of whole
    // frames and more than one segment: 4098 is not a multiple of the 4-byte stereo frame, and
    // 4096 * 3 + 4 is not a multiple of 4096.
    const Case cases[] = {
        { "static stereo", snd::CapsCtrlVolume, 2, 16, 400, 0, snd::Ok },
        { "3D mono", snd::CapsCtrl3D, 1, 8, 150, 0, snd::Ok },
        { "ring", 0, 2, 16, 4 * 4096, 4096, snd::Ok },
        { "3D stereo", snd::CapsCtrl3D, 2, 16, 400, 0, snd::InvalidArg },
        { "no bytes", 0, 2, 16, 0, 0, snd::InvalidArg },
        { "24 bits", 0, 2, 24, 600, 0, snd::BadFormat },
        { "6 channels", 0, 6, 16, 1200, 0, snd::BadFormat },
        { "segment not whole frames", 0, 2, 16, 4 * 4098, 4098, snd::InvalidArg },
        { "size not whole segments", 0, 2, 16, 4096 * 3 + 4, 4096, snd::InvalidArg },
        { "one segment", 0, 2, 16, 4096, 4096, snd::InvalidArg },
    };
    for (const Case& c : cases) {
        snd::BufferDesc desc;
        desc.caps = c.caps;
        desc.format.channels = c.channels;
        desc.format.bitsPerSample = c.bits;
        desc.format.samplesPerSec = Rate;
        desc.bytes = c.bytes;
        desc.segmentBytes = c.segmentBytes;
        snd::Buffer* buffer = nullptr;
        EXPECT_EQ(c.result, this->device->CreateBuffer(desc, buffer)) << c.what;
        // A buffer comes back exactly when the result is Ok; deleting the null pointer of a
        // refused case does nothing.
        EXPECT_EQ(snd::Ok == c.result, nullptr != buffer) << c.what;
        delete buffer;
    }
}

TEST_F(LoopbackTest, ThreeDPlacementIsLeftHanded)
{
    struct Case
    {
        const char* what;
        snd::Vector3 source;
        snd::Vector3 listenerFront;
        int louder; // 0 left, 1 right, -1 even
    };
    // With the listener facing +z, +x is on the right.
    const Case cases[] = {
        { "right of the listener", { 5, 0, 0 }, { 0, 0, 1 }, 1 },
        { "left of the listener", { -5, 0, 0 }, { 0, 0, 1 }, 0 },
        { "in front", { 0, 0, 5 }, { 0, 0, 1 }, -1 },
        // Facing +x, a sound at +z is on the left hand.
        { "listener turned right", { 0, 0, 5 }, { 1, 0, 0 }, 0 },
        { "listener turned left", { 0, 0, 5 }, { -1, 0, 0 }, 1 },
    };
    for (const Case& c : cases) {
        snd::ListenerParams lp;
        lp.front = c.listenerFront;
        // Each case sets only the listener's front and keeps the other parameters at their
        // defaults.
        ASSERT_EQ(snd::Ok, this->device->GetListener()->SetAllParameters(lp));
        snd::Buffer* b = Tone3D(this->device, c.source.x, c.source.y, c.source.z);
        ASSERT_EQ(snd::Ok, b->Play(0, snd::PlayLooping));
        const Output out = Render(this->device, 4410);
        const float left = out.Rms(0, 441, 4410);
        const float right = out.Rms(1, 441, 4410);
        EXPECT_GT(left + right, 0.05f) << c.what;
        // Louder means more than twice the other channel's RMS; even means within 1% of their sum.
        if (c.louder < 0) {
            EXPECT_NEAR(left, right, 0.01f * (left + right)) << c.what;
        } else if (c.louder == 1) {
            EXPECT_GT(right, 2.0f * left) << c.what;
        } else {
            EXPECT_GT(left, 2.0f * right) << c.what;
        }
        delete b;
    }
}

TEST_F(LoopbackTest, DistanceAttenuatesAndMutesBeyondMaximum)
{
    snd::Buffer* nearBuffer = Tone3D(this->device, 0, 0, 10);
    ASSERT_EQ(snd::Ok, nearBuffer->Play(0, snd::PlayLooping));
    // At z = 10, the minimum distance, the level is the reference for the other cases.
    const float atMin = Render(this->device, 4410).Rms(0, 441, 4410);
    delete nearBuffer;

    // Twice the minimum distance is half the amplitude (rolloff 1).
    snd::Buffer* farBuffer = Tone3D(this->device, 0, 0, 20);
    ASSERT_EQ(snd::Ok, farBuffer->Play(0, snd::PlayLooping));
    const float atTwice = Render(this->device, 4410).Rms(0, 441, 4410);
    EXPECT_NEAR(0.5f, atTwice / atMin, 0.01f);
    delete farBuffer;

    // Beyond 100 only a muting buffer goes silent; the other stays at the
    // level of the maximum distance.
    snd::Buffer* plain = Tone3D(this->device, 0, 0, 150);
    ASSERT_EQ(snd::Ok, plain->Play(0, snd::PlayLooping));
    // At 150 the plain buffer stays at the level of distance 100: 10 / 100 = 0.1 of the reference.
    EXPECT_NEAR(0.1f, Render(this->device, 4410).Rms(0, 441, 4410) / atMin, 0.01f);
    delete plain;

    snd::Buffer* muting = Tone3D(this->device, 0, 0, 150, snd::CapsMute3DAtMaxDistance);
    ASSERT_EQ(snd::Ok, muting->Play(0, snd::PlayLooping));
    // The muting buffer at 150 is exactly silent.
    EXPECT_EQ(0.0f, Render(this->device, 4410).Rms(0, 441, 4410));
    // The listener walks up to it: it is heard again.
    snd::ListenerParams lp;
    lp.position = { 0, 0, 140 };
    ASSERT_EQ(snd::Ok, this->device->GetListener()->SetAllParameters(lp));
    Render(this->device, 1024);
    // From z = 140 the source is 10 away, the minimum distance, so the level returns to the
    // reference after 1024 settling frames.
    EXPECT_NEAR(1.0f, Render(this->device, 4410).Rms(0, 441, 4410) / atMin, 0.02f);
    delete muting;
}

TEST_F(LoopbackTest, ListenerRefusesFactorsOutOfRange)
{
    snd::ListenerParams lp;
    // A rolloff of 11 and a distance factor of 0 are each refused; a distance factor of 2 is
    // accepted and read back.
    lp.rolloffFactor = 11.0f;
    EXPECT_EQ(snd::InvalidArg, this->device->GetListener()->SetAllParameters(lp));
    lp.rolloffFactor = 1.0f;
    lp.distanceFactor = 0.0f;
    EXPECT_EQ(snd::InvalidArg, this->device->GetListener()->SetAllParameters(lp));
    lp.distanceFactor = 2.0f;
    EXPECT_EQ(snd::Ok, this->device->GetListener()->SetAllParameters(lp));
    EXPECT_EQ(2.0f, this->device->GetListener()->GetAllParameters().distanceFactor);
}

TEST_F(LoopbackTest, VoicesAreTakenOverByTheFlags)
{
    // Two voices: low takes priority 1, high priority 5.
    this->device->SetMaxVoices(2);
    snd::Buffer* low = Tone3D(this->device, 0, 0, 5);
    snd::Buffer* high = Tone3D(this->device, 0, 0, 5);
    ASSERT_EQ(snd::Ok, low->Play(1, snd::PlayLooping));
    ASSERT_EQ(snd::Ok, high->Play(5, snd::PlayLooping));
    EXPECT_EQ(2, this->device->GetNumActiveVoices());

    snd::Buffer* third = Tone3D(this->device, 0, 0, 5);
    // Without a take-over flag a full device refuses, whatever the priority.
    EXPECT_EQ(snd::OutOfVoices, third->Play(3, 0));
    // A priority below every playing one takes nothing.
    EXPECT_EQ(snd::OutOfVoices, third->Play(0, snd::PlayTerminateByPriority));
    // At priority 3, low at 1 is stopped and high at 5 keeps playing.
    ASSERT_EQ(snd::Ok, third->Play(3, snd::PlayTerminateByPriority));
    uint32_t status = 0;
    low->GetStatus(status);
    EXPECT_EQ(0u, status);
    high->GetStatus(status);
    EXPECT_EQ(snd::StatusPlaying | snd::StatusLooping, status);
    // Stopping third frees the voice that muted takes next.
    third->Stop();

    // By distance only a buffer muted beyond its maximum distance is taken.
    snd::Buffer* muted = Tone3D(this->device, 0, 0, 500, snd::CapsMute3DAtMaxDistance);
    ASSERT_EQ(snd::Ok, muted->Play(9, snd::PlayLooping));
    // muted at 500 is beyond its maximum of 100 and has CapsMute3DAtMaxDistance, so it is taken
    // despite priority 9, while high at distance 5 is left.
    ASSERT_EQ(snd::Ok, third->Play(0, snd::PlayTerminateByDistance));
    muted->GetStatus(status);
    EXPECT_EQ(0u, status);
    high->GetStatus(status);
    EXPECT_NE(0u, status);
    // No playing buffer is now muted by distance, so low cannot take a voice this way.
    EXPECT_EQ(snd::OutOfVoices, low->Play(0, snd::PlayTerminateByDistance));
    delete low;
    delete high;
    delete third;
    delete muted;
}

TEST(sndDevice, DefaultOutputOpensOnTheNullDriver)
{
    const char* drivers = getenv("ALSOFT_DRIVERS");
    // Any other ALSOFT_DRIVERS value, or none, skips the test.
    if (!drivers || std::string("null") != drivers) {
        K_TEST_CANNOT_RUN() << "only with ALSOFT_DRIVERS=null";
    }
    snd::Device* device = nullptr;
    ASSERT_EQ(snd::Ok, snd::Device::Open(device));
    EXPECT_FALSE(device->IsLoopback());
    // Rate frames, one second of stereo ramp.
    snd::Buffer* b = MakeStatic(device, 0, 2, Ramp(Rate));
    ASSERT_EQ(snd::Ok, b->Play(0, snd::PlayLooping));
    uint32_t status = 0;
    EXPECT_EQ(snd::Ok, b->GetStatus(status));
    // Only the playing bit is checked; other bits of the status are ignored.
    EXPECT_NE(0u, status & snd::StatusPlaying);
    delete b;
    delete device;
}
