#include "tools/synth/kecho.h"
#include "tools/synth/kreverb.h"
#include "tools/synth/ksynthbuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

const int Rate = 8000;

/// Two clicks, the last one close to the end: its echoes come after the end.
kSynthBuffer Clicks(int frames, int repeats)
{
    kSynthBuffer b(1, Rate, frames * repeats);
    for (int r = 0; r < repeats; r++) {
        b.At(r * frames + 100, 0) = 1.0f;
        b.At(r * frames + frames - 50, 0) = -0.7f;
    }
    return b;
}

} // namespace

TEST(kStereoEffect, ALoopGetsTheTailsOfItsEndAtItsStart)
{
    // The looped effect must equal what it gives once the material has
    // been repeating for a while: the middle of three plain repeats.
    struct Case
    {
        const char* what;
        std::unique_ptr<kStereoEffect> (*make)();
    };
    const Case cases[] = {
        { "echo", [] { return std::unique_ptr<kStereoEffect>(new kEcho(Rate, 0.07, 0.3)); } },
        { "reverb", [] { return std::unique_ptr<kStereoEffect>(new kReverb(Rate, 0.2, 0.5)); } },
    };
    const int frames = 2 * Rate;
    for (const Case& c : cases) {
        kSynthBuffer looped(2, Rate, frames);
        c.make()->Apply(Clicks(frames, 1), looped, 1.0f, true);
        kSynthBuffer plain(2, Rate, 3 * frames);
        c.make()->Apply(Clicks(frames, 3), plain, 1.0f, false);

        float startEnergy = 0.0f;
        for (int i = 0; i < 1000; i++) {
            startEnergy += std::fabs(looped.At(i, 0)) + std::fabs(looped.At(i, 1));
        }
        EXPECT_GT(startEnergy, 0.0f) << c.what << ": nothing rings on into the start";
        for (int i = 0; i < frames; i++) {
            for (int ch = 0; ch < 2; ch++) {
                ASSERT_NEAR(plain.At(frames + i, ch), looped.At(i, ch), 1e-4) << c.what << " frame " << i;
            }
        }
    }
}

TEST(kStereoEffect, TheEchoAlternatesSidesAndFades)
{
    kSynthBuffer send(1, Rate, Rate);
    send.At(0, 0) = 1.0f;
    kSynthBuffer out(2, Rate, Rate);
    kEcho echo(Rate, 0.1, 0.5);
    echo.Apply(send, out, 1.0f, false);
    const int d = Rate / 10;
    EXPECT_FLOAT_EQ(1.0f, out.At(d, 0));
    EXPECT_EQ(0.0f, out.At(d, 1));
    // The second repeat comes on the right, quieter and spread by the darkening.
    float right = 0.0f;
    float left = 0.0f;
    for (int i = 2 * d; i < 3 * d; i++) {
        right += out.At(i, 1);
        left += std::fabs(out.At(i, 0));
    }
    EXPECT_NEAR(0.5f, right, 0.01f);
    EXPECT_EQ(0.0f, left);
}
