/*
 * Writes clips through FFmpeg. Open picks the container from the file name, opens the video
 * encoder and, when asked, the MPEG audio layer II one, then opens the file and writes the header.
 * WritePicture converts each BGRA picture to YUV 4:2:0 and encodes it. WriteAudio gathers samples
 * until they fill whole codec frames. Close pads the last samples with silence, drains both
 * encoders, writes the trailer and frees everything. All of it shares one EncoderState, and
 * headerWritten marks an open clip; writes need a successful Open first.
 */
#include "platform/video/videncoder.h"
#include "platform/video/vidlocal.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <vector>

namespace vid
{

namespace
{

// Bits per second of the sound track, given to the audio codec in OpenAudio.
const int AudioBitRate = 128000;

} // namespace

// Every pointer stays null while no clip is open, and FreeState returns the whole struct to these
// defaults.
struct EncoderState
{
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    bool headerWritten = false;
    // Time stamp of the next picture in the video time base of 1/framesPerSecond, so it is simply
    // a picture count.
    int64_t nextPicture = 0;
    // Time stamp of the next audio frame in sample frames at AudioRate; it grows by the codec
    // frame size per encoded frame.
    int64_t nextSample = 0;
    /// Interleaved samples waiting for a whole codec frame.
    std::vector<int16_t> pending;
};

namespace
{

// Used both after a failed Open and at Close, so it must cope with a half-built state; the file is
// closed only when the container has one of its own (no AVFMT_NOFILE).
void FreeState(EncoderState& st)
{
    if (st.format && st.format->pb && !(st.format->oformat->flags & AVFMT_NOFILE)) {
        avio_closep(&st.format->pb);
    }
    avcodec_free_context(&st.video);
    avcodec_free_context(&st.audio);
    av_frame_free(&st.picture);
    av_frame_free(&st.sound);
    av_packet_free(&st.packet);
    sws_freeContext(st.scaler);
    avformat_free_context(st.format);
    // Resetting the struct also clears headerWritten, the counters and the pending samples for the
    // next Open.
    st = EncoderState();
}

/// The video codec a container carries, or none.
AVCodecID VideoCodecFor(const AVOutputFormat* container)
{
    // Any other container gets AV_CODEC_ID_NONE, for which OpenVideo finds no encoder and reports
    // the container's name.
    const std::string name = container->name;
    if ("avi" == name) {
        return AV_CODEC_ID_MPEG4;
    }
    if ("mpeg" == name) {
        return AV_CODEC_ID_MPEG1VIDEO;
    }
    return AV_CODEC_ID_NONE;
}

/// Opens an encoder and its stream; false with the reason.
bool OpenCodec(EncoderState& st, AVCodecContext* c, AVStream*& outStream, std::string& outError)
{
    // Containers that want codec set-up data in their header get it from the codec as global
    // header data.
    if (st.format->oformat->flags & AVFMT_GLOBALHEADER) {
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    // Bit-exact mode and a single thread make the same input produce the same bytes on every run.
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    c->thread_count = 1;
    int r = avcodec_open2(c, c->codec, nullptr);
    // The stream is made only after the codec opens, taking its time base and parameters from the
    // codec.
    outStream = (r >= 0) ? avformat_new_stream(st.format, nullptr) : nullptr;
    if (outStream) {
        outStream->time_base = c->time_base;
        r = avcodec_parameters_from_context(outStream->codecpar, c);
    }
    // When the codec opened but no stream could be made, r is still non-negative, so the reason
    // given is ENOMEM.
    if (r < 0 || !outStream) {
        outError = std::string("the ") + c->codec->name + " encoder does not open: " +
                   ErrorText(r < 0 ? r : AVERROR(ENOMEM));
        return false;
    }
    return true;
}

bool OpenVideo(EncoderState& st, const EncoderSettings& settings, std::string& outError)
{
    const AVCodec* codec = avcodec_find_encoder(VideoCodecFor(st.format->oformat));
    if (!codec) {
        outError = std::string("no video encoder for the container '") + st.format->oformat->name + "'";
        return false;
    }
    // The context is stored in st.video at once, so FreeState releases it on any later failure.
    AVCodecContext* c = st.video = avcodec_alloc_context3(codec);
    c->width = settings.width;
    c->height = settings.height;
    c->time_base = AVRational{ 1, settings.framesPerSecond };
    c->framerate = AVRational{ settings.framesPerSecond, 1 };
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->bit_rate = settings.videoBitRate;
    c->gop_size = 12;
    // With no B-frames the encoder has no reordering delay between a picture and its packet.
    c->max_b_frames = 0;
    if (!OpenCodec(st, c, st.videoStream, outError)) {
        return false;
    }
    st.picture = av_frame_alloc();
    st.picture->format = c->pix_fmt;
    st.picture->width = c->width;
    st.picture->height = c->height;
    // Converts only the pixel layout, BGRA to YUV420P, at the same size; nothing is scaled.
    st.scaler = sws_getContext(c->width, c->height, AV_PIX_FMT_BGRA, c->width, c->height,
                               c->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (av_frame_get_buffer(st.picture, 0) < 0 || !st.scaler) {
        outError = "no memory for the pictures";
        return false;
    }
    return true;
}

bool OpenAudio(EncoderState& st, std::string& outError)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
    if (!codec) {
        outError = "no MPEG audio layer II encoder";
        return false;
    }
    // Stored in st.audio at once for the same cleanup reason as the video context.
    AVCodecContext* c = st.audio = avcodec_alloc_context3(codec);
    c->sample_fmt = AV_SAMPLE_FMT_S16;
    c->sample_rate = AudioRate;
    av_channel_layout_default(&c->ch_layout, AudioChannels);
    c->bit_rate = AudioBitRate;
    c->time_base = AVRational{ 1, AudioRate };
    if (!OpenCodec(st, c, st.audioStream, outError)) {
        return false;
    }
    st.sound = av_frame_alloc();
    st.sound->format = c->sample_fmt;
    st.sound->sample_rate = c->sample_rate;
    // A frame holds exactly the codec's fixed frame size, which EncodePendingAudio relies on to
    // cut the pending samples.
    st.sound->nb_samples = c->frame_size;
    av_channel_layout_copy(&st.sound->ch_layout, &c->ch_layout);
    if (av_frame_get_buffer(st.sound, 0) < 0) {
        outError = "no memory for the sound";
        return false;
    }
    return true;
}

/// Encodes a frame (null: flush) and writes every packet that comes out.
bool Encode(EncoderState& st, AVCodecContext* c, AVStream* stream, AVFrame* frame,
            std::string& outError)
{
    // Sends one frame, or null to flush, then drains packets until the encoder wants more (EAGAIN)
    // or is finished (EOF); any other negative result from sending, receiving or writing leaves
    // the loop as a failure.
    int r = avcodec_send_frame(c, frame);
    while (r >= 0) {
        r = avcodec_receive_packet(c, st.packet);
        if (AVERROR(EAGAIN) == r || AVERROR_EOF == r) {
            return true;
        }
        if (r >= 0) {
            // Packet times move from the codec time base to the stream's, which the muxer may have
            // changed when it wrote the header.
            av_packet_rescale_ts(st.packet, c->time_base, stream->time_base);
            st.packet->stream_index = stream->index;
            r = av_interleaved_write_frame(st.format, st.packet);
        }
    }
    outError = std::string("encoding failed: ") + ErrorText(r);
    return false;
}

/// Encodes the pending samples in whole codec frames; with pad, the last
/// part frame is filled up with silence.
bool EncodePendingAudio(EncoderState& st, bool pad, std::string& outError)
{
    // With MP2's 1152 samples per frame this is 2304 values; padding 3000 pending values rounds up
    // to 4608, two frames, the last ending in 1608 zeros.
    const size_t frameSamples = size_t(st.audio->frame_size) * AudioChannels;
    if (pad && !st.pending.empty()) {
        st.pending.resize((st.pending.size() + frameSamples - 1) / frameSamples * frameSamples, 0);
    }
    size_t used = 0;
    bool ok = true;
    // Only whole frames are encoded; a shorter rest stays pending for the next WriteAudio or for
    // Close.
    while (ok && st.pending.size() - used >= frameSamples) {
        // The encoder may still hold a reference to the last frame's buffer, so a writable one is
        // ensured before copying over it.
        ok = av_frame_make_writable(st.sound) >= 0;
        if (ok) {
            memcpy(st.sound->data[0], st.pending.data() + used, frameSamples * sizeof(int16_t));
            st.sound->pts = st.nextSample;
            st.nextSample += st.audio->frame_size;
            used += frameSamples;
            ok = Encode(st, st.audio, st.audioStream, st.sound, outError);
        }
    }
    // Consumed values are removed even after a failure, so they are never encoded twice.
    st.pending.erase(st.pending.begin(), st.pending.begin() + std::ptrdiff_t(used));
    return ok;
}

} // namespace

//------------------------------------------------------------------------------
Encoder::Encoder() :
    state(new EncoderState)
{
    QuietLibraries();
}

Encoder::~Encoder()
{
    std::string ignored;
    // Finishes any open clip; the reason for a failure is dropped.
    this->Close(ignored);
    delete this->state;
}

bool Encoder::IsOpen() const
{
    // True only after the header was written; a failed Open leaves it false.
    return this->state->headerWritten;
}

bool Encoder::Open(const char* path, const EncoderSettings& settings, std::string& outError)
{
    std::string ignored;
    // A clip that is still open is finished before the new one starts.
    this->Close(ignored);
    EncoderState& st = *this->state;
    // OR-ing the sizes exposes an odd one in the low bit: 320 | 241 has bit 0 set and is refused.
    if (settings.width <= 0 || settings.height <= 0 || (settings.width | settings.height) & 1 ||
        settings.framesPerSecond <= 0) {
        outError = "the picture size must be even and the rate positive";
        return false;
    }
    // FFmpeg guesses the container from the file name's extension.
    if (avformat_alloc_output_context2(&st.format, nullptr, nullptr, path) < 0 || !st.format) {
        outError = "no container for that file name";
        return false;
    }
    st.format->flags |= AVFMT_FLAG_BITEXACT;
    st.packet = av_packet_alloc();
    // Audio is opened only when asked for; the short circuit stops at the first failure and keeps
    // its reason.
    bool ok = OpenVideo(st, settings, outError) && (!settings.withAudio || OpenAudio(st, outError));
    // The file is opened only after both encoders are ready, so a codec failure leaves no file
    // behind.
    if (ok && !(st.format->oformat->flags & AVFMT_NOFILE)) {
        const int r = avio_open(&st.format->pb, path, AVIO_FLAG_WRITE);
        if (r < 0) {
            outError = "cannot be written: " + ErrorText(r);
            ok = false;
        }
    }
    if (ok) {
        const int r = avformat_write_header(st.format, nullptr);
        if (r < 0) {
            outError = "the container header cannot be written: " + ErrorText(r);
            ok = false;
        }
    }
    // Any failure frees everything built so far, leaving the encoder closed.
    if (!ok) {
        FreeState(st);
        return false;
    }
    st.headerWritten = true;
    return true;
}

bool Encoder::WritePicture(const void* pixels, int pitch, std::string& outError)
{
    EncoderState& st = *this->state;
    // Rows must be at least width * PixelBytes bytes apart: a 320 wide clip needs a pitch of 1280
    // or more.
    if (!st.headerWritten || !pixels || pitch < st.video->width * PixelBytes) {
        outError = "no open clip, or no picture of its size";
        return false;
    }
    if (av_frame_make_writable(st.picture) < 0) {
        outError = "no memory for the picture";
        return false;
    }
    // Packed BGRA is a single plane, so only the first pointer and pitch are used.
    const uint8_t* planes[4] = { static_cast<const uint8_t*>(pixels), nullptr, nullptr, nullptr };
    const int pitches[4] = { pitch, 0, 0, 0 };
    sws_scale(st.scaler, planes, pitches, 0, st.video->height, st.picture->data,
              st.picture->linesize);
    // At 25 pictures per second the 50th picture gets time stamp 49, which is 1.96 seconds.
    st.picture->pts = st.nextPicture++;
    return Encode(st, st.video, st.videoStream, st.picture, outError);
}

bool Encoder::WriteAudio(const int16_t* samples, int frames, std::string& outError)
{
    EncoderState& st = *this->state;
    // st.audio is null when the clip was opened without sound.
    if (!st.headerWritten || !st.audio || !samples || frames < 0) {
        outError = "no open clip with a sound track";
        return false;
    }
    // Each sample frame is AudioChannels values, so frames * 2 values are added.
    st.pending.insert(st.pending.end(), samples, samples + size_t(frames) * AudioChannels);
    return EncodePendingAudio(st, false, outError);
}

bool Encoder::Close(std::string& outError)
{
    EncoderState& st = *this->state;
    // Nothing open: frees whatever is left and reports success.
    if (!st.headerWritten) {
        FreeState(st);
        return true;
    }
    // Pads and encodes the last samples, then flushes video and audio; every step runs even after
    // an earlier one failed, so the trailer is still written and the state freed.
    bool ok = !st.audio || EncodePendingAudio(st, true, outError);
    ok = Encode(st, st.video, st.videoStream, nullptr, outError) && ok;
    if (st.audio) {
        ok = Encode(st, st.audio, st.audioStream, nullptr, outError) && ok;
    }
    const int r = av_write_trailer(st.format);
    if (r < 0 && ok) {
        outError = "the end of the file cannot be written: " + ErrorText(r);
        ok = false;
    }
    FreeState(st);
    return ok;
}

} // namespace vid
