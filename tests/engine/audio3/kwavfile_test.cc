/*
 * Checks kWavFile's RIFF parsing with files built from Riff, Chunk and PcmFormat. The tests cover
 * the data chunk read whole in any piece size, format records with extra bytes, chunks that claim
 * more than the file holds, RIFF sizes that have to be walked, and broken files that end the
 * process with a message naming the file. The last test checks the kAudioFile base defaults. Tests
 * write through Put and open the snd: path it returns.
 */
#include "audiotestkit.h"
#include "audio3/kwavfile.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace audiotest;

namespace
{

class kWavFileTest : public kAudioFixture
{
protected:
    /// Everything a file gives when read in pieces of `piece` bytes.
    std::string ReadAll(kWavFile& wav, int piece)
    {
        // Unlike the Ogg helper, this ReadAll does not check zero fill; it only keeps each count
        // between 0 and piece.
        std::string all;
        std::vector<char> buf(static_cast<size_t>(piece));
        for (int guard = 0; guard < 100000; guard++) {
            const int n = wav.Read(buf.data(), piece);
            EXPECT_GE(n, 0);
            EXPECT_LE(n, piece);
            if (n <= 0) {
                break;
            }
            all.append(buf.data(), size_t(n));
        }
        return all;
    }
};

} // namespace

TEST_F(kWavFileTest, ReadsTheDataChunkOnceInAnyPieces)
{
    struct Case
    {
        const char* what;
        int channels;
        int bits;
        int frames;
    };
    const Case cases[] = {
        { "16-bit stereo", 2, 16, 1000 },
        { "16-bit mono", 1, 16, 777 },
        { "8-bit mono, odd data size", 1, 8, 333 },
        { "8-bit stereo", 2, 8, 10 },
    };
    for (const Case& c : cases) {
        std::string data;
        if (16 == c.bits) {
            data = Samples16(Pattern(c.frames, c.channels));
        } else {
            // 8-bit samples are the low byte of i times 3, so the values wrap past 255.
            for (int i = 0; i < c.frames * c.channels; i++) {
                data += char(i * 3);
            }
        }
        // An unknown chunk before the format and one after the data are skipped.
        const std::string file = Riff(Chunk("LIST", "abc") + Chunk("fmt ", PcmFormat(c.channels, 22050, c.bits)) +
                                      Chunk("data", data) + Chunk("cue ", "12345678"));
        const std::string name = this->Put("t.wav", file);
        kWavFile wav;
        ASSERT_TRUE(wav.Open(name.c_str())) << c.what;
        // GetSize is the data chunk's byte count; for 1000 stereo 16-bit frames that is 4000.
        EXPECT_EQ(int(data.size()), wav.GetSize()) << c.what;
        const kWaveFormat& f = wav.GetFormat();
        EXPECT_EQ(kWaveFormat::Pcm, f.formatTag) << c.what;
        EXPECT_EQ(c.channels, f.channels) << c.what;
        EXPECT_EQ(22050u, f.samplesPerSec) << c.what;
        EXPECT_EQ(c.bits, f.bitsPerSample) << c.what;
        // blockAlign is bytes per frame: 4 for 16-bit stereo, 1 for 8-bit mono.
        EXPECT_EQ(c.channels * c.bits / 8, f.blockAlign) << c.what;
        EXPECT_EQ(0, f.GetExtraSize()) << c.what;
        // Pieces run from 1 byte to 100000 bytes, which is larger than any of these data chunks,
        // so the last size reads everything at once.
        for (int piece : { 1, 7, 4096, 100000 }) {
            EXPECT_TRUE(wav.Reset());
            EXPECT_EQ(data, this->ReadAll(wav, piece)) << c.what << " in pieces of " << piece;
            char b[4];
            // After the data is used up, further reads give 0 until Reset.
            EXPECT_EQ(0, wav.Read(b, 4)) << c.what;
        }
        wav.Close();
        EXPECT_FALSE(wav.IsOpen());
    }
}

TEST_F(kWavFileTest, OtherFormatTagsKeepTheirExtraBytes)
{
    // An extensible record: 22 extra bytes with the PCM sub-format.
    std::string extra = Le16(16) + Le32(3);
    // With the 2-byte and two 4-byte fields before it, the 12-byte tail brings the extra record to
    // 22 bytes.
    extra += Le32(1) + std::string("\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 12);
    std::string fmt = PcmFormat(2, 44100, 16);
    // The first two bytes of a format record are the little-endian format tag, here 0xFFFE, which
    // Open must report as Extensible.
    fmt[0] = char(0xfe);
    fmt[1] = char(0xff);
    // The extra-size field goes right after the 16-byte PCM record, followed by that many bytes.
    fmt += Le16(int(extra.size())) + extra;
    const std::string data = Samples16(Pattern(20, 2));
    const std::string name = this->Put("ext.wav", Riff(Chunk("fmt ", fmt) + Chunk("data", data)));
    kWavFile wav;
    ASSERT_TRUE(wav.Open(name.c_str()));
    const kWaveFormat& f = wav.GetFormat();
    EXPECT_EQ(kWaveFormat::Extensible, f.formatTag);
    ASSERT_EQ(22, f.GetExtraSize());
    EXPECT_EQ(0, memcmp(&f.extraBytes[0], extra.data(), 22));
    EXPECT_EQ(int(data.size()), wav.GetSize());
}

TEST_F(kWavFileTest, ShortDataChunkIsReadAsFarAsTheFileGoes)
{
    const std::string data = Samples16(Pattern(100, 2));
    // The chunk claims 1000 bytes more than the file holds.
    const std::string file =
        Riff(Chunk("fmt ", PcmFormat(2, 22050, 16)) + Chunk("data", data, int64_t(data.size()) + 1000));
    const std::string name = this->Put("short.wav", file);
    this->kernel.log.Mute();
    kWavFile wav;
    ASSERT_TRUE(wav.Open(name.c_str()));
    // Open logs a line naming the file and still opens it.
    EXPECT_TRUE(this->kernel.log.Contains("short.wav"));
    EXPECT_EQ(int(data.size()), wav.GetSize());
    EXPECT_EQ(data, this->ReadAll(wav, 333));
}

TEST_F(kWavFileTest, StreamedRiffSizesAreWalkedToTheEndOfTheFile)
{
    const std::string data = Samples16(Pattern(50, 1));
    // A RIFF size of 0 or 0xffffffff does not match the file, so Open has to find the chunks by
    // walking to the end of the file.
    for (int64_t riffSize : { int64_t(0), int64_t(0xffffffff) }) {
        const std::string name =
            this->Put("s.wav", Riff(Chunk("fmt ", PcmFormat(1, 8000, 16)) + Chunk("data", data), riffSize));
        kWavFile wav;
        ASSERT_TRUE(wav.Open(name.c_str()));
        EXPECT_EQ(data, this->ReadAll(wav, 64));
    }
}

TEST_F(kWavFileTest, BrokenFilesAreFatalAndNamed)
{
    const std::string fmt = PcmFormat(2, 22050, 16);
    const std::string data = Chunk("data", Samples16(Pattern(10, 2)));
    std::string adpcm = fmt;
    // Tag 2 is not PCM, so its format record has to carry an extra-size field.
    adpcm[0] = 2;
    struct Case
    {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        { "empty", "" },
        { "no RIFF", "RIFX" + Le32(100) + "WAVE" + Chunk("fmt ", fmt) + data },
        { "no WAVE", Riff(Chunk("fmt ", fmt) + data).replace(8, 4, "AVI ") },
        { "header cut", std::string("RIFF\x10\x00\x00\x00WA", 10) },
        { "no fmt", Riff(data) },
        { "fmt too small", Riff(Chunk("fmt ", fmt.substr(0, 14)) + data) },
        { "fmt beyond the file", Riff(Chunk("fmt ", fmt, 4000)) },
        { "extra size beyond the chunk", Riff(Chunk("fmt ", adpcm + Le16(40) + "xy") + data) },
        { "no extra size", Riff(Chunk("fmt ", adpcm) + data) },
        { "no data", Riff(Chunk("fmt ", fmt) + Chunk("LIST", "abcd")) },
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = "bad" + std::to_string(n++) + ".wav";
        const std::string name = this->Put(file, c.file);
        EXPECT_DEATH(
            {
                kWavFile wav;
                wav.Open(name.c_str());
            },
            "not a wav file \\(snd:" + file + "\\)")
            << c.what;
    }
    EXPECT_DEATH(
        {
            kWavFile wav;
            wav.Open("snd:missing.wav");
        },
        "failed to open file 'snd:missing.wav'");
}

TEST_F(kWavFileTest, BaseClassHasNoFormat)
{
    // The base class opens anything, has size 0 and resets; only GetFormat fails.
    kAudioFile base;
    EXPECT_TRUE(base.Open("x"));
    EXPECT_EQ(0, base.GetSize());
    EXPECT_TRUE(base.Reset());
    EXPECT_DEATH(base.GetFormat(), "kAudioFile::GetFormat\\(\\): not implemented!");
    base.Close();
}
