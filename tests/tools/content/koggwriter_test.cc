/*
 * Tests that kOggWriter::Write makes Ogg files that the engine's kOggFile reader opens with the
 * given channel count, rate and comments. The decoded file must hold exactly the frames written
 * and stay close to the input. Two writes of one input must give identical bytes, and a path that
 * cannot be written must fail with the path logged. The fixture mutes the kernel log and points
 * the "out" assign at a fresh temporary folder, so every "out:" file the tests name lands there.
 * Tones builds the interleaved input signal.
 */
#include "tools/content/koggwriter.h"
#include "audio3/koggfile.h"
#include "common/ktestaudiodecode.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "kernel/kfileserver2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class kOggWriterTest : public kKernelFixture
{
protected:
    kOggWriterTest()
    {
        this->kernel.log.Mute();
        // Every file the tests write or read is named through "out:", so this assign alone decides
        // which temporary folder they land in.
        kFileServer2::Instance()->SetAssign("out", (this->dir.Path() + "/").c_str());
    }

    /// Interleaved sines, a different pitch in each channel.
    static std::vector<float> Tones(int frames, int channels, int rate)
    {
        std::vector<float> s(size_t(frames * channels));
        for (int i = 0; i < frames; i++) {
            for (int c = 0; c < channels; c++) {
                // Channel c plays 330 + 110·c Hz, so channel 0 is 330 Hz and channel 1 is 440 Hz.
                // The amplitude of 0.5 keeps every sample well inside full scale.
                s[size_t(i * channels + c)] = float(0.5 * std::sin(2.0 * M_PI * (330.0 + 110.0 * c) * i / rate));
            }
        }
        return s;
    }

    kTestTempDir dir;
};

} // namespace

TEST_F(kOggWriterTest, DecodesToTheFramesGivenAndCloseToTheSignal)
{
    struct Case
    {
        int channels;
        int rate;
        int frames;
    };
    // A stereo clip three seconds plus 17 frames long, so not a whole number of seconds; a short
    // mono clip at half the rate; and a single stereo frame.
    const Case cases[] = {
        { 2, 44100, 44100 * 3 + 17 },
        { 1, 22050, 5000 },
        { 2, 44100, 1 },
    };
    for (const Case& c : cases) {
        const std::vector<float> in = Tones(c.frames, c.channels, c.rate);
        kArray<kString> comments;
        comments.Append("TITLE=probe");
        comments.Append("BPM=120");
        // Every case rewrites the same path, so each Open below sees only this case's file.
        ASSERT_TRUE(kOggWriter::Write("out:t.ogg", in.data(), c.frames, c.channels, c.rate, 0.3f, comments));

        // The log is cleared first so the comment lines found below can only come from this Open,
        // not from an earlier case.
        this->kernel.log.Clear();
        kOggFile ogg;
        ASSERT_TRUE(ogg.Open("out:t.ogg"));
        // Open logs each comment as "COggFile::Open:" followed by its text, and that is how the
        // test sees that both comments survived the write.
        EXPECT_TRUE(this->kernel.log.Contains("COggFile::Open:TITLE=probe\n"));
        EXPECT_TRUE(this->kernel.log.Contains("COggFile::Open:BPM=120\n"));
        EXPECT_EQ(c.channels, ogg.GetFormat().channels);
        EXPECT_EQ(uint(c.rate), ogg.GetFormat().samplesPerSec);
        const std::vector<short> out = kTestDecodeAll(ogg);
        ogg.Close();
        // A loop stays a loop only when not one frame is added or lost.
        ASSERT_EQ(in.size(), out.size()) << c.frames << " frames";
        // The one-frame case checks only its length; the signal comparison runs on the two longer
        // cases.
        if (c.frames < 1000) {
            continue;
        }
        double error = 0.0;
        double signal = 0.0;
        for (size_t i = 0; i < in.size(); i++) {
            // Decoded 16-bit samples are scaled by 1/32768 back to the float range of the input
            // before they are compared.
            const double d = out[i] / 32768.0 - in[i];
            error += d * d;
            signal += double(in[i]) * in[i];
        }
        // A ratio of 0.001 means the error power is 30 dB below the signal power, since
        // 10·log10(1000) = 30.
        EXPECT_LT(error / signal, 0.001) << "the decoded signal is more than 30 dB off";
    }
}

TEST_F(kOggWriterTest, TheSameInputGivesTheSameBytes)
{
    const std::vector<float> in = Tones(20000, 2, 44100);
    const kArray<kString> none;
    ASSERT_TRUE(kOggWriter::Write("out:a.ogg", in.data(), 20000, 2, 44100, 0.3f, none));
    ASSERT_TRUE(kOggWriter::Write("out:sub/a.ogg", in.data(), 20000, 2, 44100, 0.3f, none));
    const std::string a = this->dir.Read("a.ogg");
    EXPECT_FALSE(a.empty());
    // Equal bytes mean the writer puts nothing into the file that differs between two writes of
    // the same input.
    EXPECT_EQ(a, this->dir.Read("sub/a.ogg"));
}

TEST_F(kOggWriterTest, AFileThatCannotBeWrittenIsReported)
{
    // A plain file named "plain" makes "plain/bad.ogg" a path beneath a file, which cannot be
    // created.
    this->dir.Write("plain", "x");
    const float s[] = { 0.0f, 0.0f };
    const kArray<kString> none;
    EXPECT_FALSE(kOggWriter::Write("out:plain/bad.ogg", s, 1, 2, 44100, 0.3f, none));
    EXPECT_TRUE(this->kernel.log.Contains("plain/bad.ogg"));
}
