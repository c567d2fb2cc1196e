/*
 * Tests sound buffers on a loopback device, where each Render call mixes a given number of frames
 * into float stereo output that is compared sample by sample with the 16-bit data written in.
 * Static buffers are checked for one-shot and looping playback, stopping and resuming at the
 * cursor, duplicates, writes while playing, and the volume, pan, frequency and 3D controls with
 * their capability flags. A ring fixture drives a segmented buffer the way a streaming caller
 * would, refilling the segment after the cursor, and checks gap-free, starved, rewritten, resumed
 * and non-looping playback. Cursors are in bytes, 4 per 16-bit stereo frame.
 */
#include "sndtestkit.h"

#include <gtest/gtest.h>

using namespace sndtest;

namespace
{

/// Expects the output frames [from, from + frames) to hold the stereo
/// samples [first, first + frames) exactly.
void ExpectFrames(const Output& out, int from, const std::vector<short>& samples, int first, int frames)
{
    int mismatches = 0;
    // Reporting stops after five mismatching frames, so a shifted signal does not flood the log.
    for (int i = 0; i < frames && mismatches < 5; i++) {
        // Frame n of the data is samples 2n and 2n+1 of the interleaved vector.
        const float l = F(samples[size_t(2 * (first + i))]);
        const float r = F(samples[size_t(2 * (first + i) + 1)]);
        if (out.Left(from + i) != l || out.Right(from + i) != r) {
            ADD_FAILURE() << "frame " << from + i << ": " << out.Left(from + i) << "/" << out.Right(from + i)
                          << " instead of " << l << "/" << r;
            mismatches++;
        }
    }
}

void ExpectSilence(const Output& out, int from, int to)
{
    for (int i = from; i < to; i++) {
        // Exact zero is required; the first frame that is not silent ends the check.
        if (out.Left(i) != 0.0f || out.Right(i) != 0.0f) {
            ADD_FAILURE() << "frame " << i << " is not silent";
            return;
        }
    }
}

uint32_t StatusOf(snd::Buffer* b)
{
    uint32_t status = 0;
    // A failing GetStatus is recorded as a test failure, and 0 is returned for it.
    EXPECT_EQ(snd::Ok, b->GetStatus(status));
    return status;
}

int CursorOf(snd::Buffer* b)
{
    // Starting at -1 makes a call that leaves the value unset stand out.
    int cursor = -1;
    EXPECT_EQ(snd::Ok, b->GetCurrentPosition(cursor));
    return cursor;
}

} // namespace

TEST_F(LoopbackTest, StaticBufferPlaysItsSamplesOnceThenStops)
{
    const std::vector<short> samples = Ramp(1000);
    // Ramp(1000) gives 1000 stereo frames, 4000 bytes.
    snd::Buffer* b = MakeStatic(this->device, snd::CapsCtrlVolume, 2, samples);
    EXPECT_EQ(0u, StatusOf(b));
    ASSERT_EQ(snd::Ok, b->Play(0, 0));
    EXPECT_EQ(snd::StatusPlaying, StatusOf(b));
    const Output first = Render(this->device, 600);
    // 600 frames of 16-bit stereo are 600 * 4 = 2400 bytes.
    EXPECT_EQ(600 * 4, CursorOf(b));
    const Output rest = Render(this->device, 600);
    ExpectFrames(first, 0, samples, 0, 600);
    // Only 400 frames remain after the first 600, and the other 200 frames of the render are
    // silent.
    ExpectFrames(rest, 0, samples, 600, 400);
    ExpectSilence(rest, 400, 600);
    EXPECT_EQ(0u, StatusOf(b));
    // Playing to the end rewinds the cursor to 0 and frees the voice.
    EXPECT_EQ(0, CursorOf(b));
    EXPECT_EQ(0, this->device->GetNumActiveVoices());
    delete b;
}

TEST_F(LoopbackTest, LoopingBufferRepeatsWithoutAGap)
{
    const std::vector<short> samples = Ramp(300);
    snd::Buffer* b = MakeStatic(this->device, 0, 2, samples);
    ASSERT_EQ(snd::Ok, b->Play(0, snd::PlayLooping));
    const Output out = Render(this->device, 1000);
    for (int lap = 0; lap < 3; lap++) {
        // With 300-frame data, laps start at frames 0, 300 and 600, and the last 100 of the 1000
        // frames begin a fourth lap.
        ExpectFrames(out, lap * 300, samples, 0, 300);
    }
    ExpectFrames(out, 900, samples, 0, 100);
    EXPECT_EQ(snd::StatusPlaying | snd::StatusLooping, StatusOf(b));
    delete b;
}

TEST_F(LoopbackTest, StopKeepsTheCursorAndPlayGoesOn)
{
    const std::vector<short> samples = Ramp(1000);
    snd::Buffer* b = MakeStatic(this->device, 0, 2, samples);
    ASSERT_EQ(snd::Ok, b->Play(0, 0));
    Render(this->device, 250);
    ASSERT_EQ(snd::Ok, b->Stop());
    // Stop keeps the cursor at 250 frames, 1000 bytes.
    EXPECT_EQ(250 * 4, CursorOf(b));
    ExpectSilence(Render(this->device, 100), 0, 100);
    // A start inside the data fades in over the first mixing period.
    ASSERT_EQ(snd::Ok, b->Play(0, 0));
    // These 10 frames cover the fade and are discarded, so the exact comparison starts at frame
    // 250 + 10 = 260.
    Render(this->device, 10);
    ExpectFrames(Render(this->device, 100), 0, samples, 260, 100);

    // Moving the cursor of a playing buffer jumps there at once.
    ASSERT_EQ(snd::Ok, b->SetCurrentPosition(802));
    // 802 is not on a frame boundary and comes back as 800 bytes, frame 200, where playback
    // continues.
    EXPECT_EQ(800, CursorOf(b));
    ExpectFrames(Render(this->device, 100), 0, samples, 200, 100);
    // 4000 equals the buffer's size in bytes, one past its last position, and is refused.
    EXPECT_EQ(snd::InvalidArg, b->SetCurrentPosition(4000));
    delete b;
}

TEST_F(LoopbackTest, DuplicatesShareDataButNotTheCursor)
{
    const std::vector<short> samples = Ramp(400);
    snd::Buffer* original = MakeStatic(this->device, snd::CapsCtrlVolume, 2, samples);
    snd::Buffer* copy = nullptr;
    ASSERT_EQ(snd::Ok, this->device->DuplicateBuffer(original, copy));
    ASSERT_EQ(snd::Ok, copy->SetVolume(snd::VolumeMin));

    // New data written through the original is what the duplicate plays.
    const std::vector<short> other = Ramp(400, 5000);
    // Ramp(400, 5000) differs from the first data, so the duplicate's output shows which data it
    // reads.
    ASSERT_EQ(snd::Ok, Write(original, 0, other.data(), int(other.size())));
    ASSERT_EQ(snd::Ok, copy->SetVolume(snd::VolumeMax));
    ASSERT_EQ(snd::Ok, copy->Play(0, 0));
    const Output out = Render(this->device, 200);
    ExpectFrames(out, 0, other, 0, 200);
    // Playing the duplicate does not start the original: each has its own status and cursor.
    EXPECT_EQ(0u, StatusOf(original));

    // Deleting the original leaves the data to the duplicate.
    delete original;
    // The duplicate goes on from frame 200 after the original is deleted.
    ExpectFrames(Render(this->device, 200), 0, other, 200, 200);
    delete copy;

    snd::BufferDesc ring;
    ring.format = Format16(2);
    ring.bytes = 4 * 1024;
    // A ring of four 1024-byte segments; duplicating it is refused and the output pointer is set
    // to null.
    ring.segmentBytes = 1024;
    snd::Buffer* stream = nullptr;
    ASSERT_EQ(snd::Ok, this->device->CreateBuffer(ring, stream));
    EXPECT_EQ(snd::InvalidArg, this->device->DuplicateBuffer(stream, copy));
    EXPECT_EQ(nullptr, copy);
    delete stream;
}

TEST_F(LoopbackTest, WritingUnderAPlayingBufferKeepsItsPlace)
{
    const std::vector<short> samples = Ramp(1000);
    snd::Buffer* b = MakeStatic(this->device, 0, 2, samples);
    ASSERT_EQ(snd::Ok, b->Play(0, 0));
    Render(this->device, 300);
    const std::vector<short> other = Ramp(1000, 7000);
    // After 300 frames the data is replaced from byte 0 while playing.
    ASSERT_EQ(snd::Ok, Write(b, 0, other.data(), int(other.size())));
    Render(this->device, 10);
    // Playback keeps its place: after 10 skipped frames the output is the new data from frame 310.
    ExpectFrames(Render(this->device, 200), 0, other, 310, 200);
    delete b;
}

TEST_F(LoopbackTest, VolumeIsHundredthsOfADecibel)
{
    // 8000 frames of a constant 16000 on both channels, so any frame of output shows the gain
    // directly.
    const std::vector<short> dc(2 * 8000, 16000);
    snd::Buffer* b = MakeStatic(this->device, snd::CapsCtrlVolume, 2, dc);
    // Volumes are hundredths of a decibel from 0 down to -10000; the expected level comes from
    // VolumeToGain.
    const int volumes[] = { 0, -600, -2000, -6000, -10000 };
    ASSERT_EQ(snd::Ok, b->Play(0, snd::PlayLooping));
    for (int volume : volumes) {
        ASSERT_EQ(snd::Ok, b->SetVolume(volume));
        // Let the mixer's gain ramp settle before measuring.
        Render(this->device, 1024);
        const Output out = Render(this->device, 512);
        const float expected = F(16000) * snd::VolumeToGain(volume);
        EXPECT_NEAR(expected, out.Left(0), 1e-6f) << volume;
        // Checking the first and last frame of the render shows the gain is steady across it.
        EXPECT_NEAR(expected, out.Right(511), 1e-6f) << volume;
        int v = 1;
        EXPECT_EQ(snd::Ok, b->GetVolume(v));
        EXPECT_EQ(volume, v);
    }
    // Positive values and values below -10000 are refused.
    EXPECT_EQ(snd::InvalidArg, b->SetVolume(1));
    EXPECT_EQ(snd::InvalidArg, b->SetVolume(-10001));
    delete b;
}

TEST_F(LoopbackTest, ControlsNeedTheirCapabilities)
{
    // No capability flags: each control returns ControlUnavailable. The mono data is 100 frames,
    // 200 bytes.
    snd::Buffer* b = MakeStatic(this->device, 0, 1, Sine(100, 441.0, 1000.0));
    EXPECT_EQ(snd::ControlUnavailable, b->SetVolume(-100));
    EXPECT_EQ(snd::ControlUnavailable, b->SetPan(100));
    EXPECT_EQ(snd::ControlUnavailable, b->SetFrequency(8000));
    EXPECT_EQ(snd::ControlUnavailable, b->Set3DParams(snd::Buffer3DParams()));
    void* p = nullptr;
    // 100 + 101 runs past the 200-byte end, and Unlock without a held lock is refused.
    EXPECT_EQ(snd::InvalidArg, b->Lock(100, 101, p));
    EXPECT_EQ(snd::InvalidArg, b->Unlock());
    ASSERT_EQ(snd::Ok, b->Lock(0, 200, p));
    // While a lock is held, a second Lock is refused.
    EXPECT_EQ(snd::InvalidArg, b->Lock(0, 2, p));
    EXPECT_EQ(snd::Ok, b->Unlock());
    delete b;

    snd::BufferDesc desc;
    desc.caps = snd::CapsCtrl3D;
    desc.format = Format16(1);
    desc.bytes = 200;
    ASSERT_EQ(snd::Ok, this->device->CreateBuffer(desc, b));
    snd::Buffer3DParams p3;
    p3.insideConeAngle = 90;
    p3.outsideConeAngle = 45;
    // An outside cone angle smaller than the inside one is refused.
    EXPECT_EQ(snd::InvalidArg, b->Set3DParams(p3));
    p3.outsideConeAngle = 180;
    p3.minDistance = 0.0f;
    // A zero minimum distance is refused too.
    EXPECT_EQ(snd::InvalidArg, b->Set3DParams(p3));
    p3.minDistance = 2.0f;
    EXPECT_EQ(snd::Ok, b->Set3DParams(p3));
    snd::Buffer3DParams back;
    EXPECT_EQ(snd::Ok, b->Get3DParams(back));
    EXPECT_EQ(90, back.insideConeAngle);
    delete b;
}

TEST_F(LoopbackTest, FrequencyChangesThePlayingSpeed)
{
    snd::Buffer* b = MakeStatic(this->device, snd::CapsCtrlFrequency, 2, Ramp(1000));
    ASSERT_EQ(snd::Ok, b->SetFrequency(2 * Rate));
    int f = 0;
    EXPECT_EQ(snd::Ok, b->GetFrequency(f));
    EXPECT_EQ(2 * Rate, f);
    ASSERT_EQ(snd::Ok, b->Play(0, 0));
    // At twice the rate the 1000 frames last about 500 output frames: still playing after 490,
    // stopped by 510.
    Render(this->device, 490);
    EXPECT_NE(0u, StatusOf(b));
    Render(this->device, 20);
    EXPECT_EQ(0u, StatusOf(b));
    // 50 is refused; FrequencyOriginal restores the format's rate, 44100.
    EXPECT_EQ(snd::InvalidArg, b->SetFrequency(50));
    EXPECT_EQ(snd::Ok, b->SetFrequency(snd::FrequencyOriginal));
    EXPECT_EQ(snd::Ok, b->GetFrequency(f));
    EXPECT_EQ(Rate, f);
    delete b;
}

TEST_F(LoopbackTest, PanMovesAMonoSound)
{
    // A 441 Hz tone lasts 100 output frames per period, so the measured span of 441 to 4410 covers
    // whole periods; centred, both channels have equal RMS.
    snd::Buffer* b = MakeStatic(this->device, snd::CapsCtrlPan, 1, Sine(Rate / 4, 441.0, 12000.0));
    ASSERT_EQ(snd::Ok, b->Play(0, snd::PlayLooping));
    Output out = Render(this->device, 4410);
    EXPECT_NEAR(out.Rms(0, 441, 4410), out.Rms(1, 441, 4410), 1e-3f);
    ASSERT_EQ(snd::Ok, b->SetPan(snd::PanLeft));
    // 1024 frames let the pan change settle before the measured render.
    Render(this->device, 1024);
    out = Render(this->device, 4410);
    EXPECT_GT(out.Rms(0, 0, 4410), 0.05f);
    EXPECT_LT(out.Rms(1, 0, 4410), 0.01f);
    delete b;
}

//------------------------------------------------------------------------------
namespace
{

/// A ring of 4 segments of 256 frames, fed from a long ramp as a streaming
/// caller would: each time the cursor enters a segment, the one after it
/// is written.
class RingTest : public LoopbackTest
{
protected:
    static const int SegmentFrames = 256;
    // 16-bit stereo frames are 4 bytes, so one segment is 1024 bytes and the ring 4096.
    static const int SegmentBytes = SegmentFrames * 4;
    static const int NumSegments = 4;

    void SetUp() override
    {
        LoopbackTest::SetUp();
        // Forty segments of source are enough for the longest test, 9000 frames in 36 segments.
        this->source = Ramp(40 * SegmentFrames);
        snd::BufferDesc desc;
        desc.format = Format16(2);
        desc.bytes = NumSegments * SegmentBytes;
        desc.segmentBytes = SegmentBytes;
        ASSERT_EQ(snd::Ok, this->device->CreateBuffer(desc, this->ring));
        // The whole ring holds the first four segments of the source.
        ASSERT_EQ(snd::Ok, Write(this->ring, 0, this->source.data(), NumSegments * SegmentFrames * 2));
        // written counts source segments already put in the ring; ring segment written % 4 is the
        // next to fill.
        this->written = NumSegments;
    }
    void TearDown() override
    {
        delete this->ring;
        LoopbackTest::TearDown();
    }

    /// Writes the next source segment after the one the cursor is in.
    void Refill()
    {
        // Example: with the cursor at byte 3100, segment 3, the target is 0; written is 4 and 4 %
        // 4 is 0, so source segment 4 goes to ring segment 0 and written becomes 5. A cursor in
        // segment 1 targets 2 and writes nothing, so each source segment goes in once.
        const int segment = CursorOf(this->ring) / SegmentBytes;
        const int target = (segment + 1) % NumSegments;
        if (target == this->written % NumSegments) {
            // Source segment written starts at sample 2 * 256 * written.
            const short* from = this->source.data() + size_t(2 * SegmentFrames * this->written);
            ASSERT_EQ(snd::Ok, Write(this->ring, target * SegmentBytes, from, 2 * SegmentFrames));
            this->written++;
        }
    }

    std::vector<short> source;
    snd::Buffer* ring = nullptr;
    int written = 0;
};

} // namespace

TEST_F(RingTest, StreamPlaysTheWrittenSegmentsInOrderWithoutAGap)
{
    ASSERT_EQ(snd::Ok, this->ring->Play(0, snd::PlayLooping));
    Output out;
    // Steps of 100 frames: refills come at uneven places in the segments.
    for (int step = 0; step < 90; step++) {
        // Refill runs before each render, and 100 frames are less than a 256-frame segment, so a
        // render never crosses more than one boundary before the next refill.
        this->Refill();
        out.Append(Render(this->device, 100));
    }
    // 9000 frames reach into the 36th source segment, since 35 * 256 = 8960.
    ASSERT_GE(this->written, 36);
    ExpectFrames(out, 0, this->source, 0, 9000);
    // 9000 * 4 = 36000 bytes, which modulo the 4096-byte ring leaves the cursor at 3232.
    EXPECT_EQ((9000 * 4) % (NumSegments * SegmentBytes), CursorOf(this->ring));
}

TEST_F(RingTest, StarvedStreamGoesOnThroughWhatTheRingHolds)
{
    ASSERT_EQ(snd::Ok, this->ring->Play(0, snd::PlayLooping));
    // No refills: the ring plays its four segments round and round.
    Output out;
    for (int step = 0; step < 25; step++) {
        // Without refills the status must stay playing through each of the 25 steps.
        EXPECT_NE(0u, StatusOf(this->ring));
        out.Append(Render(this->device, 100));
    }
    // The first 1024 frames are the four segments written in SetUp.
    ExpectFrames(out, 0, this->source, 0, 1024);
    // After running dry the voice starts over within one render step.
    int found = 0;
    // The first frame that matches the source's first sample marks where the ring starts over.
    for (int i = 1024; i < 1300; i++) {
        if (out.Left(i) == F(this->source[0])) {
            found = i;
            break;
        }
    }
    ASSERT_GT(found, 0);
    ExpectFrames(out, found, this->source, 0, 1024);
}

TEST_F(RingTest, RewritingTheWholeRingWhilePlayingStartsItAgain)
{
    ASSERT_EQ(snd::Ok, this->ring->Play(0, snd::PlayLooping));
    Render(this->device, 300);
    const std::vector<short> other = Ramp(NumSegments * SegmentFrames, 20000);
    // The cursor is put back to 0 before the whole ring is overwritten, and the output is compared
    // from its very first frame.
    ASSERT_EQ(snd::Ok, this->ring->SetCurrentPosition(0));
    ASSERT_EQ(snd::Ok, Write(this->ring, 0, other.data(), int(other.size())));
    ExpectFrames(Render(this->device, 600), 0, other, 0, 600);
}

TEST_F(RingTest, StopAndPlayResumeAtTheCursor)
{
    ASSERT_EQ(snd::Ok, this->ring->Play(0, snd::PlayLooping));
    Render(this->device, 300);
    ASSERT_EQ(snd::Ok, this->ring->Stop());
    // Stop keeps the cursor at 300 frames, 1200 bytes, and clears the status.
    EXPECT_EQ(300 * 4, CursorOf(this->ring));
    EXPECT_EQ(0u, StatusOf(this->ring));
    ASSERT_EQ(snd::Ok, this->ring->Play(0, snd::PlayLooping));
    Render(this->device, 10);
    // 10 frames are rendered and skipped after the restart, so the comparison starts at frame 310.
    ExpectFrames(Render(this->device, 500), 0, this->source, 310, 500);
}

TEST_F(RingTest, RingPlayedWithoutLoopingStopsAtItsEnd)
{
    // From byte 2048, segment 2, only 512 frames remain; without PlayLooping the ring stops there
    // and the last 88 frames are silent.
    ASSERT_EQ(snd::Ok, this->ring->SetCurrentPosition(2 * SegmentBytes));
    ASSERT_EQ(snd::Ok, this->ring->Play(0, 0));
    const Output out = Render(this->device, 600);
    ExpectFrames(out, 0, this->source, 2 * SegmentFrames, 2 * SegmentFrames);
    ExpectSilence(out, 2 * SegmentFrames, 600);
    EXPECT_EQ(0u, StatusOf(this->ring));
}
