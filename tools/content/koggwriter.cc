/*
 * Encodes interleaved float samples into Ogg Vorbis bytes held in memory, then writes them through
 * kContentFile. Encoder owns the libvorbis and Ogg state: Begin must succeed before Feed, Feed is
 * called with chunks of frames, and a final Feed with no frames ends the stream and flushes the
 * last page. Flags record which parts were set up, so the destructor clears only those. The stream
 * serial is a CRC of the file name, so encoding the same input again yields the same bytes.
 */
#include "tools/content/koggwriter.h"
#include "tools/content/kcontentfile.h"
#include "kernel/kfileserver2.h"

#include <vorbis/vorbisenc.h>

#include <vector>

namespace
{

/// The libvorbis encoder with its Ogg stream, torn down in one place.
class Encoder
{
public:
    // The info is set up on construction, so the destructor can always clear it.
    Encoder() { vorbis_info_init(&this->info); }
    ~Encoder()
    {
        // Parts are cleared in the reverse of the order Begin set them up.
        if (this->streamReady) {
            ogg_stream_clear(&this->stream);
        }
        if (this->dspReady) {
            vorbis_block_clear(&this->block);
            vorbis_dsp_clear(&this->dsp);
        }
        if (this->commentReady) {
            vorbis_comment_clear(&this->comment);
        }
        vorbis_info_clear(&this->info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    bool Begin(int channels, int rate, float quality, const kArray<kString>& comments, int serial)
    {
        // Fails for channel, rate or quality combinations libvorbisenc cannot encode; only info is
        // set up then.
        if (0 != vorbis_encode_init_vbr(&this->info, channels, rate, quality)) {
            return false;
        }
        vorbis_comment_init(&this->comment);
        // Set right after the init, so the destructor clears the comment even if analysis setup
        // fails next.
        this->commentReady = true;
        for (int i = 0; i < comments.Size(); i++) {
            vorbis_comment_add(&this->comment, comments[i].Get());
        }
        if (0 != vorbis_analysis_init(&this->dsp, &this->info)) {
            return false;
        }
        vorbis_block_init(&this->dsp, &this->block);
        this->dspReady = true;
        ogg_stream_init(&this->stream, serial);
        this->streamReady = true;

        ogg_packet id;
        ogg_packet comm;
        ogg_packet code;
        // The identification, comment and codebook packets must open the stream, in this order.
        vorbis_analysis_headerout(&this->dsp, &this->comment, &id, &comm, &code);
        ogg_stream_packetin(&this->stream, &id);
        ogg_stream_packetin(&this->stream, &comm);
        ogg_stream_packetin(&this->stream, &code);
        // The headers sit on pages of their own, as decoders expect.
        ogg_page page;
        while (ogg_stream_flush(&this->stream, &page)) {
            this->Put(page);
        }
        return true;
    }

    /// Hands frames to the encoder; none at all ends the stream.
    void Feed(const float* samples, int numFrames, int channels)
    {
        if (numFrames > 0) {
            // The analysis buffer is planar: interleaved sample i*channels+c goes to buffer[c][i],
            // so in stereo frame 3's right sample, samples[7], goes to buffer[1][3].
            float** buffer = vorbis_analysis_buffer(&this->dsp, numFrames);
            for (int i = 0; i < numFrames; i++) {
                for (int c = 0; c < channels; c++) {
                    buffer[c][i] = samples[i * channels + c];
                }
            }
        }
        // A count of 0 tells libvorbis the input has ended, so it can emit the final packets.
        vorbis_analysis_wrote(&this->dsp, numFrames);
        this->Drain(numFrames == 0);
    }

    std::vector<unsigned char> bytes;

private:
    void Drain(bool last)
    {
        // Loops while a block is ready; pageout only returns full pages, so data can stay buffered
        // until more input or the last call.
        while (vorbis_analysis_blockout(&this->dsp, &this->block) == 1) {
            vorbis_analysis(&this->block, nullptr);
            vorbis_bitrate_addblock(&this->block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&this->dsp, &packet)) {
                ogg_stream_packetin(&this->stream, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&this->stream, &page)) {
                    this->Put(page);
                }
            }
        }
        ogg_page page;
        // Only on the last call does flush push out the remaining partial page.
        while (last && ogg_stream_flush(&this->stream, &page)) {
            this->Put(page);
        }
    }

    void Put(const ogg_page& page)
    {
        this->bytes.insert(this->bytes.end(), page.header, page.header + page.header_len);
        this->bytes.insert(this->bytes.end(), page.body, page.body + page.body_len);
    }

    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    bool commentReady = false;
    bool dspReady = false;
    bool streamReady = false;
};

} // namespace

bool kOggWriter::Write(const kString& fileName, const float* samples, int numFrames, int channels, int rate,
                       float quality, const kArray<kString>& comments)
{
    k_assert(channels > 0 && rate > 0 && numFrames >= 0);
    const kString name = fileName.ExtractFileName();
    Encoder encoder;
    if (!encoder.Begin(channels, rate, quality, comments,
                       int(kFileServer2::Crc(name.Get(), name.Length()) & 0x7fffffff))) {
        kPrintf("kOggWriter: the encoder refuses %d channels at %d Hz for '%s'\n", channels, rate,
                fileName.Get());
        return false;
    }
    // Input goes in chunks of at most 4096 frames; 10000 frames are fed as 4096, 4096 and 1808.
    const int piece = 4096;
    for (int done = 0; done < numFrames; done += piece) {
        const int n = (numFrames - done < piece) ? (numFrames - done) : piece;
        encoder.Feed(samples + done * channels, n, channels);
    }
    // Sent even when numFrames is 0, giving a stream that holds only headers.
    encoder.Feed(nullptr, 0, channels);
    kContentFile file;
    // Short-circuit order: nothing is written if Open fails and Commit runs only after a
    // successful Write.
    return file.Open(fileName) && file.Write(encoder.bytes.data(), int(encoder.bytes.size())) && file.Commit();
}
