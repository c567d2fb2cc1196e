/*
 * Streams a video's sound through a looping ring of NumSegments segments: Prepare fills every
 * segment from the decoder, Play starts the loop, and each Update measures how far the play cursor
 * moved and refills the segments it has passed. Bytes played and bytes of real clip sound are
 * counted so Drained can tell when the sound is over; segments past the clip's end are padded with
 * silence. The device is opened once and kept across clips, and a failed open is remembered so it
 * is not retried.
 */
#include "kvideosound.h"
#include "kernel/ktypes.h"
#include "platform/sound/sndbuffer.h"
#include "platform/sound/snddevice.h"
#include "platform/video/viddecoder.h"

#include <cstring>

namespace
{

// Ring geometry: a frame is AudioChannels 16-bit samples, so with two channels, for example, a
// segment is 2048 × 4 = 8192 bytes and the ring 8 × 8192 = 65536 bytes.
const int SegmentFrames = 2048;
const int NumSegments = 8;
const int FrameBytes = vid::AudioChannels * int(sizeof(int16_t));
const int SegmentBytes = SegmentFrames * FrameBytes;
const int RingBytes = NumSegments * SegmentBytes;
const double BytesPerSecond = double(vid::AudioRate * FrameBytes);
/// How long past its sound's end a clip waits for an output that stalled.
const double StallSlack = 0.25;

} // namespace

kVideoSound::kVideoSound() :
    device(nullptr),
    deviceFailed(false),
    buffer(nullptr),
    decoder(nullptr),
    nextSegment(0),
    lastCursor(0),
    playedBytes(0),
    clipBytes(0)
{
}

kVideoSound::~kVideoSound()
{
    this->Stop();
    delete this->device;
}

bool kVideoSound::IsActive() const
{
    return nullptr != this->buffer;
}

bool kVideoSound::OpenDevice()
{
    if (!this->device && !this->deviceFailed) {
        const snd::Result r = snd::Device::Open(this->device);
        if (snd::Ok != r) {
            kPrintf("kDShowServer: no sound device (%s), videos play silent\n", snd::ResultName(r));
            this->device = nullptr;
            this->deviceFailed = true;
        }
    }
    return nullptr != this->device;
}

bool kVideoSound::Prepare(vid::Decoder* clip)
{
    // Any earlier ring is dropped first, so a Prepare that fails leaves the object inactive.
    this->Stop();
    if (!clip->GetInfo().hasAudio || !this->OpenDevice()) {
        return false;
    }
    snd::BufferDesc desc;
    desc.caps = snd::CapsCtrlVolume;
    desc.bytes = RingBytes;
    desc.segmentBytes = SegmentBytes;
    desc.format.channels = vid::AudioChannels;
    desc.format.samplesPerSec = vid::AudioRate;
    desc.format.bitsPerSample = 16;
    const snd::Result r = this->device->CreateBuffer(desc, this->buffer);
    if (snd::Ok != r) {
        kPrintf("kDShowServer: no sound buffer for the video (%s)\n", snd::ResultName(r));
        this->buffer = nullptr;
        return false;
    }
    this->decoder = clip;
    this->nextSegment = 0;
    this->lastCursor = 0;
    this->playedBytes = 0;
    this->clipBytes = 0;
    for (int i = 0; i < NumSegments; i++) {
        this->WriteSegment(i);
    }
    return true;
}

void kVideoSound::WriteSegment(int segment)
{
    void* data = nullptr;
    if (snd::Ok != this->buffer->Lock(segment * SegmentBytes, SegmentBytes, data)) {
        return;
    }
    int16_t* samples = static_cast<int16_t*>(data);
    const int frames = this->decoder->ReadAudio(samples, SegmentFrames);
    // Once the decoder runs dry, the rest of the segment is zeroed so the looping ring plays
    // silence instead of old samples; only real frames count toward clipBytes.
    memset(samples + frames * vid::AudioChannels, 0, size_t((SegmentFrames - frames) * FrameBytes));
    this->clipBytes += frames * FrameBytes;
    this->buffer->Unlock();
}

void kVideoSound::Play(int volume)
{
    if (this->buffer) {
        this->buffer->SetVolume(volume);
        this->buffer->Play(0, snd::PlayLooping);
    }
}

void kVideoSound::Update(int volume)
{
    if (!this->buffer) {
        return;
    }
    this->buffer->SetVolume(volume);
    int cursor = 0;
    if (snd::Ok != this->buffer->GetCurrentPosition(cursor)) {
        return;
    }
    // The ring loops, so a cursor behind the last one means a wrap: with a 65536-byte ring, moving
    // from 60000 to 4000 adds (4000 - 60000 + 65536) % 65536 = 9536 bytes.
    this->playedBytes += (cursor - this->lastCursor + RingBytes) % RingBytes;
    this->lastCursor = cursor;
    // The segment under the cursor plays; the ones before it are free again.
    const int playing = cursor / SegmentBytes;
    while (this->nextSegment != playing) {
        this->WriteSegment(this->nextSegment);
        this->nextSegment = (this->nextSegment + 1) % NumSegments;
    }
}

bool kVideoSound::Drained(double clipTime) const
{
    if (!this->buffer) {
        return true;
    }
    if (this->decoder->AudioEnded() && this->playedBytes >= this->clipBytes) {
        return true;
    }
    // While the sound plays on, what was written stays a ring ahead of the clock.
    return clipTime >= double(this->clipBytes) / BytesPerSecond + StallSlack;
}

void kVideoSound::Stop()
{
    if (this->buffer) {
        this->buffer->Stop();
        delete this->buffer;
        this->buffer = nullptr;
    }
    this->decoder = nullptr;
}
