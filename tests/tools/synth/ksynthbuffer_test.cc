/*
 * Tests kSynthBuffer's mixing of mono notes, with and without wrapping past the loop end, and its
 * constant-power panning. It also tests folding a longer take into a seamless loop, and the
 * finishing steps: DC removal, normalizing, fades and saturation.
 */
#include "tools/synth/ksynthbuffer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

kSynthBuffer Ramp(int frames)
{
    // One channel at 1000 frames per second. Frame i holds i + 1, so after folding each value
    // shows which frame it came from.
    kSynthBuffer b(1, 1000, frames);
    for (int i = 0; i < frames; i++) {
        b.At(i, 0) = float(i + 1);
    }
    return b;
}

} // namespace

TEST(kSynthBuffer, MixingWrapsAroundTheEndOrStopsThere)
{
    const std::vector<float> note = { 1.0f, 2.0f, 3.0f, 4.0f };
    kSynthBuffer wrapped(1, 1000, 6);
    // A note of four samples at frame 4 of 6 fills frames 4 and 5 with 1 and 2. With wrapping its
    // last two samples land on frames 0 and 1; without it they are dropped.
    wrapped.MixMono(note, 4, 1.0f, 0.0f, true);
    kSynthBuffer cut(1, 1000, 6);
    cut.MixMono(note, 4, 1.0f, 0.0f, false);
    const float wrappedExpected[] = { 3, 4, 0, 0, 1, 2 };
    const float cutExpected[] = { 0, 0, 0, 0, 1, 2 };
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(wrappedExpected[i], wrapped.At(i, 0)) << i;
        EXPECT_EQ(cutExpected[i], cut.At(i, 0)) << i;
    }
    // A note longer than the loop wraps more than once.
    kSynthBuffer shortLoop(1, 1000, 3);
    // A four-sample note in a three-frame loop wraps onto frame 0 twice: 1 + 4 = 5.
    shortLoop.MixMono(note, 0, 1.0f, 0.0f, true);
    EXPECT_EQ(5.0f, shortLoop.At(0, 0));
}

TEST(kSynthBuffer, PanningKeepsThePowerAndSilencesTheFarSide)
{
    struct Case
    {
        float pan;
        float left;
        float right;
    };
    // The centre gives 1 on each side, so a hard pan gives √2 on one side: 1² + 1² = (√2)², the
    // same power.
    const Case cases[] = {
        { -1.0f, float(M_SQRT2), 0.0f },
        { 0.0f, 1.0f, 1.0f },
        { 1.0f, 0.0f, float(M_SQRT2) },
    };
    for (const Case& c : cases) {
        kSynthBuffer b(2, 1000, 1);
        b.MixMono({ 1.0f }, 0, 1.0f, c.pan, false);
        EXPECT_NEAR(c.left, b.At(0, 0), 1e-6) << c.pan;
        EXPECT_NEAR(c.right, b.At(0, 1), 1e-6) << c.pan;
    }
}

TEST(kSynthBuffer, AFoldedLoopRunsFromItsLastFrameIntoTheMaterialAfterIt)
{
    // Frames 1..10 folded to a loop of 7: the start blends into what
    // followed frame 7, so playing 7 then 1 continues as 7 then 8 did.
    kSynthBuffer b = Ramp(10);
    // Folding 10 frames to 7 puts 8 (the frame after 7) at frame 0 and leaves frame 6 as 7. The
    // three leftover frames blend in with weights falling by thirds: frame 1 is 2/3 of 9 + 1/3 of
    // 2. From frame 3 on the ramp is untouched.
    b.FoldLoop(7);
    ASSERT_EQ(7, b.Frames());
    EXPECT_EQ(8.0f, b.At(0, 0));
    EXPECT_EQ(7.0f, b.At(6, 0));
    EXPECT_FLOAT_EQ(2.0f / 3.0f * 9.0f + 1.0f / 3.0f * 2.0f, b.At(1, 0));
    EXPECT_EQ(4.0f, b.At(3, 0));

    // Material that already repeats with the loop's length is left as it is.
    kSynthBuffer sine(1, 1000, 1300);
    for (int i = 0; i < 1300; i++) {
        sine.At(i, 0) = float(std::sin(2.0 * M_PI * 5.0 * i / 1000.0));
    }
    kSynthBuffer folded = sine;
    folded.FoldLoop(1000);
    for (int i = 0; i < 1000; i++) {
        ASSERT_NEAR(sine.At(i, 0), folded.At(i, 0), 1e-5) << i;
    }
}

TEST(kSynthBuffer, FinishingStepsReachWhatTheyPromise)
{
    kSynthBuffer b(1, 1000, 200);
    for (int i = 0; i < 200; i++) {
        b.At(i, 0) = 0.3f + 0.5f * float(std::sin(i * 0.3));
    }
    b.RemoveDc();
    EXPECT_NEAR(0.0, b.Mean(0), 1e-6);
    b.Normalize(0.8f);
    EXPECT_FLOAT_EQ(0.8f, b.Peak());
    // 0.05 s at 1000 frames per second is a 50-frame fade, so frame 1 carries at most 1/50 of the
    // 0.8 peak.
    b.FadeIn(0.05);
    b.FadeOut(0.05);
    EXPECT_EQ(0.0f, b.At(0, 0));
    EXPECT_EQ(0.0f, b.At(199, 0));
    // The fades touch only their ends.
    EXPECT_LE(std::fabs(b.At(1, 0)), 0.8f / 50.0f + 1e-6f);
    EXPECT_LE(b.Peak(), 0.8f);

    kSynthBuffer silent(2, 1000, 10);
    // An all-zero buffer must stay at zero when normalized.
    silent.Normalize(0.9f);
    EXPECT_EQ(0.0f, silent.Peak());

    kSynthBuffer loud(1, 1000, 2);
    loud.At(0, 0) = 1.0f;
    loud.At(1, 0) = 0.25f;
    // The peak of 1 stays at 1, and the quieter sample is lifted by the drive of 2.
    loud.Saturate(2.0f);
    EXPECT_FLOAT_EQ(1.0f, loud.At(0, 0));
    EXPECT_GT(loud.At(1, 0), 0.25f) << "saturation lifts what lies below the peak";
}
