#include "gfx2/kkvx2loader.h"
#include "kernel/kfile.h"
#include "util/karray.h"

namespace
{

/// The magic with its first character in the highest byte; on disk "2XVK".
const int Kvx2Magic = int(K_FOURCC('K', 'V', 'X', '2'));

/// Vertices filtered per read, so a file is read in large pieces.
const int FilterChunkBytes = 1 << 16;

} // namespace

kKvx2Loader::kKvx2Loader() :
    kMeshLoader("kKvx2Loader")
{
}

kKvx2Loader::~kKvx2Loader()
{
    this->Close();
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
        if (!this->AddGroup(g[0], g[1], g[2], g[3], g[4], g[5])) {
            this->Close();
            return false;
        }
    }
    if (!kMeshLoader::Open(fs)) {
        this->Close();
        return false;
    }
    return true;
}

void kKvx2Loader::Close()
{
    this->CloseData();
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
    // widening front to back then never overwrites one not yet read.
    ushort* ptr16 = static_cast<ushort*>(buffer);
    if (Index32 == this->indexType) {
        ptr16 += this->numIndices;
    }
    const int readSize = this->numIndices * 2;
    if (this->ReadBytes(ptr16, readSize) != readSize) {
        return this->Fail("ends inside its triangles");
    }
    for (int i = 0; i < this->numIndices; i++) {
        if (!this->StoreIndex(buffer, i, ptr16[i])) {
            return false;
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
