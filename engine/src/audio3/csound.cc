/*
 * Plays one sound through a fixed set of device buffers that it owns, together with the open audio
 * file. The constructor fills the first buffer from the file. FillBuffer locks a buffer, rereads
 * the file from its start, pads the rest with silence and records how many bytes came from the
 * file. Play and Play3D take a buffer that is not playing, or steal one by a private random
 * sequence when all are playing, then set the controls the buffer supports and start it from
 * position 0. The index written to outIndex names that buffer for Stop, Rewind and
 * IsBufferPlaying.
 */
#include "csound.h"
#include "audio3/kaudiofile.h"

#include <cstring>

CSound::CSound(snd::Buffer** buffers, int bufferSize, int numBuffers, kAudioFile* audioFile,
               uint32_t creationFlags) :
    audioFile(audioFile),
    buffers(buffers),
    bufferSize(bufferSize),
    numBuffers(numBuffers),
    creationFlags(creationFlags),
    filledBytes(0),
    stealState(1)
{
    k_assert(buffers && numBuffers > 0 && bufferSize > 0);
    // Only buffer 0 is filled here, without repeat, so a short file leaves silence after its data.
    this->FillBuffer(buffers[0], false);
}

CSound::~CSound()
{
    // The file is released first, then each buffer and the array holding them, all owned by this
    // sound.
    this->DropFile();
    for (int i = 0; i < this->numBuffers; i++) {
        delete this->buffers[i];
    }
    kDeleteArray(this->buffers);
}

void CSound::DropFile()
{
    if (this->audioFile) {
        // Closed before it is deleted; the pointer is cleared so a second DropFile does nothing.
        if (this->audioFile->IsOpen()) {
            this->audioFile->Close();
        }
        kDelete(this->audioFile);
        this->audioFile = nullptr;
    }
}

int CSound::GetNumBuffers() const
{
    return this->numBuffers;
}

int CSound::GetBufferSize() const
{
    return this->bufferSize;
}

int CSound::SilenceByte(const snd::Buffer* buffer)
{
    // 8-bit samples are unsigned, so their silence is the midpoint 0x80; wider samples are silent
    // at 0.
    return (8 == buffer->GetFormat().bitsPerSample) ? 0x80 : 0x00;
}

snd::Result CSound::CheckIndex(int index) const
{
    // No buffer array gives NotInitialized; an index outside 0 ... numBuffers - 1 gives
    // InvalidArg.
    if (!this->buffers) {
        return snd::NotInitialized;
    }
    return (index >= 0 && index < this->numBuffers) ? snd::Ok : snd::InvalidArg;
}

//------------------------------------------------------------------------------
snd::Result CSound::FillBuffer(snd::Buffer* buffer, bool repeat)
{
    if (!buffer || !this->audioFile) {
        return snd::NotInitialized;
    }
    void* data = nullptr;
    // Locks the whole buffer; a failed lock is returned unchanged and nothing is read.
    const snd::Result result = buffer->Lock(0, this->bufferSize, data);
    if (snd::Ok != result) {
        return result;
    }
    uchar* bytes = static_cast<uchar*>(data);
    // Every fill starts at the file's beginning, whatever was read before.
    this->audioFile->Reset();
    int written = this->audioFile->Read(bytes, this->bufferSize);
    // Repeat rereads the file until the buffer is full; e.g. a 1000-byte buffer and a 300-byte
    // file reach 300, 600 and 900, then read the last 100. A first read of 0 bytes skips repeating
    // and leaves pure silence.
    if (written > 0 && written < this->bufferSize && repeat) {
        while (written < this->bufferSize) {
            this->audioFile->Reset();
            const int got = this->audioFile->Read(bytes + written, this->bufferSize - written);
            if (got <= 0) {
                break;
            }
            written += got;
        }
    }
    // A negative read counts as nothing, so the whole buffer becomes silence.
    if (written < 0) {
        written = 0;
    }
    if (written < this->bufferSize) {
        memset(bytes + written, SilenceByte(buffer), size_t(this->bufferSize - written));
    }
    // Counts only bytes from the file, not the silence padding.
    this->filledBytes = written;
    return buffer->Unlock();
}

snd::Buffer* CSound::FindFreeBuffer(int& outIndex)
{
    outIndex = -1;
    if (!this->buffers) {
        return nullptr;
    }
    for (int i = 0; i < this->numBuffers; i++) {
        uint32_t status = 0;
        this->buffers[i]->GetStatus(status);
        // The first buffer that is not playing is taken.
        if (!(status & snd::StatusPlaying)) {
            outIndex = i;
            return this->buffers[i];
        }
    }
    // Whether a track still plays follows the device's clock, so the choice
    // must not draw from the game's generator: a replay would diverge.
    uint state = this->stealState;
    // kRandFrom advances a local copy that is stored back, so stealState alone decides which
    // buffer is stolen; the modulo keeps the index in 0 ... numBuffers - 1.
    outIndex = kRandFrom(state) % this->numBuffers;
    this->stealState = state;
    return this->buffers[outIndex];
}

snd::Buffer* CSound::GetBuffer(int index)
{
    return (snd::Ok == this->CheckIndex(index)) ? this->buffers[index] : nullptr;
}

snd::Buffer* CSound::TakeFreeBuffer(int& outIndex, snd::Result& outResult)
{
    outIndex = -1;
    if (!this->buffers) {
        outResult = snd::NotInitialized;
        return nullptr;
    }
    snd::Buffer* buffer = this->FindFreeBuffer(outIndex);
    outResult = buffer ? snd::Ok : snd::Fail;
    return buffer;
}

snd::Result CSound::Play(uint32_t priority, uint32_t flags, int volume, int frequency, int pan, int& outIndex)
{
    snd::Result result;
    snd::Buffer* buffer = this->TakeFreeBuffer(outIndex, result);
    if (!buffer) {
        return result;
    }
    const uint32_t caps = buffer->GetCaps();
    if (caps & snd::CapsCtrlVolume) {
        buffer->SetVolume(volume);
    }
    // A frequency of -1 keeps the buffer's current rate.
    if (-1 != frequency && (caps & snd::CapsCtrlFrequency)) {
        buffer->SetFrequency(frequency);
    }
    if (caps & snd::CapsCtrlPan) {
        buffer->SetPan(pan);
    }
    // Starts from the beginning, even when a stolen buffer was midway through.
    buffer->SetCurrentPosition(0);
    return buffer->Play(priority, flags);
}

snd::Result CSound::Play3D(const snd::Buffer3DParams& params, uint32_t priority, uint32_t flags, int volume,
                           int frequency, int& outIndex)
{
    snd::Result result;
    snd::Buffer* buffer = this->TakeFreeBuffer(outIndex, result);
    if (!buffer) {
        return result;
    }
    const uint32_t caps = buffer->GetCaps();
    if (caps & snd::CapsCtrlFrequency) {
        int own = 0;
        buffer->GetFrequency(own);
        // Here frequency is an offset added to the buffer's own rate, e.g. 22050 and 500 give
        // 22550; in Play it is an absolute rate.
        buffer->SetFrequency(own + frequency);
    }
    if (caps & snd::CapsCtrlVolume) {
        buffer->SetVolume(volume);
    }
    result = buffer->Set3DParams(params);
    // Playback starts only if the 3D parameters were accepted; otherwise their error is returned.
    if (snd::Ok == result) {
        buffer->SetCurrentPosition(0);
        result = buffer->Play(priority, flags);
    }
    return result;
}

snd::Result CSound::Stop(int index)
{
    const snd::Result result = this->CheckIndex(index);
    // A bad index returns CheckIndex's result without touching any buffer.
    return (snd::Ok == result) ? this->buffers[index]->Stop() : result;
}

snd::Result CSound::StopAll()
{
    if (!this->buffers) {
        return snd::NotInitialized;
    }
    for (int i = 0; i < this->numBuffers; i++) {
        // Each buffer's Stop result is ignored, so StopAll reports Ok whenever the buffers exist.
        this->buffers[i]->Stop();
    }
    return snd::Ok;
}

snd::Result CSound::Rewind(int index)
{
    const snd::Result result = this->CheckIndex(index);
    return (snd::Ok == result) ? this->buffers[index]->SetCurrentPosition(0) : result;
}

snd::Result CSound::RewindAll()
{
    if (!this->buffers) {
        return snd::NotInitialized;
    }
    for (int i = 0; i < this->numBuffers; i++) {
        this->buffers[i]->SetCurrentPosition(0);
    }
    return snd::Ok;
}

bool CSound::IsBufferPlaying(int index)
{
    if (snd::Ok != this->CheckIndex(index)) {
        return false;
    }
    uint32_t status = 0;
    this->buffers[index]->GetStatus(status);
    return 0 != (status & snd::StatusPlaying);
}

bool CSound::IsPlaying()
{
    // Without a buffer array the sound counts as not playing.
    for (int i = 0; this->buffers && i < this->numBuffers; i++) {
        if (this->IsBufferPlaying(i)) {
            return true;
        }
    }
    return false;
}
