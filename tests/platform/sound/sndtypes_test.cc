/*
 * Checks the small sound helpers: the volume-to-gain curve against a table, the byte size of a
 * frame, which formats are accepted, and the name given to a result code.
 */
#include "platform/sound/sndtypes.h"

#include <gtest/gtest.h>

TEST(sndTypes, VolumeToGain)
{
    struct Case
    {
        int volume;
        float gain;
    };
    // The table fits gain = 10^(volume/2000): -600 gives 10^-0.3 = 0.501187 and -6000 gives 0.001,
    // while -10000 and anything lower give silence.
    const Case cases[] = {
        { 0, 1.0f }, { -2000, 0.1f }, { -600, 0.501187f }, { -6000, 0.001f },
        { -9999, 1.00115e-5f }, { -10000, 0.0f }, { -20000, 0.0f },
    };
    for (const Case& c : cases) {
        // The tolerance is 1e-4 of the expected gain plus 1e-9, so the zero-gain rows must come
        // out all but exact.
        EXPECT_NEAR(c.gain, snd::VolumeToGain(c.volume), c.gain * 1e-4f + 1e-9f) << c.volume;
    }
}

TEST(sndTypes, Formats)
{
    // Only channels and bits are set here, so the first checks rely on the default sample rate
    // being an accepted one.
    snd::Format f;
    f.channels = 2;
    f.bitsPerSample = 16;
    // Two channels of 16 bits make 2 * 16 / 8 = 4 bytes a frame; one channel of 8 bits makes 1.
    EXPECT_EQ(4, snd::FrameBytes(f));
    EXPECT_TRUE(snd::IsFormatSupported(f));
    f.channels = 1;
    f.bitsPerSample = 8;
    EXPECT_EQ(1, snd::FrameBytes(f));
    EXPECT_TRUE(snd::IsFormatSupported(f));
    f.channels = 3;
    EXPECT_FALSE(snd::IsFormatSupported(f));
    f.channels = 1;
    f.bitsPerSample = 24;
    EXPECT_FALSE(snd::IsFormatSupported(f));
    f.bitsPerSample = 16;
    f.samplesPerSec = 0;
    EXPECT_FALSE(snd::IsFormatSupported(f));
    EXPECT_STREQ("OutOfVoices", snd::ResultName(snd::OutOfVoices));
}
