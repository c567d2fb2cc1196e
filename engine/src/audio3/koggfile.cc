/*
 * Decodes an Ogg Vorbis file into 16-bit interleaved PCM using libogg and libvorbis. Open opens
 * the file, and DecodeHeaders reads the three Vorbis headers and fills the wave format. Read asks
 * TakeSamples for decoded frames and calls DecodeMore to push one more packet or page through the
 * decoder whenever those run out. The ready flags record which library states are initialised, so
 * ClearDecoder frees just those. Reset rewinds the file and decodes the headers again.
 */
#include "audio3/koggfile.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"

#include <cstring>

namespace
{

/// Bytes handed to the sync state per file read.
const int ReadBytes = 4096;

} // namespace

kOggFile::kOggFile() :
    done(false),
    file(nullptr),
    bytesRead(0),
    syncReady(false),
    streamReady(false),
    infoReady(false),
    dspReady(false),
    pending(false),
    eos(false),
    pageEos(false)
{
    // The library structs start zeroed before any init call touches them.
    memset(&this->syncState, 0, sizeof(this->syncState));
    memset(&this->streamState, 0, sizeof(this->streamState));
    memset(&this->page, 0, sizeof(this->page));
    memset(&this->packet, 0, sizeof(this->packet));
    memset(&this->info, 0, sizeof(this->info));
    memset(&this->comment, 0, sizeof(this->comment));
    memset(&this->dspState, 0, sizeof(this->dspState));
    memset(&this->block, 0, sizeof(this->block));
}

kOggFile::~kOggFile()
{
    if (this->IsOpen()) {
        this->Close();
    }
}

//------------------------------------------------------------------------------
bool kOggFile::Open(const char* fileName)
{
    k_assert(!this->file);
    k_assert(fileName);
    this->fileName = fileName;
    this->file = kFileServer2::Instance()->NewFileObject();
    if (this->file->Open(fileName, "rb")) {
        this->isOpen = true;
        if (this->DecodeHeaders()) {
            return true;
        }
        kPrintf("kOggFile::Open(): '%s' holds no Ogg Vorbis stream that can be read\n", fileName);
        // Close frees whatever header decoding set up and releases the file.
        this->Close();
        return false;
    }
    this->file->Release();
    this->file = nullptr;
    return false;
}

void kOggFile::Close()
{
    k_assert(this->file);
    this->ClearDecoder();
    this->file->Release();
    this->file = nullptr;
    this->isOpen = false;
}

bool kOggFile::Reset()
{
    k_assert(this->file);
    this->ClearDecoder();
    if (!this->file->Seek(0, kFile::START)) {
        return false;
    }
    return this->DecodeHeaders();
}

int kOggFile::GetSize() const
{
    k_assert(this->file);
    // Always 0: the decoded size is not known without decoding the whole stream.
    return 0;
}

const kWaveFormat& kOggFile::GetFormat() const
{
    k_assert(this->file);
    return this->format;
}

//------------------------------------------------------------------------------
void kOggFile::ClearDecoder()
{
    // States are freed in reverse order of setup: the block and DSP state go before the info they
    // were built from.
    if (this->dspReady) {
        vorbis_block_clear(&this->block);
        vorbis_dsp_clear(&this->dspState);
        this->dspReady = false;
    }
    if (this->infoReady) {
        vorbis_comment_clear(&this->comment);
        vorbis_info_clear(&this->info);
        this->infoReady = false;
    }
    if (this->streamReady) {
        ogg_stream_clear(&this->streamState);
        this->streamReady = false;
    }
    if (this->syncReady) {
        ogg_sync_clear(&this->syncState);
        this->syncReady = false;
    }
}

int kOggFile::FeedSync()
{
    // Asks the sync state for room for ReadBytes, reads into it and reports what arrived. A failed
    // or empty read counts as 0 bytes, which callers treat as end of file.
    char* buf = ogg_sync_buffer(&this->syncState, ReadBytes);
    const int got = this->file->Read(buf, ReadBytes);
    this->bytesRead = (got > 0) ? got : 0;
    ogg_sync_wrote(&this->syncState, this->bytesRead);
    return this->bytesRead;
}

bool kOggFile::DecodeHeaders()
{
    // Clears any earlier decoder so that Reset can call this on a rewound file.
    this->ClearDecoder();
    this->pending = false;
    this->eos = false;
    this->done = false;
    this->pageEos = false;
    ogg_sync_init(&this->syncState);
    this->syncReady = true;

    const int firstBytes = this->FeedSync();
    // The first page must come out of the first read; otherwise the file is not taken as Ogg.
    if (1 != ogg_sync_pageout(&this->syncState, &this->page)) {
        if (firstBytes < ReadBytes) {
            kPrintf("COggFile::Open:Done.\n");
        }
        kPrintf("COggFile::Open:Input does not appear to be an Ogg bitstream.\n");
        return false;
    }
    ogg_stream_init(&this->streamState, ogg_page_serialno(&this->page));
    // Each ready flag is set right after its init call, so any failure below still leaves
    // ClearDecoder freeing exactly what exists.
    this->streamReady = true;
    vorbis_info_init(&this->info);
    vorbis_comment_init(&this->comment);
    this->infoReady = true;
    if (ogg_stream_pagein(&this->streamState, &this->page) < 0) {
        kPrintf("COggFile::Open:Error reading first page of Ogg bitstream data.\n");
        return false;
    }
    if (1 != ogg_stream_packetout(&this->streamState, &this->packet)) {
        kPrintf("COggFile::Open:Error reading initial header packet.\n");
        return false;
    }
    // The first packet must be the Vorbis identification header.
    if (vorbis_synthesis_headerin(&this->info, &this->comment, &this->packet) < 0) {
        kPrintf("COggFile::Open:This Ogg bitstream does not contain Vorbis audio data.\n");
        return false;
    }

    // The comment and codebook headers may span pages.
    int headers = 0;
    // A page result of 0 means more bytes are needed; a negative one is a gap and is skipped.
    while (headers < 2) {
        int result = ogg_sync_pageout(&this->syncState, &this->page);
        if (0 == result) {
            if (0 == this->FeedSync()) {
                kPrintf("COggFile::Open:End of file before finding all Vorbis headers!\n");
                return false;
            }
            continue;
        }
        if (1 != result) {
            continue;
        }
        ogg_stream_pagein(&this->streamState, &this->page);
        while (headers < 2) {
            result = ogg_stream_packetout(&this->streamState, &this->packet);
            if (0 == result) {
                break;
            }
            if (result < 0 || vorbis_synthesis_headerin(&this->info, &this->comment, &this->packet) < 0) {
                kPrintf("COggFile::Open:Corrupt secondary header.  Exiting.\n");
                return false;
            }
            headers++;
        }
    }

    for (int i = 0; i < this->comment.comments; i++) {
        kPrintf("COggFile::Open:%s\n", this->comment.user_comments[i]);
    }
    kPrintf("COggFile::Open:\nBitstream is %d channel, %ldHz\n", this->info.channels, this->info.rate);
    kPrintf("COggFile::Open:Encoded by: %s\n\n", this->comment.vendor ? this->comment.vendor : "");

    // Output is always 16-bit PCM: stereo at 44100 Hz gives blockAlign 4 and 176400 bytes per
    // second.
    this->format = kWaveFormat();
    this->format.formatTag = kWaveFormat::Pcm;
    this->format.channels = ushort(this->info.channels);
    this->format.samplesPerSec = uint(this->info.rate);
    this->format.bitsPerSample = 16;
    this->format.blockAlign = ushort(2 * this->info.channels);
    this->format.avgBytesPerSec = uint(this->info.rate) * 2u * uint(this->info.channels);

    // Only on success is dspReady set, which Read checks before decoding.
    if (0 != vorbis_synthesis_init(&this->dspState, &this->info)) {
        kPrintf("COggFile::Open:Corrupt secondary header.  Exiting.\n");
        return false;
    }
    vorbis_block_init(&this->dspState, &this->block);
    this->dspReady = true;
    return true;
}

//------------------------------------------------------------------------------
int kOggFile::Read(void* buffer, int bytesToRead)
{
    k_assert(this->file);
    k_assert(buffer);
    k_assert(0 < bytesToRead);
    // The buffer is zeroed first, so any bytes left unfilled at the end of the stream are silence.
    memset(buffer, 0, size_t(bytesToRead));
    if (!this->dspReady) {
        return 0;
    }
    const int channels = this->info.channels;
    // Requests are counted in whole frames: 4096 bytes in stereo is 1024 frames, and 4095 bytes is
    // 1023 frames with the last bytes left zero.
    const int wanted = bytesToRead / (2 * channels);
    short* out = static_cast<short*>(buffer);
    int stored = 0;
    while (stored < wanted) {
        stored += this->TakeSamples(out, stored, wanted);
        if (stored == wanted) {
            break;
        }
        // Once DecodeMore has marked the end of the stream and no samples are left, done is set
        // and the partial count is returned.
        if (this->eos) {
            this->done = true;
            break;
        }
        this->DecodeMore();
    }
    // pending tells whether the last request was filled in full.
    this->pending = (stored == wanted);
    return stored * channels * 2;
}

int kOggFile::TakeSamples(short* out, int stored, int wanted)
{
    const int channels = this->info.channels;
    float** pcm = nullptr;
    int taken = 0;
    int samples = 0;
    // Takes as many frames as the decoder has ready, up to what is still wanted, and tells the
    // decoder how many it consumed.
    while (stored + taken < wanted && (samples = vorbis_synthesis_pcmout(&this->dspState, &pcm)) > 0) {
        const int n = (samples < wanted - stored - taken) ? samples : (wanted - stored - taken);
        bool clipped = false;
        for (int c = 0; c < channels; c++) {
            const float* src = pcm[c];
            // Samples are interleaved: frame f of channel c goes to index f * channels + c.
            short* dst = out + size_t(stored + taken) * size_t(channels) + size_t(c);
            for (int j = 0; j < n; j++) {
                // Nearest value, halves up; the double sum keeps the floor exact.
                const double v = double(src[j]) * 32767.0 + 0.5;
                int value;
                if (v >= 32767.0) {
                    value = 32767;
                    // A sample of exactly 1.0 gives 32767.5 and is not reported; only values that
                    // reach 32768 count as clipping.
                    clipped = clipped || v >= 32768.0;
                } else if (v < -32768.0) {
                    value = -32768;
                    clipped = true;
                } else {
                    // Adding 32768 makes the value non-negative, so truncation acts as floor. A
                    // sample of -0.00002 gives v = -0.155 and so -1, where plain truncation would
                    // give 0.
                    value = int(v + 32768.0) - 32768;
                }
                dst[size_t(j) * size_t(channels)] = short(value);
            }
        }
        if (clipped) {
            kPrintf("Clipping in frame %ld\n", long(this->dspState.sequence));
        }
        vorbis_synthesis_read(&this->dspState, n);
        taken += n;
    }
    return taken;
}

void kOggFile::DecodeMore()
{
    // A packet left in the stream state from the current page comes first.
    const int packetResult = ogg_stream_packetout(&this->streamState, &this->packet);
    // Each call does one step: decode a waiting packet, skip a gap, mark the end, take a page, or
    // read more bytes. Read keeps calling until samples appear or eos is set.
    if (packetResult > 0) {
        if (0 == vorbis_synthesis(&this->block, &this->packet)) {
            vorbis_synthesis_blockin(&this->dspState, &this->block);
        }
        return;
    }
    if (packetResult < 0) {
        // A hole in the data: skip it.
        return;
    }
    // The end is reached only after the page flagged last has been drained of its packets.
    if (this->pageEos) {
        this->eos = true;
        return;
    }
    const int pageResult = ogg_sync_pageout(&this->syncState, &this->page);
    if (0 == pageResult) {
        // Running out of file before the last page also ends the stream.
        if (0 == this->FeedSync()) {
            kPrintf("kOggFile::Read(): '%s' ends before its Ogg stream does\n", this->fileName.Get());
            this->eos = true;
        }
        return;
    }
    if (pageResult < 0) {
        kPrintf("Corrupt or missing data in bitstream; continuing...\n");
        return;
    }
    // Pages of another stream are refused and left alone.
    if (0 == ogg_stream_pagein(&this->streamState, &this->page)) {
        // Remembers whether this page is the stream's last; this is checked once its packets are
        // used up.
        this->pageEos = (0 != ogg_page_eos(&this->page));
    }
}
