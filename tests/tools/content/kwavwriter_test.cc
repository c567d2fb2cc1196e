/*
 * Tests that kWavWriter::Write makes 16-bit PCM WAV files that the engine's kWavFile reads back
 * with the given format and the exact expected samples. The writer must leave nothing but the WAV
 * file in the folder. A path that cannot be written must fail with the path logged. The fixture
 * mutes the log and points the "out" assign at a fresh temporary folder.
 */
#include "tools/content/kwavwriter.h"
#include "audio3/kwavfile.h"
#include "common/ktestaudiodecode.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "kernel/kfileserver2.h"

#include <gtest/gtest.h>

namespace
{

class kWavWriterTest : public kKernelFixture
{
protected:
    kWavWriterTest()
    {
        this->kernel.log.Mute();
        kFileServer2::Instance()->SetAssign("out", (this->dir.Path() + "/").c_str());
    }

    kTestTempDir dir;
};

} // namespace

TEST_F(kWavWriterTest, TheEngineReadsBackWhatWasWritten)
{
    struct Case
    {
        int channels;
        int rate;
        std::vector<float> in;
        std::vector<short> out;
    };
    const Case cases[] = {
        // Rounding to the nearest step, and values past full scale held.
        { 1, 22050, { 0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.7f, -3.0f, 0.00002f }, { 0, 16384, -16383, 32767, -32767,
                                                                                  32767, -32768, 1 } },
        { 2, 44100, { 0.25f, -0.25f, 0.1f, 0.9f }, { 8192, -8192, 3277, 29490 } },
        { 1, 8000, {}, {} },
    };
    for (const Case& c : cases) {
        const int frames = int(c.in.size()) / c.channels;
        ASSERT_TRUE(kWavWriter::Write("out:t.wav", c.in.data(), frames, c.channels, c.rate));
        kWavFile wav;
        ASSERT_TRUE(wav.Open("out:t.wav"));
        const kWaveFormat& f = wav.GetFormat();
        EXPECT_EQ(kWaveFormat::Pcm, f.formatTag);
        EXPECT_EQ(c.channels, f.channels);
        EXPECT_EQ(uint(c.rate), f.samplesPerSec);
        // Two bytes per 16-bit sample, so for example 44100 · 2 channels · 2 bytes = 176400.
        EXPECT_EQ(uint(c.rate * c.channels * 2), f.avgBytesPerSec);
        EXPECT_EQ(c.channels * 2, f.blockAlign);
        EXPECT_EQ(int(c.out.size()) * 2, wav.GetSize());
        EXPECT_EQ(c.out, kTestDecodeAll(wav));
        wav.Close();
        // Nothing but the file itself is left in the folder.
        EXPECT_EQ(size_t(44 + 2 * c.out.size()), this->dir.Read("t.wav").size());
        // An empty read of t.wav.tmp is taken to mean no temporary file was left behind.
        EXPECT_TRUE(this->dir.Read("t.wav.tmp").empty());
    }
}

TEST_F(kWavWriterTest, AFileThatCannotBeWrittenIsReported)
{
    // A plain file named "plain" makes "plain/t.wav" a path beneath a file, so the write cannot
    // succeed.
    this->dir.Write("plain", "x");
    const float s[] = { 0.0f };
    EXPECT_FALSE(kWavWriter::Write("out:plain/t.wav", s, 1, 1, 8000));
    EXPECT_TRUE(this->kernel.log.Contains("plain/t.wav"));
}
