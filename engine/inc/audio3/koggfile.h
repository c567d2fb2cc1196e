#ifndef K_OGGFILE_H
#define K_OGGFILE_H
//------------------------------------------------------------------------------
/**
    @class kOggFile
    Decodes an Ogg Vorbis file through the file server into 16-bit PCM with
    the stream's channels and rate, with libogg and libvorbis. Open reads the
    three Vorbis headers and prints the comments and the stream's format;
    Read decodes on from where the last call stopped, 4096 file bytes at a
    time. Damaged data inside the stream is reported and skipped. The
    decoded size is not known in advance (GetSize is 0).
*/
#include "audio3/kaudiofile.h"
#include "util/kstring.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

class kFile;

class kOggFile : public kAudioFile
{
public:
    kOggFile();
    /// Closes an open file.
    ~kOggFile() override;

    /// Opens the file and reads its headers; false with a log line when it
    /// cannot be opened or holds no Vorbis stream.
    bool Open(const char* fileName) override;
    void Close() override;
    /// Fills the buffer with whole sample frames; what is not decoded is
    /// silence. Returns the bytes decoded, 0 once the stream has ended.
    int Read(void* buffer, int bytesToRead) override;
    /// Decodes again from the start.
    bool Reset() override;
    /// 0: the decoded size is not known in advance.
    int GetSize() const override;
    const kWaveFormat& GetFormat() const override;

private:
    /// Reads the three headers from the start of the file.
    bool DecodeHeaders();
    /// Frees every decoder state that is set up.
    void ClearDecoder();
    /// Moves decoded samples into out (frames from stored on) as 16-bit;
    /// returns the frames taken.
    int TakeSamples(short* out, int stored, int wanted);
    /// Feeds the decoder: the next packet, or the next page, or more bytes.
    void DecodeMore();
    /// Hands the next 4096 file bytes to the sync state; the bytes read.
    int FeedSync();

    bool done;
    kFile* file;
    kString fileName;
    kWaveFormat format;
    int bytesRead;

    ogg_sync_state syncState;
    ogg_stream_state streamState;
    ogg_page page;
    ogg_packet packet;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dspState;
    vorbis_block block;

    bool syncReady;
    bool streamReady;
    bool infoReady;
    bool dspReady;
    /// Decoded samples may be waiting from the last Read.
    bool pending;
    /// The end of the stream (or of the file) was reached.
    bool eos;
    /// The page in the stream state marks the end of the stream.
    bool pageEos;
};

#endif
