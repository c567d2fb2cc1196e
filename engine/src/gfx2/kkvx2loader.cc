#include "gfx2/kkvx2loader.h"
#include "kernel/kfile.h"
#include "util/karray.h"

#include <cstring>

namespace
{

/// The magic with its first character in the highest byte; on disk "2XVK".
const int Kvx2Magic = int(K_FOURCC('K', 'V', 'X', '2'));

/// Vertices filtered per read, so a file is read in large pieces.
const int FilterChunkBytes = 1 << 16;

/// The largest of count 16-bit indices, -1 for none; four running maxima,
/// so the comparisons do not wait for each other.
int HighestIndex(const uchar* bytes, int count)
{
    int highest[4] = { -1, -1, -1, -1 };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        ushort values[4];
        memcpy(values, bytes + size_t(i) * 2, sizeof(values));
        for (int k = 0; k < 4; k++) {
            highest[k] = values[k] > highest[k] ? values[k] : highest[k];
        }
    }
    for (; i < count; i++) {
        ushort value;
        memcpy(&value, bytes + size_t(i) * 2, 2);
        highest[0] = value > highest[0] ? value : highest[0];
    }
    for (int k = 1; k < 4; k++) {
        highest[0] = highest[k] > highest[0] ? highest[k] : highest[0];
    }
    return highest[0];
}

} // namespace

kKvx2Loader::kKvx2Loader() :
    kMeshLoader("kKvx2Loader")
{
}

bool kKvx2Loader::ReadInt(int& outValue)
{
    uchar b[4];
    if (this->ReadBytes(b, 4) != 4) {
        return false;
    }
    outValue = int(uint(b[0]) | (uint(b[1]) << 8) | (uint(b[2]) << 16) | (uint(b[3]) << 24));
    return true;
}

bool kKvx2Loader::Open(kFileServer2* fs)
{
    if (!this->OpenData(fs)) {
        this->Close();
        return false;
    }
    int magic = 0;
    if (!this->ReadInt(magic) || Kvx2Magic != magic) {
        kPrintf("kKvx2Loader: '%s' is not a KVX2 file!\n", this->filename.Get());
        this->Close();
        return false;
    }
    int header[6];
    for (int& value : header) {
        if (!this->ReadInt(value)) {
            this->Reject("ends inside its header");
            this->Close();
            return false;
        }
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
    for (int i = 0; i < this->numGroups; i++) {
        int g[6];
        for (int& value : g) {
            this->ReadInt(value);
        }
        this->AddGroup(g[0], g[1], g[2], g[3], g[4], g[5]);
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
    const int perChunk = FilterChunkBytes / vertexBytes > 0 ? FilterChunkBytes / vertexBytes : 1;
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
    const int readSize = this->numIndices * 2;
    if (this->ReadBytes(bytes16, readSize) != readSize) {
        return this->Fail("ends inside its triangles");
    }
    const auto index16 = [bytes16](int i) {
        ushort value;
        memcpy(&value, bytes16 + size_t(i) * 2, 2);
        return int(value);
    };
    // Good files cost one comparison per index (none when 16 bits cannot
    // reach past the vertices); only a bad one is looked for again, to be
    // named.
    const int highest = this->GetIndexLimit() > 0xFFFF ? 0 : HighestIndex(bytes16, this->numIndices);
    if (highest >= this->GetIndexLimit()) {
        for (int i = 0; i < this->numIndices; i++) {
            if (!this->StoreIndex(buffer, i, index16(i))) {
                return false;
            }
        }
    }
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
