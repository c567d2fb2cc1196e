/*
 * Parses a RIFF WAVE header into a kRiffWaveLayout by reading little-endian fields at explicit
 * file offsets. kReadRiffWave checks the RIFF and WAVE tags, then walks the chunk headers. It
 * hands the first "fmt " chunk to ReadFormatChunk and records where the first "data" chunk lies.
 */
#include "kriffwave.h"
#include "kernel/kfile.h"

#include <cstring>

namespace
{

const int HeaderBytes = 12;
const int ChunkHeaderBytes = 8;
const int PcmFormatBytes = 16;

// Builds the value from the bytes least significant first, whatever the host byte order.
uint Le32(const uchar* p)
{
    return uint(p[0]) | (uint(p[1]) << 8) | (uint(p[2]) << 16) | (uint(p[3]) << 24);
}

ushort Le16(const uchar* p)
{
    return ushort(p[0] | (p[1] << 8));
}

// True only when the seek works and exactly numBytes arrive.
bool ReadAt(kFile* file, int64_t offset, void* buffer, int numBytes)
{
    return file->Seek(int(offset), kFile::START) && file->Read(buffer, numBytes) == numBytes;
}

/// Reads a "fmt " chunk of chunkSize bytes at offset into outFormat.
bool ReadFormatChunk(kFile* file, int64_t offset, uint chunkSize, kWaveFormat& outFormat)
{
    if (chunkSize < uint(PcmFormatBytes)) {
        return false;
    }
    // Two bytes more than the PCM record, to hold the extra size field.
    uchar rec[PcmFormatBytes + 2];
    if (!ReadAt(file, offset, rec, PcmFormatBytes)) {
        return false;
    }
    // Field offsets in the 16-byte record: tag 0, channels 2, rate 4, byte rate 8, block align 12,
    // bits 14.
    outFormat.formatTag = Le16(rec);
    outFormat.channels = Le16(rec + 2);
    outFormat.samplesPerSec = Le32(rec + 4);
    outFormat.avgBytesPerSec = Le32(rec + 8);
    outFormat.blockAlign = Le16(rec + 12);
    outFormat.bitsPerSample = Le16(rec + 14);
    outFormat.extraBytes.Clear();
    if (kWaveFormat::Pcm == outFormat.formatTag) {
        return true;
    }
    // Other tags carry their extra size, then that many bytes, inside the chunk.
    if (chunkSize < uint(PcmFormatBytes + 2) || file->Read(rec + PcmFormatBytes, 2) != 2) {
        return false;
    }
    const int extraSize = Le16(rec + PcmFormatBytes);
    // A chunk of 18 bytes with an extra size of 4 needs 22 bytes and is refused.
    if (uint(PcmFormatBytes + 2 + extraSize) > chunkSize) {
        return false;
    }
    if (extraSize > 0) {
        kArray<uchar> extra(extraSize, 0);
        // Appends extraSize zero bytes so that Read has that many elements to fill.
        for (int i = 0; i < extraSize; i++) {
            extra.Append(0);
        }
        if (file->Read(&extra[0], extraSize) != extraSize) {
            return false;
        }
        outFormat.extraBytes = extra;
    }
    return true;
}

} // namespace

kRiffWaveResult kReadRiffWave(kFile* file, kRiffWaveLayout& outLayout)
{
    const int64_t fileSize = file->GetSize();
    uchar header[HeaderBytes];
    if (!ReadAt(file, 0, header, HeaderBytes) || 0 != memcmp(header, "RIFF", 4) ||
        0 != memcmp(header + 8, "WAVE", 4)) {
        return kRiffWaveNotRiff;
    }
    // Streamed files often leave the RIFF size 0 or too large: walk to the
    // end of the file then.
    const int64_t riffSize = Le32(header + 4);
    // A RIFF size of 0, or one that runs past the file, falls back to the file size: in a
    // 1000-byte file, both 0 and 5000 give 1000.
    const int64_t riffEnd = (0 == riffSize || 8 + riffSize > fileSize) ? fileSize : 8 + riffSize;

    bool haveFormat = false;
    bool haveData = false;
    int64_t pos = HeaderBytes;
    // Stops once both chunks are found, when no full chunk header fits before riffEnd, or when a
    // read fails.
    while (pos + ChunkHeaderBytes <= riffEnd && !(haveFormat && haveData)) {
        uchar chunk[ChunkHeaderBytes];
        if (!ReadAt(file, pos, chunk, ChunkHeaderBytes)) {
            break;
        }
        const uint size = Le32(chunk + 4);
        const int64_t body = pos + ChunkHeaderBytes;
        if (!haveFormat && 0 == memcmp(chunk, "fmt ", 4)) {
            if (body + size > fileSize || !ReadFormatChunk(file, body, size, outLayout.format)) {
                return kRiffWaveBadFormat;
            }
            haveFormat = true;
        } else if (!haveData && 0 == memcmp(chunk, "data", 4)) {
            // held cannot be negative, since the loop only reads headers that end within the file.
            const int64_t held = fileSize - body;
            outLayout.dataOffset = int(body);
            outLayout.declaredDataSize = size;
            // A data chunk claiming 5000 bytes in a file that holds 3000 after its header gets a
            // dataSize of 3000.
            outLayout.dataSize = int((int64_t(size) < held) ? int64_t(size) : held);
            haveData = true;
        }
        // Chunks are word-aligned: a body of 11 bytes is followed by one pad byte, so the next
        // header starts 12 bytes on.
        pos = body + int64_t(size) + (size & 1);
    }
    if (!haveFormat) {
        return kRiffWaveBadFormat;
    }
    return haveData ? kRiffWaveOk : kRiffWaveNoData;
}
