/*
 * Checks kOggFile against a reference decoder. Most tests encode sine frames with EncodeOgg, store
 * them with the fixture's Put, open the result and compare what Read yields with ReferenceDecode
 * of the same file. The fixture's ReadAll drains a file in fixed-size reads and checks the framing
 * and zero-fill rules on each read, so every comparison also checks those rules. The kernel log is
 * cleared before a step and searched afterwards, which ties each expected message to Open or to
 * Read. Broken inputs come from RewritePage, from truncation or overwriting, or from a page built
 * with libogg calls. The last test reaches the same readers through a mounted archive.
 */
#include "audiotestkit.h"
#include "audio3/koggfile.h"
#include "audio3/kwavfile.h"
#include "file/kfileclasses.h"
#include "file/kkpkfileserver.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfileserver2.h"
#include "tools/kkpkbuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace audiotest;

namespace
{

// Fixture for the Ogg tests; it adds ReadAll to the audio fixture's file and log helpers.
class kOggFileTest : public kAudioFixture
{
protected:
    kOggFileTest()
    {
        // The log keeps recording while muted, since the tests find messages in it with Contains.
        this->kernel.log.Mute();
    }

    /// The whole decoded output, in reads of `piece` bytes, checking that
    /// every read gives whole frames and zeroes the rest of the buffer.
    std::vector<short> ReadAll(kOggFile& ogg, int piece, int channels)
    {
        std::vector<short> all;
        std::vector<char> buf(static_cast<size_t>(piece));
        // The guard caps the loop at 100000 reads, so a reader that never returns 0 ends the test
        // instead of hanging it.
        for (int guard = 0; guard < 100000; guard++) {
            // The buffer is filled with a non-zero byte before each read, so any byte past n that
            // Read leaves untouched fails the check below.
            memset(buf.data(), 0x55, buf.size());
            const int n = ogg.Read(buf.data(), piece);
            // A read must hold whole frames of 16-bit samples: 2 bytes per channel, so a multiple
            // of 2 for mono and of 4 for stereo.
            EXPECT_EQ(0, n % (2 * channels));
            // The zero-fill check also runs on the final read that returns 0, where the whole
            // buffer must come back zeroed.
            for (int i = n; i < piece; i++) {
                if (buf[size_t(i)] != 0) {
                    ADD_FAILURE() << "byte " << i << " after the decoded ones is not 0";
                    break;
                }
            }
            // A return of 0 or less ends the stream; nothing from that read is appended.
            if (n <= 0) {
                break;
            }
            // Each sample is two bytes, so n = 4096 appends 2048 samples in the host's byte order.
            const short* s = reinterpret_cast<const short*>(buf.data());
            all.insert(all.end(), s, s + n / 2);
        }
        return all;
    }
};

} // namespace

TEST_F(kOggFileTest, DecodesToTheExactSamplesAndFrames)
{
    struct Case
    {
        int channels;
        int rate;
        int frames;
    };
    // The last case is a single stereo frame at 8000 Hz, the smallest stream the encoder is given.
    const Case cases[] = {
        { 1, 22050, 22050 },
        { 2, 44100, 30000 },
        { 2, 8000, 1 },
    };
    for (const Case& c : cases) {
        const std::string file = this->Put("t.ogg", EncodeOgg(SineFrames(c.frames, c.channels, c.rate, 440.0, 0.5),
                                                              c.channels, c.rate, { "TITLE=probe" }));
        int refChannels = 0;
        int refRate = 0;
        const std::vector<short> expected = ReferenceDecode(this->dir / "t.ogg", refChannels, refRate);
        // The reference must give exactly frames times channels samples before kOggFile is judged
        // against it.
        ASSERT_EQ(size_t(c.frames * c.channels), expected.size());

        this->kernel.log.Clear();
        kOggFile ogg;
        ASSERT_TRUE(ogg.Open(file.c_str()));
        // Open writes each comment of the stream to the log, prefixed with its own name.
        EXPECT_TRUE(this->kernel.log.Contains("COggFile::Open:TITLE=probe\n"));
        EXPECT_TRUE(this->kernel.log.Contains(
            ("Bitstream is " + std::to_string(c.channels) + " channel, " + std::to_string(c.rate) + "Hz").c_str()));
        const kWaveFormat& f = ogg.GetFormat();
        EXPECT_EQ(kWaveFormat::Pcm, f.formatTag);
        EXPECT_EQ(c.channels, f.channels);
        EXPECT_EQ(uint(c.rate), f.samplesPerSec);
        EXPECT_EQ(16, f.bitsPerSample);
        EXPECT_EQ(2 * c.channels, f.blockAlign);
        EXPECT_EQ(uint(c.rate * 2 * c.channels), f.avgBytesPerSec);
        // kOggFile reports a size of 0, unlike kWavFile, whose tests expect the data chunk's
        // length.
        EXPECT_EQ(0, ogg.GetSize());
        // With 6-byte reads a stereo frame of 4 bytes fits only once, so each read may return at
        // most 4 bytes and must zero the other 2.
        for (int piece : { 4096, 1000, 6 }) {
            // Reset rewinds before every pass, so each piece size decodes the stream from its
            // first sample.
            ASSERT_TRUE(ogg.Reset());
            EXPECT_EQ(expected, this->ReadAll(ogg, piece, c.channels)) << c.channels << " channels, pieces " << piece;
        }
        ogg.Close();
    }
}

TEST_F(kOggFileTest, ReadsOf4096BytesGiveWholeFrames)
{
    for (int channels : { 1, 2 }) {
        const int frames = 10000;
        const std::string file =
            this->Put("f.ogg", EncodeOgg(SineFrames(frames, channels, 22050, 300.0, 0.3), channels, 22050));
        kOggFile ogg;
        ASSERT_TRUE(ogg.Open(file.c_str()));
        std::vector<char> buf(4096);
        int total = 0;
        int n = 0;
        // A full read of 4096 bytes holds 2048 mono or 1024 stereo frames. For 10000 frames that
        // is 4 full mono reads and a rest of 3616 bytes, or 9 full stereo reads and a rest of 3136
        // bytes.
        while ((n = ogg.Read(buf.data(), 4096)) == 4096) {
            total += 4096 / (2 * channels);
        }
        // The last read holds the rest; every read after it gives nothing.
        EXPECT_GT(n, 0);
        total += n / (2 * channels);
        EXPECT_EQ(frames, total) << channels;
        EXPECT_EQ(0, ogg.Read(buf.data(), 4096));
        EXPECT_EQ(0, ogg.Read(buf.data(), 4096));
        // A count below one frame gives nothing.
        ASSERT_TRUE(ogg.Reset());
        // Only stereo is tried, because a mono frame is 2 bytes and 3 bytes would still hold one.
        if (2 == channels) {
            EXPECT_EQ(0, ogg.Read(buf.data(), 3));
        }
        ogg.Close();
    }
}

TEST_F(kOggFileTest, SamplesBeyondFullScaleAreClampedAndReported)
{
    // An amplitude of 1.6 asks the encoder for values beyond full scale.
    const std::string file = this->Put("loud.ogg", EncodeOgg(SineFrames(8000, 1, 22050, 200.0, 1.6), 1, 22050));
    kOggFile ogg;
    ASSERT_TRUE(ogg.Open(file.c_str()));
    // The log is cleared after Open, so the clipping message must come from Read.
    this->kernel.log.Clear();
    int refChannels = 0;
    int refRate = 0;
    const std::vector<short> expected = ReferenceDecode(this->dir / "loud.ogg", refChannels, refRate);
    EXPECT_EQ(expected, this->ReadAll(ogg, 4096, 1));
    EXPECT_TRUE(this->kernel.log.Contains("Clipping in frame "));
    // The reference decode must itself reach 32767, which shows the samples really clip and the
    // clipping message is expected.
    bool hitsTop = false;
    for (short v : expected) {
        hitsTop = hitsTop || v == 32767;
    }
    EXPECT_TRUE(hitsTop);
    ogg.Close();
}

namespace
{

/// The file with one page's body changed by op, its checksum made good.
template<class OP>
std::string RewritePage(const std::string& file, int pageIndex, OP op)
{
    // The whole file goes into one sync buffer, and pages are then taken out in order.
    ogg_sync_state oy;
    ogg_sync_init(&oy);
    char* buf = ogg_sync_buffer(&oy, long(file.size()));
    memcpy(buf, file.data(), file.size());
    ogg_sync_wrote(&oy, long(file.size()));
    std::string out;
    ogg_page og;
    // Pages are counted from 0; only complete pages are written back, and all of them except
    // pageIndex are copied unchanged.
    for (int i = 0; ogg_sync_pageout(&oy, &og) == 1; i++) {
        if (i == pageIndex) {
            op(og);
            // The checksum is recomputed after op, so Open fails on the changed content and not on
            // a bad CRC.
            ogg_page_checksum_set(&og);
        }
        // A page is re-serialised as its header followed by its body.
        out.append(reinterpret_cast<const char*>(og.header), size_t(og.header_len));
        out.append(reinterpret_cast<const char*>(og.body), size_t(og.body_len));
    }
    ogg_sync_clear(&oy);
    return out;
}

} // namespace

TEST_F(kOggFileTest, BrokenFilesFailToOpenWithTheirReason)
{
    const std::string good = EncodeOgg(SineFrames(4000, 1, 22050, 440.0, 0.5), 1, 22050);
    // The first page holds the identification header alone.
    const size_t second = good.find("OggS", 4);
    ASSERT_NE(std::string::npos, second);
    // The comment header opens the second page; 7 is no header type.
    const std::string badComment = RewritePage(good, 1, [](ogg_page& og) { og.body[0] = 0x07; });
    // A first page from another stream serial than the rest.
    const std::string otherSerial = RewritePage(good, 1, [](ogg_page& og) { og.header[14] ^= 0x01; });
    struct Case
    {
        const char* what;
        std::string file;
        const char* message;
    };
    // "headers cut" keeps just 40 bytes of page 1, while "first page only" ends exactly where page
    // 1 would start; both run out before the headers are complete.
    const Case cases[] = {
        { "empty", "", "COggFile::Open:Input does not appear to be an Ogg bitstream.\n" },
        { "not Ogg", std::string(5000, 'x'), "COggFile::Open:Input does not appear to be an Ogg bitstream.\n" },
        { "a wav file", Wav(1, 8000, 16, Samples16(Pattern(10, 1))),
          "COggFile::Open:Input does not appear to be an Ogg bitstream.\n" },
        { "headers cut", good.substr(0, second + 40),
          "COggFile::Open:End of file before finding all Vorbis headers!\n" },
        { "first page only", good.substr(0, second),
          "COggFile::Open:End of file before finding all Vorbis headers!\n" },
        { "comment header damaged", badComment, "COggFile::Open:Corrupt secondary header.  Exiting.\n" },
        { "headers of another stream", otherSerial, "COggFile::Open:Corrupt secondary header.  Exiting.\n" },
    };
    // n numbers the files bad0.ogg, bad1.ogg and so on, so each case opens its own file.
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "bad" + std::to_string(n++) + ".ogg";
        const std::string file = this->Put(name, c.file);
        this->kernel.log.Clear();
        kOggFile ogg;
        EXPECT_FALSE(ogg.Open(file.c_str())) << c.what;
        EXPECT_FALSE(ogg.IsOpen()) << c.what;
        EXPECT_TRUE(this->kernel.log.Contains(c.message)) << c.what << ": " << this->kernel.log.GetText();
        // Besides the reason, the log must name the file in quotes, exactly as Put returned it.
        EXPECT_TRUE(this->kernel.log.Contains(("'" + file + "'").c_str())) << c.what;
    }
    // For a missing file only the failure and the closed state are checked, not a message.
    kOggFile missing;
    EXPECT_FALSE(missing.Open("snd:missing.ogg"));
    EXPECT_FALSE(missing.IsOpen());
}

TEST_F(kOggFileTest, NotVorbisIsRefused)
{
    // A valid Ogg page whose first packet is no Vorbis header.
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet op;
    std::string payload = "\x01notvorbis-header-bytes-here........";
    op.packet = reinterpret_cast<unsigned char*>(&payload[0]);
    op.bytes = long(payload.size());
    // b_o_s marks the packet as the first of its stream, so the page is a well-formed stream start
    // that is not Vorbis.
    op.b_o_s = 1;
    op.e_o_s = 0;
    op.granulepos = 0;
    op.packetno = 0;
    ogg_stream_packetin(&os, &op);
    ogg_page og;
    std::string file;
    // A flush forces the one small packet out as a page.
    while (ogg_stream_flush(&os, &og)) {
        file.append(reinterpret_cast<const char*>(og.header), size_t(og.header_len));
        file.append(reinterpret_cast<const char*>(og.body), size_t(og.body_len));
    }
    ogg_stream_clear(&os);
    const std::string name = this->Put("speex.ogg", file);
    kOggFile ogg;
    EXPECT_FALSE(ogg.Open(name.c_str()));
    EXPECT_TRUE(this->kernel.log.Contains("COggFile::Open:This Ogg bitstream does not contain Vorbis audio data.\n"));
}

TEST_F(kOggFileTest, TruncatedAndDamagedBodiesDecodeWhatIsThere)
{
    // Five seconds of stereo at 44100 Hz gives many audio pages, so halving the file cuts inside
    // the audio and not the headers.
    const std::string good = EncodeOgg(SineFrames(5 * 44100, 2, 44100, 440.0, 0.5), 2, 44100);
    int refChannels = 0;
    int refRate = 0;
    this->Put("good.ogg", good);
    const std::vector<short> full = ReferenceDecode(this->dir / "good.ogg", refChannels, refRate);

    // Cut in the middle: a prefix of the samples, and a line naming the file.
    const std::string cutName = this->Put("cut.ogg", good.substr(0, good.size() / 2));
    kOggFile cut;
    ASSERT_TRUE(cut.Open(cutName.c_str())) << good.size() << this->kernel.log.GetText();
    this->kernel.log.Clear();
    const std::vector<short> prefix = this->ReadAll(cut, 4096, 2);
    // The cut file must yield more than a quarter of the samples and fewer than all of them, and
    // those samples must match the start of the reference exactly.
    EXPECT_GT(prefix.size(), full.size() / 4);
    EXPECT_LT(prefix.size(), full.size());
    EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), full.begin()));
    // Put returns paths under the snd: assign, which is how the message names the cut file.
    EXPECT_TRUE(this->kernel.log.Contains("'snd:cut.ogg' ends before its Ogg stream does"));
    cut.Close();

    // Garbage in the middle is reported and skipped.
    std::string damaged = good;
    // 300 bytes from the middle are overwritten with the low byte of i times 31.
    for (size_t i = good.size() / 2; i < good.size() / 2 + 300; i++) {
        damaged[i] = char(i * 31);
    }
    const std::string damagedName = this->Put("damaged.ogg", damaged);
    kOggFile ogg;
    ASSERT_TRUE(ogg.Open(damagedName.c_str()));
    this->kernel.log.Clear();
    const std::vector<short> rest = this->ReadAll(ogg, 4096, 2);
    EXPECT_TRUE(this->kernel.log.Contains("Corrupt or missing data in bitstream; continuing...\n"));
    // Decoding resumes after the damage, so more than half of the samples still come out.
    EXPECT_GT(rest.size(), full.size() / 2);
    EXPECT_LT(rest.size(), full.size());
    ogg.Close();
}

TEST_F(kOggFileTest, ReadersReachFilesInsideArchives)
{
    const std::string wavData = Samples16(Pattern(500, 2));
    this->dir.Write("loose/data/a.wav", Wav(2, 22050, 16, wavData));
    this->dir.Write("loose/data/music/b.ogg", EncodeOgg(SineFrames(9000, 1, 22050, 440.0, 0.5), 1, 22050));
    int channels = 0;
    int rate = 0;
    const std::vector<short> expected = ReferenceDecode(this->dir / "loose/data/music/b.ogg", channels, rate);

    // The file classes are registered before the archive file server is installed by name.
    kAddModules(this->kernel.Get(), kFileClasses);
    this->kernel->ReplaceFileServer("kkpkfileserver");
    this->dir.MakeDir("pack");
    kKpkBuilder builder;
    ASSERT_TRUE(builder.Pack((this->dir / "loose").c_str(), "data", (this->dir / "pack/data.kpk").c_str(), true));
    ASSERT_TRUE(kKpkFileServer::Current()->Mount((this->dir / "pack/data.kpk").c_str()));
    // The "arc" assign resolves the names below through the mounted pack.
    kFileServer2::Instance()->SetAssign("arc", (this->dir / "pack/data/").c_str());

    kWavFile wav;
    ASSERT_TRUE(wav.Open("arc:a.wav"));
    // The buffer is 10 bytes larger than the data, so the read has to stop at the data's end on
    // its own.
    std::vector<char> buf(wavData.size() + 10);
    EXPECT_EQ(int(wavData.size()), wav.Read(buf.data(), int(buf.size())));
    EXPECT_EQ(wavData, std::string(buf.data(), wavData.size()));
    wav.Close();

    kOggFile ogg;
    ASSERT_TRUE(ogg.Open("arc:music/b.ogg"));
    EXPECT_EQ(expected, this->ReadAll(ogg, 4096, 1));
    ogg.Close();
}
