/*
 * Buffer plays sound data held in a BufferData that several Buffers may share, using an OpenAL
 * source the Device lends as a voice. A static buffer puts all bytes in one OpenAL buffer and lets
 * the source loop on its own. A streaming buffer cuts its bytes into segments of segmentBytes, one
 * OpenAL buffer each, and runs them as a ring: a segment goes from Idle to Written on Unlock, to
 * Queued when handed to the source, and back to Idle once processed. Play, Stop and the position
 * and status calls begin with Update, which retires processed segments, tops up the queue and
 * notices a voice that has ended; RequeueFromCursor rebuilds the queue from a byte position.
 */
#include "platform/sound/sndbuffer.h"
#include "platform/sound/snddevice.h"
#include "platform/sound/sndlocal.h"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>

namespace snd
{

namespace
{

void ToAl(const Vector3& v, ALfloat out[3])
{
    out[0] = v.x;
    out[1] = v.y;
    // The z axis is negated on the way to OpenAL; for example (1, 2, 3) becomes (1, 2, -3).
    out[2] = -v.z;
}

float Length(float x, float y, float z)
{
    return std::sqrt(x * x + y * y + z * z);
}

bool HasDirectChannels()
{
    // The extension is looked up once, on first use, and kept for the life of the process.
    static const bool present = (AL_TRUE == alIsExtensionPresent("AL_SOFT_direct_channels"));
    return present;
}

/// Whole frames of the data behind one OpenAL buffer.
int UploadFrames(const BufferData& data, int alBufferIndex, int& outOffset)
{
    // For streaming data, segment i starts at i * segmentBytes; for example, 4096-byte segments
    // with 4-byte frames give segment 2 at offset 8192 with 1024 frames. Static data uploads
    // everything, and integer division drops a trailing partial frame.
    const int frameBytes = FrameBytes(data.format);
    if (data.segmentBytes > 0) {
        outOffset = alBufferIndex * data.segmentBytes;
        return data.segmentBytes / frameBytes;
    }
    outOffset = 0;
    return int(data.bytes.size()) / frameBytes;
}

} // namespace

void UploadBytes(const BufferData& data, int alBufferIndex)
{
    int offset = 0;
    const int frames = UploadFrames(data, alBufferIndex, offset);
    alBufferData(data.alBuffers[size_t(alBufferIndex)], AlFormat(data.format), data.bytes.data() + offset,
                 frames * FrameBytes(data.format), data.format.samplesPerSec);
}

//------------------------------------------------------------------------------
Buffer::Buffer(Device* device, BufferData* data, uint32_t caps) :
    device(device),
    data(data),
    caps(caps),
    voice(-1),
    looping(false),
    priority(0),
    cursor(0),
    volume(VolumeMax),
    pan(PanCenter),
    frequency(FrequencyOriginal),
    locked(false),
    lockOffset(0),
    lockBytes(0),
    nextSegment(0)
{
    // One state per segment, all starting Idle; a static buffer has none.
    this->segments.assign(size_t(this->NumSegments()), SegmentIdle);
}

Buffer::~Buffer()
{
    // The device is made current first because both DropVoice and alDeleteBuffers talk to OpenAL.
    this->device->MakeCurrent();
    if (this->voice >= 0) {
        this->DropVoice();
    }
    std::vector<Buffer*>& users = this->data->users;
    users.erase(std::remove(users.begin(), users.end(), this), users.end());
    // Only the last Buffer sharing the data deletes the OpenAL buffers and the BufferData itself.
    if (users.empty()) {
        alDeleteBuffers(ALsizei(this->data->alBuffers.size()), this->data->alBuffers.data());
        delete this->data;
    }
    this->device->RemoveBuffer(this);
}

int Buffer::NumSegments() const
{
    // Bytes beyond the last whole segment belong to no segment; for example, 10000 bytes with
    // 4096-byte segments give 2 segments.
    return (this->data->segmentBytes > 0) ? int(this->data->bytes.size()) / this->data->segmentBytes : 0;
}

bool Buffer::IsStreaming() const
{
    return this->data->segmentBytes > 0;
}

uint32_t Buffer::GetCaps() const
{
    return this->caps;
}

const Format& Buffer::GetFormat() const
{
    return this->data->format;
}

int Buffer::GetSize() const
{
    return int(this->data->bytes.size());
}

//------------------------------------------------------------------------------
Result Buffer::Lock(int offset, int numBytes, void*& outData)
{
    outData = nullptr;
    // Only one lock at a time is allowed. The range must lie inside the data; comparing numBytes
    // with GetSize() - offset avoids overflowing offset + numBytes.
    if (this->locked || offset < 0 || numBytes <= 0 || numBytes > this->GetSize() - offset) {
        return InvalidArg;
    }
    this->locked = true;
    this->lockOffset = offset;
    this->lockBytes = numBytes;
    // The pointer goes straight into the shared bytes; OpenAL sees the change only at Unlock.
    outData = this->data->bytes.data() + offset;
    return Ok;
}

Result Buffer::Unlock()
{
    if (!this->locked) {
        return InvalidArg;
    }
    this->locked = false;
    this->device->MakeCurrent();
    if (!this->IsStreaming()) {
        this->Reupload();
        return Ok;
    }

    // Update runs first so that segments the source has finished are Idle again and are not
    // treated as still queued.
    this->Update();
    const int segBytes = this->data->segmentBytes;
    const int first = this->lockOffset / segBytes;
    // These are the segments the locked range touched; for example, offset 4000 and 200 bytes with
    // 4096-byte segments give segments 0 to 1.
    const int last = (this->lockOffset + this->lockBytes - 1) / segBytes;
    bool hitQueue = false;
    for (int s = first; s <= last; s++) {
        hitQueue = hitQueue || (SegmentQueued == this->segments[size_t(s)]);
    }
    if (hitQueue) {
        // Queued data cannot change under the voice: queue the ring anew.
        const int playCursor = this->VoiceCursor();
        alSourceStop(this->device->GetSource(this->voice));
        // Every buffer is detached from the source, because OpenAL refuses to refill a buffer that
        // is still queued.
        alSourcei(this->device->GetSource(this->voice), AL_BUFFER, 0);
        for (int s = first; s <= last; s++) {
            UploadBytes(*this->data, s);
            this->segments[size_t(s)] = SegmentWritten;
        }
        this->RequeueFromCursor(playCursor);
        return Ok;
    }
    for (int s = first; s <= last; s++) {
        UploadBytes(*this->data, s);
        this->segments[size_t(s)] = SegmentWritten;
    }
    // No queued segment was touched, so the new data simply joins the queue behind what is
    // playing, in ring order.
    this->QueueWrittenSegments();
    return Ok;
}

void Buffer::Reupload()
{
    struct Resume
    {
        Buffer* buffer;
        int cursor;
    };
    std::vector<Resume> resume;
    // Every Buffer sharing the data may be playing the one OpenAL buffer, so each one is stopped
    // and detached, not only this one.
    for (Buffer* user : this->data->users) {
        user->Update();
        if (user->voice >= 0) {
            resume.push_back({ user, user->VoiceCursor() });
            const ALuint source = this->device->GetSource(user->voice);
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
        }
    }
    // The upload happens only after all sources have let go of the buffer.
    UploadBytes(*this->data, 0);
    for (const Resume& r : resume) {
        r.buffer->cursor = r.cursor;
        // Each user restarts at the byte it had reached before the stop.
        r.buffer->StartVoice();
    }
}

//------------------------------------------------------------------------------
Result Buffer::Play(uint32_t priority, uint32_t flags)
{
    this->device->MakeCurrent();
    this->Update();
    // Playing an already playing buffer only updates looping and priority. A streaming buffer
    // loops by the ring wrapping through QueueWrittenSegments, never by AL_LOOPING.
    this->looping = (0 != (flags & PlayLooping));
    this->priority = priority;
    if (this->voice >= 0) {
        if (this->IsStreaming()) {
            this->QueueWrittenSegments();
        } else {
            alSourcei(this->device->GetSource(this->voice), AL_LOOPING, this->looping ? AL_TRUE : AL_FALSE);
        }
        return Ok;
    }
    this->voice = this->device->AcquireVoice(this, priority, flags);
    if (this->voice < 0) {
        // The device gave no voice, so nothing plays and the cursor is kept.
        return OutOfVoices;
    }
    this->StartVoice();
    return Ok;
}

Result Buffer::Stop()
{
    this->device->MakeCurrent();
    this->Update();
    if (this->voice >= 0) {
        // The position is saved so that a later Play resumes from it.
        this->cursor = this->VoiceCursor();
        this->DropVoice();
    }
    return Ok;
}

Result Buffer::SetCurrentPosition(int offset)
{
    if (offset < 0 || offset >= this->GetSize()) {
        return InvalidArg;
    }
    const int frameBytes = FrameBytes(this->data->format);
    // The offset is rounded down to a frame start; for example, 1027 with 4-byte frames becomes
    // 1024.
    offset -= offset % frameBytes;
    this->device->MakeCurrent();
    this->Update();
    if (this->voice < 0) {
        // Without a voice, the offset is only stored until StartVoice uses it.
        this->cursor = offset;
    } else if (this->IsStreaming()) {
        const ALuint source = this->device->GetSource(this->voice);
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        this->RequeueFromCursor(offset);
    } else {
        int first = 0;
        const int frames = UploadFrames(*this->data, 0, first);
        const int frame = offset / frameBytes;
        // A frame past the uploaded data falls back to 0; for example, 10 bytes with 4-byte frames
        // give 2 frames, and offset 9 becomes 8, which is frame 2.
        alSourcei(this->device->GetSource(this->voice), AL_SAMPLE_OFFSET, (frame < frames) ? frame : 0);
    }
    return Ok;
}

Result Buffer::GetCurrentPosition(int& outPlayCursor)
{
    this->device->MakeCurrent();
    this->Update();
    outPlayCursor = (this->voice >= 0) ? this->VoiceCursor() : this->cursor;
    return Ok;
}

Result Buffer::GetStatus(uint32_t& outStatus)
{
    this->device->MakeCurrent();
    this->Update();
    outStatus = 0;
    if (this->voice >= 0) {
        outStatus = StatusPlaying | (this->looping ? StatusLooping : 0);
    }
    return Ok;
}

//------------------------------------------------------------------------------
void Buffer::Update()
{
    if (this->voice < 0) {
        return;
    }
    const ALuint source = this->device->GetSource(this->voice);
    ALint state = AL_STOPPED;
    if (!this->IsStreaming()) {
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        // A static source that is no longer playing has reached its end, so the voice is freed and
        // the cursor rewinds.
        if (AL_PLAYING != state) {
            this->PlayedOut();
        }
        return;
    }

    const int n = this->NumSegments();
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    // OpenAL unqueues the oldest buffers first, so popping queue.front() in step keeps the queue
    // matching the source. nextSegment follows the retired segment; for example, retiring segment
    // 3 of 4 sets it to 0.
    for (; processed > 0 && !this->queue.empty(); processed--) {
        ALuint done = 0;
        alSourceUnqueueBuffers(source, 1, &done);
        const int s = this->queue.front();
        this->queue.erase(this->queue.begin());
        this->segments[size_t(s)] = SegmentIdle;
        this->nextSegment = (s + 1) % n;
    }
    this->QueueWrittenSegments();
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (AL_PLAYING == state) {
        return;
    }
    if (!this->queue.empty()) {
        // Ran dry and was given more since.
        alSourcePlay(source);
    } else if (!this->looping && 0 == this->nextSegment) {
        this->PlayedOut();
    } else {
        // Starved: go on through what the ring holds, as a hardware ring would.
        this->RequeueFromCursor(this->nextSegment * this->data->segmentBytes);
    }
}

void Buffer::PlayedOut()
{
    this->cursor = 0;
    // DropVoice is called with the cursor already at 0, so the next Play starts from the
    // beginning.
    this->DropVoice();
}

void Buffer::DropVoice()
{
    // Queued segments go back to Written rather than Idle, since their data is unplayed and can be
    // queued again.
    for (SegmentState& s : this->segments) {
        if (SegmentQueued == s) {
            s = SegmentWritten;
        }
    }
    this->queue.clear();
    this->device->ReleaseVoice(this->voice);
    this->voice = -1;
}

void Buffer::QueueWrittenSegments()
{
    if (this->voice < 0) {
        return;
    }
    const ALuint source = this->device->GetSource(this->voice);
    const int n = this->NumSegments();
    for (;;) {
        // The candidate is the segment after the last queued one, or nextSegment when the queue is
        // empty; with 4 segments and a queue of {2, 3}, it is 0.
        const int next = this->queue.empty() ? this->nextSegment : (this->queue.back() + 1) % n;
        // Queuing stops at the first segment that is not yet written, which keeps ring order.
        // Without looping it never wraps to segment 0.
        if ((!this->looping && 0 == next) || SegmentWritten != this->segments[size_t(next)]) {
            break;
        }
        alSourceQueueBuffers(source, 1, &this->data->alBuffers[size_t(next)]);
        this->segments[size_t(next)] = SegmentQueued;
        this->queue.push_back(next);
    }
}

void Buffer::RequeueFromCursor(int playCursor)
{
    const ALuint source = this->device->GetSource(this->voice);
    const int n = this->NumSegments();
    const int segBytes = this->data->segmentBytes;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    for (SegmentState& s : this->segments) {
        if (SegmentQueued == s) {
            s = SegmentWritten;
        }
    }
    this->queue.clear();
    // Queuing starts at the segment holding the cursor. With 4 segments and the cursor in segment
    // 1, looping queues 1, 2, 3, 0, and non-looping queues 1, 2, 3.
    const int first = (playCursor / segBytes) % n;
    const int count = this->looping ? n : n - first;
    for (int i = 0; i < count; i++) {
        const int s = (first + i) % n;
        alSourceQueueBuffers(source, 1, &this->data->alBuffers[size_t(s)]);
        this->segments[size_t(s)] = SegmentQueued;
        this->queue.push_back(s);
    }
    this->nextSegment = first;
    // The offset within the first segment is given in frames; for example, cursor 5000 with
    // 4096-byte segments and 4-byte frames gives 904 bytes, which is frame 226.
    alSourcei(source, AL_SAMPLE_OFFSET, (playCursor % segBytes) / FrameBytes(this->data->format));
    alSourcePlay(source);
}

int Buffer::VoiceCursor() const
{
    const ALuint source = this->device->GetSource(this->voice);
    const int frameBytes = FrameBytes(this->data->format);
    ALint offset = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    if (!this->IsStreaming()) {
        // The result is clamped to the start of the last frame, so a reading taken at the very end
        // still names a byte inside the data.
        return std::min(int(offset) * frameBytes, this->GetSize() - frameBytes);
    }
    if (this->queue.empty()) {
        // With nothing queued, the position is the start of the segment that plays next.
        return this->nextSegment * this->data->segmentBytes;
    }
    // The sum is taken modulo the data size, so the cursor always stays inside the data.
    return (this->queue.front() * this->data->segmentBytes + int(offset) * frameBytes) % this->GetSize();
}

void Buffer::StartVoice()
{
    const ALuint source = this->device->GetSource(this->voice);
    // The source is emptied and then given placement, pitch and gain in full, whatever it held
    // before.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    this->ApplyPlacement();
    this->ApplyPitch();
    this->ApplyGain();
    if (this->IsStreaming()) {
        // A streaming source never sets AL_LOOPING, because a looping source would replay its
        // queue instead of taking newly written segments.
        alSourcei(source, AL_LOOPING, AL_FALSE);
        this->RequeueFromCursor(this->cursor);
        return;
    }
    int first = 0;
    const int frames = UploadFrames(*this->data, 0, first);
    const int frame = this->cursor / FrameBytes(this->data->format);
    alSourcei(source, AL_LOOPING, this->looping ? AL_TRUE : AL_FALSE);
    alSourcei(source, AL_BUFFER, ALint(this->data->alBuffers[0]));
    alSourcei(source, AL_SAMPLE_OFFSET, (frame < frames) ? frame : 0);
    alSourcePlay(source);
}

//------------------------------------------------------------------------------
Result Buffer::SetVolume(int volume)
{
    if (!(this->caps & CapsCtrlVolume)) {
        return ControlUnavailable;
    }
    if (volume < VolumeMin || volume > VolumeMax) {
        return InvalidArg;
    }
    this->volume = volume;
    if (this->voice >= 0) {
        this->device->MakeCurrent();
        this->ApplyGain();
    }
    return Ok;
}

Result Buffer::GetVolume(int& outVolume) const
{
    outVolume = this->volume;
    return (this->caps & CapsCtrlVolume) ? Ok : ControlUnavailable;
}

Result Buffer::SetPan(int pan)
{
    if (!(this->caps & CapsCtrlPan)) {
        return ControlUnavailable;
    }
    if (pan < PanLeft || pan > PanRight) {
        return InvalidArg;
    }
    this->pan = pan;
    if (this->voice >= 0) {
        this->device->MakeCurrent();
        this->ApplyPlacement();
    }
    return Ok;
}

Result Buffer::GetPan(int& outPan) const
{
    outPan = this->pan;
    return (this->caps & CapsCtrlPan) ? Ok : ControlUnavailable;
}

Result Buffer::SetFrequency(int frequency)
{
    if (!(this->caps & CapsCtrlFrequency)) {
        return ControlUnavailable;
    }
    // FrequencyOriginal is always accepted, whether or not it lies within the range.
    if (FrequencyOriginal != frequency && (frequency < FrequencyMin || frequency > FrequencyMax)) {
        return InvalidArg;
    }
    this->frequency = frequency;
    if (this->voice >= 0) {
        this->device->MakeCurrent();
        this->ApplyPitch();
    }
    return Ok;
}

Result Buffer::GetFrequency(int& outFrequency) const
{
    // When no frequency has been set, the data's own sample rate is reported.
    outFrequency = (FrequencyOriginal != this->frequency) ? this->frequency : this->data->format.samplesPerSec;
    return (this->caps & CapsCtrlFrequency) ? Ok : ControlUnavailable;
}

Result Buffer::Set3DParams(const Buffer3DParams& params)
{
    if (!(this->caps & CapsCtrl3D)) {
        return ControlUnavailable;
    }
    // The inner cone angle must be between 0 and the outer angle, which may not exceed 360. Both
    // distances must be positive. If any check fails, nothing is stored.
    const bool anglesOk = params.insideConeAngle >= 0 && params.outsideConeAngle <= 360 &&
                          params.insideConeAngle <= params.outsideConeAngle;
    const bool distancesOk = params.minDistance > 0.0f && params.maxDistance > 0.0f;
    const bool volumeOk = params.coneOutsideVolume >= VolumeMin && params.coneOutsideVolume <= VolumeMax;
    const bool modeOk = params.mode >= Mode3DNormal && params.mode <= Mode3DDisable;
    if (!anglesOk || !distancesOk || !volumeOk || !modeOk) {
        return InvalidArg;
    }
    this->params3D = params;
    if (this->voice >= 0) {
        this->device->MakeCurrent();
        this->ApplyPlacement();
        this->ApplyGain();
    }
    return Ok;
}

Result Buffer::Get3DParams(Buffer3DParams& outParams) const
{
    outParams = this->params3D;
    return (this->caps & CapsCtrl3D) ? Ok : ControlUnavailable;
}

//------------------------------------------------------------------------------
bool Buffer::IsBeyondMaxDistance() const
{
    // The sound is muted only when both caps are set, 3D is active and the listener is farther
    // away than maxDistance.
    return (this->caps & CapsMute3DAtMaxDistance) && (this->caps & CapsCtrl3D) &&
           Mode3DDisable != this->params3D.mode && this->ListenerDistance() > this->params3D.maxDistance;
}

float Buffer::ListenerDistance() const
{
    if (!(this->caps & CapsCtrl3D) || Mode3DDisable == this->params3D.mode) {
        return 0.0f;
    }
    const Vector3& p = this->params3D.position;
    if (Mode3DHeadRelative == this->params3D.mode) {
        // A head-relative position is already measured from the listener.
        return Length(p.x, p.y, p.z);
    }
    const Vector3& l = this->device->GetListener()->GetAllParameters().position;
    return Length(p.x - l.x, p.y - l.y, p.z - l.z);
}

void Buffer::ApplyGain()
{
    // OpenAL only stops attenuating at its max distance, so silence beyond it is applied here as a
    // gain of 0.
    const float gain = this->IsBeyondMaxDistance() ? 0.0f : VolumeToGain(this->volume);
    alSourcef(this->device->GetSource(this->voice), AL_GAIN, gain);
}

void Buffer::ApplyPitch()
{
    // The pitch is the requested rate over the data's rate; for example, 22050 on 44100 Hz data
    // gives 0.5.
    const float pitch = (FrequencyOriginal != this->frequency)
                            ? float(this->frequency) / float(this->data->format.samplesPerSec)
                            : 1.0f;
    alSourcef(this->device->GetSource(this->voice), AL_PITCH, pitch);
}

void Buffer::ApplyPlacement()
{
    const ALuint source = this->device->GetSource(this->voice);
    const bool stereo = (2 == this->data->format.channels);
    ALfloat v[3];
    if (!(this->caps & CapsCtrl3D) || Mode3DDisable == this->params3D.mode) {
        // Beside the listener's head: a mono sound sits where the pan puts
        // it, a stereo one goes to the speakers as it is.
        const float angle = float(this->pan) / float(PanRight) * 1.5707963f;
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        alSource3f(source, AL_POSITION, std::sin(angle), 0.0f, -std::cos(angle));
        alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        alSource3f(source, AL_DIRECTION, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_CONE_INNER_ANGLE, 360.0f);
        alSourcef(source, AL_CONE_OUTER_ANGLE, 360.0f);
        // Without the extension, stereo data is placed like mono data.
        if (HasDirectChannels()) {
            alSourcei(source, AL_DIRECT_CHANNELS_SOFT, stereo ? AL_TRUE : AL_FALSE);
        }
        return;
    }
    const Buffer3DParams& p = this->params3D;
    alSourcei(source, AL_SOURCE_RELATIVE, (Mode3DHeadRelative == p.mode) ? AL_TRUE : AL_FALSE);
    ToAl(p.position, v);
    alSourcefv(source, AL_POSITION, v);
    ToAl(p.velocity, v);
    alSourcefv(source, AL_VELOCITY, v);
    ToAl(p.coneOrientation, v);
    alSourcefv(source, AL_DIRECTION, v);
    alSourcef(source, AL_CONE_INNER_ANGLE, float(p.insideConeAngle));
    alSourcef(source, AL_CONE_OUTER_ANGLE, float(p.outsideConeAngle));
    alSourcef(source, AL_CONE_OUTER_GAIN, VolumeToGain(p.coneOutsideVolume));
    alSourcef(source, AL_REFERENCE_DISTANCE, p.minDistance);
    alSourcef(source, AL_MAX_DISTANCE, p.maxDistance);
    // The rolloff comes from the listener, so one setting applies to every 3D sound of the device.
    alSourcef(source, AL_ROLLOFF_FACTOR, this->device->GetListener()->GetAllParameters().rolloffFactor);
    if (HasDirectChannels()) {
        // Direct channels are switched off here because an earlier 2D placement may have turned
        // them on for this source.
        alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_FALSE);
    }
}

} // namespace snd
