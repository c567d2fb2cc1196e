/*
 * Decodes a video file through FFmpeg for playback. Pictures are released by a clock the caller
 * drives and are turned into BGRA on request, while sound is resampled into interleaved 16-bit
 * samples at the layer's rate. Open sets up the container, the video decoder and, if asked, the
 * sound decoder with its resampler. The file is then read lazily by TakePacket, which parks
 * packets of the other stream in per-stream queues so that pictures and sound can be pulled at
 * different paces. Errors that do not stop playback are kept in the error text, where only the
 * first one is stored.
 */
#include "platform/video/viddecoder.h"
#include "platform/video/vidlocal.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

namespace vid
{

namespace
{

/// Packets a stream may keep waiting while the other one is read; a badly
/// interleaved file loses its oldest ones instead of filling the memory.
const size_t MaxQueuedPackets = 1024;
/// Decoding errors in a row after which a stream counts as ended.
const int MaxErrorsInARow = 32;
/// Slack when comparing a picture's time with the caller's clock.
const double TimeSlack = 1.0e-6;

} // namespace

// Per-stream decoding state: the stream index (-1 when the stream is not open), its codec, the
// packets read for it but not yet sent, whether the flush was sent, and whether the codec can give
// nothing more.
struct StreamDecoder
{
    int index = -1;
    AVCodecContext* codec = nullptr;
    std::deque<AVPacket*> packets;
    bool flushSent = false;
    bool drained = false;
};

// shown and next are the two picture frames that Advance swaps between, and hasShown and hasNext
// tell whether each holds a picture.
struct DecoderState
{
    AVFormatContext* format = nullptr;
    AVPacket* packet = nullptr;
    bool fileEnded = false;
    StreamDecoder video;
    StreamDecoder audio;
    ClipInfo info;
    std::string error;

    SwsContext* scaler = nullptr;
    AVFrame* shown = nullptr;
    AVFrame* next = nullptr;
    bool hasShown = false;
    bool hasNext = false;
    double shownTime = 0.0;
    double nextTime = 0.0;
    /// Stream time of the first picture, and of the last one (for pictures
    /// without a time stamp).
    bool originSet = false;
    double origin = 0.0;
    double lastStreamTime = 0.0;

    SwrContext* resampler = nullptr;
    AVFrame* audioFrame = nullptr;
    bool resamplerFlushed = false;
    /// Decoded interleaved samples; those before audioRead are handed out.
    std::vector<int16_t> samples;
    size_t audioRead = 0;
};

namespace
{

// Only the first error is kept, so later follow-on errors do not hide the cause.
void NoteError(DecoderState& st, const std::string& text)
{
    if (st.error.empty()) {
        st.error = text;
    }
}

// After freeing, the stream is reset to defaults, so its index is -1 again and OwnerOf no longer
// matches it.
void FreeStream(StreamDecoder& s)
{
    for (AVPacket* p : s.packets) {
        av_packet_free(&p);
    }
    avcodec_free_context(&s.codec);
    s = StreamDecoder();
}

StreamDecoder* OwnerOf(DecoderState& st, int streamIndex)
{
    if (streamIndex == st.video.index) {
        return &st.video;
    }
    if (streamIndex >= 0 && streamIndex == st.audio.index) {
        return &st.audio;
    }
    // Packets of streams that neither decoder uses get no owner, and TakePacket drops them.
    return nullptr;
}

/// The next packet of a stream (the caller frees it); reads the file on,
/// keeping the other stream's packets, and gives null at its end.
AVPacket* TakePacket(DecoderState& st, StreamDecoder& s)
{
    while (s.packets.empty() && !st.fileEnded) {
        const int r = av_read_frame(st.format, st.packet);
        if (r < 0) {
            if (r != AVERROR_EOF) {
                NoteError(st, "reading failed: " + ErrorText(r));
            }
            st.fileEnded = true;
            break;
        }
        StreamDecoder* owner = OwnerOf(st, st.packet->stream_index);
        if (owner) {
            // For example, the 1025th packet queued for a stream pushes that stream's oldest
            // packet out.
            if (owner->packets.size() >= MaxQueuedPackets) {
                av_packet_free(&owner->packets.front());
                owner->packets.pop_front();
                NoteError(st, "streams are badly interleaved; packets dropped");
            }
            AVPacket* kept = av_packet_alloc();
            // Moving the reference leaves st.packet blank; the unref below also releases packets
            // that found no owner.
            av_packet_move_ref(kept, st.packet);
            owner->packets.push_back(kept);
        }
        av_packet_unref(st.packet);
    }
    if (s.packets.empty()) {
        return nullptr;
    }
    AVPacket* p = s.packets.front();
    s.packets.pop_front();
    return p;
}

/// The next decoded frame of a stream; false once the stream is used up.
bool ReceiveFrame(DecoderState& st, StreamDecoder& s, AVFrame* frame, const char* what)
{
    // On EAGAIN the codec gets one more packet, or a null packet to start draining once the file
    // has none left for this stream. After the flush, EAGAIN or EOF marks the stream drained.
    // Other errors are noted and retried until more than 32 of them happen within one call. The
    // counter grows only for those errors, because the condition stops evaluating at the first
    // match.
    int errorsInARow = 0;
    while (!s.drained) {
        int r = avcodec_receive_frame(s.codec, frame);
        if (0 == r) {
            return true;
        }
        if (AVERROR(EAGAIN) == r && !s.flushSent) {
            AVPacket* p = TakePacket(st, s);
            if (p) {
                r = avcodec_send_packet(s.codec, p);
                av_packet_free(&p);
                if (r < 0 && r != AVERROR(EAGAIN)) {
                    // The packet is skipped; the codec picks up at the next one.
                    NoteError(st, std::string(what) + " data is damaged: " + ErrorText(r));
                }
            } else {
                avcodec_send_packet(s.codec, nullptr);
                s.flushSent = true;
            }
            continue;
        }
        if (AVERROR_EOF == r || AVERROR(EAGAIN) == r || ++errorsInARow > MaxErrorsInARow) {
            s.drained = true;
        } else {
            NoteError(st, std::string(what) + " data is damaged: " + ErrorText(r));
        }
    }
    return false;
}

/// The clip time of a decoded picture; pictures never go back in time.
double PictureTime(DecoderState& st, const AVFrame* frame)
{
    // Uses the frame's best-effort stamp in seconds, or the previous time plus one frame when
    // there is none. The first picture sets the origin so that clip time starts at 0, and a time
    // that does not move forward is replaced by the previous time plus a frame. At 0.04 s per
    // frame, stamps 10.0, 10.04, none, 10.04 give 0, 0.04, 0.08, 0.12.
    const AVRational timeBase = st.format->streams[st.video.index]->time_base;
    const int64_t stamp = frame->best_effort_timestamp;
    double t = st.lastStreamTime + st.info.frameTime;
    if (AV_NOPTS_VALUE != stamp) {
        t = double(stamp) * av_q2d(timeBase);
    }
    if (!st.originSet) {
        st.originSet = true;
        st.origin = (AV_NOPTS_VALUE != stamp) ? t : 0.0;
        t = st.origin;
    } else if (t <= st.lastStreamTime) {
        t = st.lastStreamTime + st.info.frameTime;
    }
    st.lastStreamTime = t;
    return t - st.origin;
}

void DecodeNextPicture(DecoderState& st)
{
    // hasNext turns false once the video stream is used up.
    st.hasNext = ReceiveFrame(st, st.video, st.next, "picture");
    if (st.hasNext) {
        st.nextTime = PictureTime(st, st.next);
    }
}

/// Appends the samples of one more decoded sound frame; false at the end.
bool DecodeAudio(DecoderState& st)
{
    // When the decoder is used up, the resampler is flushed once with no input so that the samples
    // it holds come out; the call after that reports the end. Space is reserved for
    // swr_get_out_samples frames and then trimmed to the number actually converted. A conversion
    // error is noted and counts as zero samples, so reading goes on.
    const bool got = ReceiveFrame(st, st.audio, st.audioFrame, "sound");
    if (!got && st.resamplerFlushed) {
        return false;
    }
    const int inFrames = got ? st.audioFrame->nb_samples : 0;
    const int outMax = swr_get_out_samples(st.resampler, inFrames);
    const size_t old = st.samples.size();
    st.samples.resize(old + size_t(std::max(outMax, 0)) * AudioChannels);
    uint8_t* out = reinterpret_cast<uint8_t*>(st.samples.data() + old);
    const uint8_t** in = got ? const_cast<const uint8_t**>(st.audioFrame->extended_data) : nullptr;
    int converted = swr_convert(st.resampler, &out, outMax, in, inFrames);
    if (converted < 0) {
        NoteError(st, "sound could not be converted: " + ErrorText(converted));
        converted = 0;
    }
    st.samples.resize(old + size_t(converted) * AudioChannels);
    if (got) {
        av_frame_unref(st.audioFrame);
    } else {
        st.resamplerFlushed = true;
    }
    return true;
}

// Picks the best stream of the type, finds its decoder and opens it. Each failing step gives its
// own message and leaves the stream unset.
bool OpenStream(DecoderState& st, AVMediaType type, StreamDecoder& s, std::string& outError)
{
    const char* what = (AVMEDIA_TYPE_VIDEO == type) ? "video" : "sound";
    const int index = av_find_best_stream(st.format, type, -1, -1, nullptr, 0);
    if (index < 0) {
        outError = std::string("no ") + what + " stream";
        return false;
    }
    const AVCodecParameters* par = st.format->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) {
        outError = std::string("no decoder for the ") + what + " codec '" +
                   avcodec_get_name(par->codec_id) + "'";
        return false;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    int r = context ? avcodec_parameters_to_context(context, par) : AVERROR(ENOMEM);
    if (r >= 0) {
        // One thread: decoding errors show up where the packet went in.
        context->thread_count = 1;
        r = avcodec_open2(context, codec, nullptr);
    }
    if (r < 0) {
        avcodec_free_context(&context);
        outError = std::string("the ") + what + " codec does not open: " + ErrorText(r);
        return false;
    }
    s.index = index;
    s.codec = context;
    return true;
}

bool OpenResampler(DecoderState& st, std::string& outError)
{
    const AVCodecContext* c = st.audio.codec;
    AVChannelLayout in = {};
    // An unspecified input layout is replaced by the default layout for its channel count.
    if (AV_CHANNEL_ORDER_UNSPEC == c->ch_layout.order) {
        av_channel_layout_default(&in, c->ch_layout.nb_channels);
    } else {
        av_channel_layout_copy(&in, &c->ch_layout);
    }
    AVChannelLayout out = {};
    av_channel_layout_default(&out, AudioChannels);
    int r = AVERROR(EINVAL);
    if (in.nb_channels > 0 && c->sample_rate > 0) {
        // Output is AudioChannels channels of signed 16-bit samples at AudioRate. A stream with no
        // channels or no rate is refused with EINVAL.
        r = swr_alloc_set_opts2(&st.resampler, &out, AV_SAMPLE_FMT_S16, AudioRate, &in,
                                c->sample_fmt, c->sample_rate, 0, nullptr);
    }
    // The resampler was set up from the input layout, so the local copy is released here whichever
    // way that went.
    av_channel_layout_uninit(&in);
    if (r >= 0) {
        r = swr_init(st.resampler);
    }
    if (r < 0) {
        swr_free(&st.resampler);
        outError = "the sound format cannot be converted: " + ErrorText(r);
        return false;
    }
    return true;
}

void FreeState(DecoderState& st)
{
    FreeStream(st.video);
    FreeStream(st.audio);
    av_frame_free(&st.shown);
    av_frame_free(&st.next);
    av_frame_free(&st.audioFrame);
    av_packet_free(&st.packet);
    sws_freeContext(st.scaler);
    swr_free(&st.resampler);
    avformat_close_input(&st.format);
    // Resetting to defaults makes IsOpen report false and lets a later Open start from scratch.
    st = DecoderState();
}

} // namespace

//------------------------------------------------------------------------------
Decoder::Decoder() :
    state(new DecoderState)
{
    QuietLibraries();
}

Decoder::~Decoder()
{
    FreeState(*this->state);
    delete this->state;
}

bool Decoder::Open(const char* path, bool withAudio, std::string& outError)
{
    // Any clip already open is closed first. Every failure below frees everything and leaves the
    // decoder closed with outError set.
    this->Close();
    DecoderState& st = *this->state;
    int r = avformat_open_input(&st.format, path, nullptr, nullptr);
    if (r < 0) {
        outError = "cannot be opened: " + ErrorText(r);
        return false;
    }
    r = avformat_find_stream_info(st.format, nullptr);
    // When the stream info fails, OpenStream is never called, so its message is only replaced in
    // that case.
    if (r < 0 || !OpenStream(st, AVMEDIA_TYPE_VIDEO, st.video, outError)) {
        if (r < 0) {
            outError = "holds no readable streams: " + ErrorText(r);
        }
        FreeState(st);
        return false;
    }
    st.info.width = st.video.codec->width;
    st.info.height = st.video.codec->height;
    if (st.info.width <= 0 || st.info.height <= 0) {
        outError = "the video has no picture size";
        FreeState(st);
        return false;
    }
    const AVRational rate = av_guess_frame_rate(st.format, st.format->streams[st.video.index], nullptr);
    if (rate.num > 0 && rate.den > 0) {
        // For example, a rate of 30000/1001 gives about 0.0334 s per frame. frameTime keeps its
        // default when no rate can be guessed.
        st.info.frameTime = av_q2d(av_inv_q(rate));
    }
    if (AV_NOPTS_VALUE != st.format->duration && st.format->duration > 0) {
        // The duration is in AV_TIME_BASE units (microseconds), so 90000000 gives 90 s.
        st.info.duration = double(st.format->duration) / double(AV_TIME_BASE);
    }
    st.packet = av_packet_alloc();
    st.shown = av_frame_alloc();
    st.next = av_frame_alloc();

    std::string soundError;
    // A sound stream that cannot be opened is no failure: its error goes to GetError and hasAudio
    // stays false.
    if (withAudio && av_find_best_stream(st.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0) {
        // A clip whose sound cannot be decoded still shows its pictures.
        if (OpenStream(st, AVMEDIA_TYPE_AUDIO, st.audio, soundError) && OpenResampler(st, soundError)) {
            st.audioFrame = av_frame_alloc();
            st.info.hasAudio = true;
        } else {
            FreeStream(st.audio);
            NoteError(st, soundError);
        }
    }
    return true;
}

void Decoder::Close()
{
    FreeState(*this->state);
}

bool Decoder::IsOpen() const
{
    return nullptr != this->state->format;
}

const ClipInfo& Decoder::GetInfo() const
{
    return this->state->info;
}

const std::string& Decoder::GetError() const
{
    return this->state->error;
}

//--- pictures -------------------------------------------------------------------
bool Decoder::Advance(double t)
{
    // Shows the latest picture whose time is at or before t, and drops any pictures passed over on
    // the way. The result is true when the shown picture changed. With pictures at 0, 0.04 and
    // 0.08 and t = 0.05, the picture at 0.04 is shown and the one at 0.08 waits as next.
    DecoderState& st = *this->state;
    if (!this->IsOpen()) {
        return false;
    }
    if (!st.hasNext && !st.video.drained) {
        DecodeNextPicture(st);
    }
    bool changed = false;
    while (st.hasNext && st.nextTime <= t + TimeSlack) {
        std::swap(st.shown, st.next);
        // After the swap, next holds the old shown picture, whose data is released before next is
        // decoded into again.
        av_frame_unref(st.next);
        st.shownTime = st.nextTime;
        st.hasShown = true;
        changed = true;
        DecodeNextPicture(st);
    }
    return changed;
}

bool Decoder::HasPicture() const
{
    return this->state->hasShown;
}

double Decoder::GetPictureTime() const
{
    return this->state->shownTime;
}

bool Decoder::PicturesEnded(double t) const
{
    const DecoderState& st = *this->state;
    if (!this->IsOpen() || st.hasNext || !st.video.drained) {
        return !this->IsOpen();
    }
    return !st.hasShown || t + TimeSlack >= st.shownTime + st.info.frameTime;
}

// Converts the shown picture to BGRA rows that are pitch bytes apart, scaled to the size recorded
// by Open, so dest must hold that many rows. sws_getCachedContext reuses the scaler until the
// source size or format changes.
bool Decoder::CopyPicture(void* dest, int pitch) const
{
    DecoderState& st = *this->state;
    if (!st.hasShown || !dest || pitch < st.info.width * PixelBytes) {
        return false;
    }
    const AVFrame* f = st.shown;
    st.scaler = sws_getCachedContext(st.scaler, f->width, f->height, AVPixelFormat(f->format),
                                     st.info.width, st.info.height, AV_PIX_FMT_BGRA,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!st.scaler) {
        NoteError(st, "the picture format cannot be converted");
        return false;
    }
    uint8_t* planes[4] = { static_cast<uint8_t*>(dest), nullptr, nullptr, nullptr };
    int pitches[4] = { pitch, 0, 0, 0 };
    return sws_scale(st.scaler, f->data, f->linesize, 0, f->height, planes, pitches) > 0;
}

//--- sound ----------------------------------------------------------------------
int Decoder::ReadAudio(int16_t* dest, int maxFrames)
{
    // Copies up to maxFrames interleaved frames and returns how many were copied. Sound is decoded
    // until enough is buffered or the sound ends, so fewer frames come back only at the end.
    // Without sound the result is 0.
    DecoderState& st = *this->state;
    if (!st.resampler || maxFrames <= 0) {
        return 0;
    }
    const size_t wanted = size_t(maxFrames) * AudioChannels;
    while (st.samples.size() - st.audioRead < wanted && DecodeAudio(st)) {
    }
    const size_t count = std::min(wanted, st.samples.size() - st.audioRead);
    memcpy(dest, st.samples.data() + st.audioRead, count * sizeof(int16_t));
    st.audioRead += count;
    // Drop what was handed out once it is most of the buffer.
    if (2 * st.audioRead >= st.samples.size()) {
        st.samples.erase(st.samples.begin(), st.samples.begin() + std::ptrdiff_t(st.audioRead));
        st.audioRead = 0;
    }
    return int(count / AudioChannels);
}

bool Decoder::AudioEnded() const
{
    const DecoderState& st = *this->state;
    // True without sound, or once the resampler has been flushed and every sample has been handed
    // out.
    return !st.resampler || (st.resamplerFlushed && st.audioRead == st.samples.size());
}

} // namespace vid
