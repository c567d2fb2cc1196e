/*
 * Streams a file through one ring buffer, owned as CSound track 0. After Restart, FillBuffer fills
 * the whole ring with the start of the file. The caller then polls NeedsRefill and calls Refill,
 * which writes one chunk at nextWriteOffset and moves that offset one chunk round the ring.
 * playedBytes follows the play cursor and streamedBytes counts the file bytes written; once the
 * file has ended, the buffer stops when the first reaches the second.
 */
#include "cstreamingsound.h"
#include "audio3/kaudiofile.h"

#include <cstring>

namespace
{

// The single buffer is put in a kNewArray array because CSound owns and deletes its buffers as
// such an array.
snd::Buffer** OneBuffer(snd::Buffer* buffer)
{
    snd::Buffer** array = kNewArray(snd::Buffer*, 1);
    array[0] = buffer;
    return array;
}

} // namespace

// Bases are built first, so streamedBytes copies the bytes of the fill done by the CSound
// constructor. chunkSize must divide bufferSize so that no chunk write wraps the ring.
CStreamingSound::CStreamingSound(snd::Buffer* buffer, int bufferSize, kAudioFile* audioFile, int chunkSize,
                                 uint32_t creationFlags) :
    CSound(OneBuffer(buffer), bufferSize, 1, audioFile, creationFlags),
    lastPlayPos(0),
    playedBytes(0),
    chunkSize(chunkSize),
    lastChunkStart(0),
    nextWriteOffset(0),
    endReached(false),
    silentRefills(0),
    streamedBytes(this->filledBytes)
{
    k_assert(chunkSize > 0 && 0 == bufferSize % chunkSize);
}

CStreamingSound::~CStreamingSound()
{
    // Deleting the file here puts it before the buffer, which the CSound destructor deletes.
    this->DropFile();
}

int CStreamingSound::GetChunkSize() const
{
    return this->chunkSize;
}

void CStreamingSound::Silence(void* p, int count) const
{
    if (count > 0) {
        // The fill byte comes from the ring's format; a count of zero or less writes nothing.
        memset(p, SilenceByte(this->buffers[0]), size_t(count));
    }
}

//------------------------------------------------------------------------------
snd::Result CStreamingSound::FillBuffer(snd::Buffer* buffer, bool repeat)
{
    const snd::Result result = CSound::FillBuffer(buffer, repeat);
    // streamedBytes restarts at what the fill wrote, repeats included.
    this->streamedBytes = this->filledBytes;
    return result;
}

snd::Result CStreamingSound::RewindAll()
{
    return this->Restart();
}

snd::Result CStreamingSound::Restart()
{
    if (!this->buffers || !this->audioFile) {
        return snd::NotInitialized;
    }
    this->lastPlayPos = 0;
    // With 4 chunks of 32768 bytes this sets lastChunkStart to 98304 and nextWriteOffset to 0, so
    // the first refill is due once the cursor enters the last chunk, and it writes chunk 0.
    this->lastChunkStart = this->bufferSize - this->chunkSize;
    this->playedBytes = 0;
    this->nextWriteOffset = 0;
    this->endReached = false;
    this->silentRefills = 0;
    this->streamedBytes = 0;
    this->audioFile->Reset();
    return this->buffers[0]->SetCurrentPosition(0);
}

bool CStreamingSound::IsPlaying()
{
    return this->IsBufferPlaying(0) && this->silentRefills < 2;
}

bool CStreamingSound::NeedsRefill()
{
    int cursor = 0;
    // Without a buffer, or when the cursor cannot be read, no refill is reported.
    if (!this->buffers || snd::Ok != this->buffers[0]->GetCurrentPosition(cursor)) {
        return false;
    }
    const int start = this->lastChunkStart;
    const int end = this->nextWriteOffset;
    // Only the chunk that starts at the last chunk of the ring and ends at 0 wraps; every other
    // range is plain.
    if (start < end) {
        return cursor >= start && cursor < end;
    }
    return cursor >= start || cursor < end;
}

snd::Result CStreamingSound::Refill(bool looping)
{
    if (!this->buffers || !this->audioFile) {
        return snd::NotInitialized;
    }
    snd::Buffer* buffer = this->buffers[0];
    void* data = nullptr;
    // Exactly one chunk is locked, and because chunkSize divides the ring it never runs past the
    // end.
    snd::Result result = buffer->Lock(this->nextWriteOffset, this->chunkSize, data);
    if (snd::Ok != result) {
        return result;
    }
    uchar* bytes = static_cast<uchar*>(data);
    if (this->endReached) {
        // After the end, each refill writes a whole chunk of silence and is counted; IsPlaying
        // turns false at the second one.
        this->silentRefills++;
        this->Silence(bytes, this->chunkSize);
    } else {
        int written = this->audioFile->Read(bytes, this->chunkSize);
        // A negative read counts as 0 bytes.
        written = (written > 0) ? written : 0;
        while (written < this->chunkSize) {
            int got = 0;
            // With looping, the file restarts until the chunk is full, so a short file can repeat
            // several times within one chunk.
            if (looping) {
                this->audioFile->Reset();
                got = this->audioFile->Read(bytes + written, this->chunkSize - written);
            }
            if (got <= 0) {
                // Without looping this is the file's end; a file that gives
                // nothing even from its start ends a looping stream too.
                this->Silence(bytes + written, this->chunkSize - written);
                this->endReached = true;
                break;
            }
            written += got;
        }
        // Only file bytes are counted, never the silence.
        this->streamedBytes += written;
    }
    result = buffer->Unlock();

    int cursor = 0;
    buffer->GetCurrentPosition(cursor);
    // Example: in a 131072-byte ring, a last position of 120000 and a cursor at 5000 add 5000 +
    // 131072 - 120000 = 16072. Only one wrap per call is seen, so calls must come before the
    // cursor goes a full ring round.
    this->playedBytes += (cursor >= this->lastPlayPos) ? (cursor - this->lastPlayPos)
                                                       : (cursor + this->bufferSize - this->lastPlayPos);
    this->lastPlayPos = cursor;
    // Stop once every byte from the file has been played.
    if (this->endReached && this->playedBytes >= this->streamedBytes) {
        buffer->Stop();
    }
    // The chunk just written becomes the watched range, so the next refill is due when the cursor
    // enters it.
    this->lastChunkStart = this->nextWriteOffset;
    this->nextWriteOffset = (this->nextWriteOffset + this->chunkSize) % this->bufferSize;
    return result;
}
