#include "gfx2/kkvx2loader.h"
#include "kernel/kfile.h"
#include "util/karray.h"

#include <cstring>

namespace
{

/// The magic with its first character in the highest byte; on disk "2XVK".
const int Kvx2Magic = int(K_FOURCC('K', 'V', 'X', '2'));

/// Bytes of vertices filtered per read, so a file is read in large pieces.
const int ChunkBytes = 1 << 16;

/// Bytes of indices per read: each piece is checked and extends the group
/// boxes while it is in the cache, in few calls.
const int IndexChunkBytes = 1 << 18;

} // namespace

kKvx2Loader::kKvx2Loader() :
    kMeshLoader("kKvx2Loader")
{
}

bool kKvx2Loader::ReadInts(int* outValues, int count)
{
    const int perRead = 64;
    uchar bytes[perRead * 4];
    for (int done = 0; done < count; done += perRead) {
        const int n = (count - done) < perRead ? (count - done) : perRead;
        if (this->ReadBytes(bytes, n * 4) != n * 4) {
            return false;
        }
        for (int i = 0; i < n; i++) {
            const uchar* b = bytes + i * 4;
            outValues[done + i] = int(uint(b[0]) | (uint(b[1]) << 8) | (uint(b[2]) << 16) | (uint(b[3]) << 24));
        }
    }
    return true;
}

bool kKvx2Loader::Open(kFileServer2* fs)
{
    if (!this->OpenData(fs)) {
        this->Close();
        return false;
    }
    int magic = 0;
    if (!this->ReadInts(&magic, 1) || Kvx2Magic != magic) {
        kPrintf("kKvx2Loader: '%s' is not a KVX2 file!\n", this->filename.Get());
        this->Close();
        return false;
    }
    int header[6];
    if (!this->ReadInts(header, 6)) {
        this->Reject("ends inside its header");
        this->Close();
        return false;
    }
    this->numGroups = header[0];
    this->numVertices = header[1];
    this->fileVertexWidth = header[2];
    this->numTriangles = header[3];
    this->numEdges = header[4];
    this->fileVertexComponents = header[5];
    if (!this->CheckCounts()) {
        this->Close();
        return false;
    }
    // Every count must be backed by bytes before anything is sized by it.
    const int64_t needed = int64_t(this->numGroups) * 24 +
                           int64_t(this->numVertices) * this->fileVertexWidth * 4 +
                           int64_t(this->numTriangles) * 6 + int64_t(this->numEdges) * 8;
    if (needed > this->GetBytesLeft()) {
        this->Reject("is too short: its header asks for %lld more bytes, it has %d",
                     (long long)needed, this->GetBytesLeft());
        this->Close();
        return false;
    }
    this->numIndices = this->numTriangles * 3;
    // The bytes are there: the records are read ten to a call.
    for (int i = 0; i < this->numGroups; i += 10) {
        const int n = (this->numGroups - i) < 10 ? (this->numGroups - i) : 10;
        int g[60] = {};
        this->ReadInts(g, n * 6);
        for (int k = 0; k < n * 6; k += 6) {
            this->AddGroup(g[k], g[k + 1], g[k + 2], g[k + 3], g[k + 4], g[k + 5]);
        }
    }
    if (!kMeshLoader::Open(fs)) {
        this->Close();
        return false;
    }
    return true;
}

bool kKvx2Loader::ReadVertices(float* buffer, int bufferSize)
{
    k_assert(buffer);
    k_assert(this->file);
    k_assert(bufferSize == this->numVertices * this->vertexWidth * int(sizeof(float)));
    if (this->vertexComponents == this->fileVertexComponents) {
        k_assert(this->vertexWidth == this->fileVertexWidth);
        if (this->ReadBytes(buffer, bufferSize) != bufferSize) {
            return this->Fail("ends inside its vertices");
        }
        return true;
    }
    const int vertexBytes = this->fileVertexWidth * int(sizeof(float));
    const int perChunk = ChunkBytes / vertexBytes > 0 ? ChunkBytes / vertexBytes : 1;
    kArray<float> chunk;
    chunk.SetFixedSize(perChunk * this->fileVertexWidth);
    float* out = buffer;
    for (int done = 0; done < this->numVertices; done += perChunk) {
        const int count = (this->numVertices - done) < perChunk ? (this->numVertices - done) : perChunk;
        const int readSize = count * vertexBytes;
        if (this->ReadBytes(&chunk[0], readSize) != readSize) {
            return this->Fail("ends inside its vertices");
        }
        this->FilterVertices(&chunk[0], count, out);
        out += count * this->vertexWidth;
    }
    k_assert(out == buffer + this->numVertices * this->vertexWidth);
    return true;
}

bool kKvx2Loader::ReadIndices(void* buffer, int bufferSize)
{
    k_assert(buffer);
    k_assert(this->file);
    const int indexSize = (Index16 == this->indexType) ? 2 : 4;
    k_assert(bufferSize == this->numIndices * indexSize);
    // Into a 32-bit buffer the 16-bit indices are read into its back half:
    // widening front to back then never overwrites one not yet read. They
    // are read bytewise, since the two widths share the memory.
    uchar* bytes16 = static_cast<uchar*>(buffer);
    if (Index32 == this->indexType) {
        bytes16 += this->numIndices * 2;
    }
    const auto index16 = [bytes16](int i) {
        ushort value;
        memcpy(&value, bytes16 + size_t(i) * 2, 2);
        return int(value);
    };
    // Good files cost one comparison per index (none when 16 bits cannot
    // reach past the vertices); only a bad one is looked for again, to be
    // named. A piece extends the group boxes only once it is checked.
    const bool checked = this->GetIndexLimit() <= 0xFFFF;
    const int perChunk = IndexChunkBytes / 2;
    this->BeginGroupBoxes();
    for (int first = 0; first < this->numIndices; first += perChunk) {
        const int count = (this->numIndices - first) < perChunk ? (this->numIndices - first) : perChunk;
        uchar* chunk = bytes16 + size_t(first) * 2;
        if (this->ReadBytes(chunk, count * 2) != count * 2) {
            return this->Fail("ends inside its triangles");
        }
        int lowest = 0;
        int highest = 0;
        if (checked) {
            IndexSpan16(chunk, count, lowest, highest);
        }
        if (checked && highest >= this->GetIndexLimit()) {
            for (int i = first; i < first + count; i++) {
                if (!this->StoreIndex(buffer, i, index16(i))) {
                    return false;
                }
            }
        }
        this->ExtendGroupBoxes(chunk, first, count);
    }
    this->FinishGroupBoxes(bytes16);
    if (Index32 == this->indexType) {
        uint* ptr32 = static_cast<uint*>(buffer);
        for (int i = 0; i < this->numIndices; i++) {
            ptr32[i] = uint(index16(i));
        }
    }
    return true;
}

bool kKvx2Loader::ReadEdges(void* buffer, int bufferSize)
{
    k_assert(buffer);
    k_assert(this->file);
    if (this->numEdges < 1) {
        return false;
    }
    k_assert(bufferSize == this->numEdges * 8);
    if (this->ReadBytes(buffer, bufferSize) != bufferSize) {
        return this->Fail("ends inside its edges");
    }
    const ushort* e = static_cast<const ushort*>(buffer);
    for (int i = 0; i < this->numEdges; i++, e += 4) {
        if (!this->CheckEdge(e[0], e[1], e[2], e[3])) {
            return false;
        }
    }
    return true;
}
