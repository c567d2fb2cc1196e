#include "gfx2/kmeshloader.h"
#include "gfx2/kvertexcomponents.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{

/// A face number of an edge that has only one triangle.
const int NoFace = 0xFFFF;

/// Where a group's box starts, so that any vertex extends it.
const float BoxStart = 1000000.0f;

/// Four floats in one register where the compiler has them.
typedef float Float4 __attribute__((vector_size(16)));

/// The position of vertex i (x, y, z and a copy of z or the next float).
/// Vertices of three floats are not read as four: the last one would reach
/// past the buffer.
template <bool Wide>
inline Float4 LoadPosition(const float* vertices, size_t i, size_t width)
{
    const float* v = vertices + i * width;
    if (Wide) {
        Float4 p;
        memcpy(&p, v, sizeof(p));
        return p;
    }
    return Float4{ v[0], v[1], v[2], v[2] };
}

/// The box so far widened by b; a lane of b that is not a number leaves
/// the box's lane as it is, whatever order the positions come in.
inline Float4 Min4(Float4 box, Float4 b)
{
    return b < box ? b : box;
}

inline Float4 Max4(Float4 box, Float4 b)
{
    return b > box ? b : box;
}

/// A box as the lanes Min4 and Max4 widen, and back.
inline void BoxLanes(const bbox3& box, Float4& outLo, Float4& outHi)
{
    outLo = Float4{ box.vmin.x, box.vmin.y, box.vmin.z, box.vmin.z };
    outHi = Float4{ box.vmax.x, box.vmax.y, box.vmax.z, box.vmax.z };
}

inline bbox3 LanesBox(Float4 lo, Float4 hi)
{
    bbox3 box;
    box.vmin.Set(lo[0], lo[1], lo[2]);
    box.vmax.Set(hi[0], hi[1], hi[2]);
    return box;
}

inline size_t Index16At(const uchar* indices16, int i)
{
    ushort value;
    memcpy(&value, indices16 + size_t(i) * 2, 2);
    return value;
}

/// Independent min and max chains of the box gathering: enough that none
/// waits for the one before, few enough to stay in registers.
const int BoxChains = 6;

/// Widens lo/hi over the positions of the vertices that count indices use.
template <bool Wide>
void ExtendByIndices(const float* vertices, size_t width, const uchar* indices16, int count, Float4& lo,
                     Float4& hi)
{
    Float4 chainLo[BoxChains];
    Float4 chainHi[BoxChains];
    for (int k = 0; k < BoxChains; k++) {
        chainLo[k] = lo;
        chainHi[k] = hi;
    }
    int i = 0;
    for (; i + BoxChains <= count; i += BoxChains) {
#pragma GCC unroll 6
        for (int k = 0; k < BoxChains; k++) {
            const Float4 p = LoadPosition<Wide>(vertices, Index16At(indices16, i + k), width);
            chainLo[k] = Min4(chainLo[k], p);
            chainHi[k] = Max4(chainHi[k], p);
        }
    }
    for (; i < count; i++) {
        const Float4 p = LoadPosition<Wide>(vertices, Index16At(indices16, i), width);
        chainLo[0] = Min4(chainLo[0], p);
        chainHi[0] = Max4(chainHi[0], p);
    }
    lo = chainLo[0];
    hi = chainHi[0];
#pragma GCC unroll 6
    for (int k = 1; k < BoxChains; k++) {
        lo = Min4(lo, chainLo[k]);
        hi = Max4(hi, chainHi[k]);
    }
}

typedef int Int4 __attribute__((vector_size(16)));
typedef short Short8 __attribute__((vector_size(16)));

/// Groups of fewer indices take each index in turn as the pieces come; for
/// larger ones the box is first sought through the faces (BoxOfFaces).
const int FaceBoxedIndices = 4096;

/// Indices looked at from each end per turn of AllReferenced.
const int LookBlock = 64;

inline Short8 Splat8(short value)
{
    return Short8{ value, value, value, value, value, value, value, value };
}

inline bool AnyLane(Short8 v)
{
    uint64_t halves[2];
    memcpy(halves, &v, sizeof(halves));
    return (halves[0] | halves[1]) != 0;
}

/// The box of the positions of vertices [begin, end), widening lo/hi.
template <bool Wide>
void RangeBox(const float* vertices, size_t width, int begin, int end, Float4& lo, Float4& hi)
{
    Float4 lo0 = lo;
    Float4 hi0 = hi;
    Float4 lo1 = lo;
    Float4 hi1 = hi;
    int v = begin;
    for (; v + 2 <= end; v += 2) {
        const Float4 p0 = LoadPosition<Wide>(vertices, size_t(v), width);
        const Float4 p1 = LoadPosition<Wide>(vertices, size_t(v) + 1, width);
        lo0 = Min4(lo0, p0);
        hi0 = Max4(hi0, p0);
        lo1 = Min4(lo1, p1);
        hi1 = Max4(hi1, p1);
    }
    for (; v < end; v++) {
        const Float4 p = LoadPosition<Wide>(vertices, size_t(v), width);
        lo0 = Min4(lo0, p);
        hi0 = Max4(hi0, p);
    }
    lo = Min4(lo0, lo1);
    hi = Max4(hi0, hi1);
}

/// For each of the six faces of the box lo/hi (min x, y, z, max x, y, z) a
/// vertex of [begin, end) that lies on it, looked for from both ends; false
/// when a face has none.
template <bool Wide>
bool FaceVertices(const float* vertices, size_t width, int begin, int end, Float4 lo, Float4 hi, int outFaces[6])
{
    int missing = 6;
    for (int k = 0; k < 6; k++) {
        outFaces[k] = -1;
    }
    int front = begin;
    int back = end - 1;
    for (int turn = 0; front <= back && missing > 0; turn++) {
        const int v = (turn & 1) ? back-- : front++;
        const Float4 p = LoadPosition<Wide>(vertices, size_t(v), width);
        const Int4 onLo = (p == lo);
        const Int4 onHi = (p == hi);
        const Int4 on = onLo | onHi;
        if (0 == (on[0] | on[1] | on[2])) {
            continue;
        }
        for (int k = 0; k < 3; k++) {
            if (outFaces[k] < 0 && onLo[k]) {
                outFaces[k] = v;
                missing--;
            }
            if (outFaces[3 + k] < 0 && onHi[k]) {
                outFaces[3 + k] = v;
                missing--;
            }
        }
    }
    return 0 == missing;
}

/// Whether each of numValues (at most 6) distinct values is among count
/// 16-bit indices; looks from both ends, where the vertices on a box's
/// faces tend to be used.
bool AllReferenced(const uchar* indices16, int count, const int* values, int numValues)
{
    Short8 wanted[6];
    Short8 seen[6];
    for (int k = 0; k < numValues; k++) {
        wanted[k] = Splat8(short(values[k]));
        seen[k] = Splat8(0);
    }
    int front = 0;
    int back = count;
    while (back - front >= 2 * LookBlock) {
        const uchar* blocks[2] = { indices16 + size_t(front) * 2, indices16 + size_t(back - LookBlock) * 2 };
        for (const uchar* block : blocks) {
            for (int i = 0; i < LookBlock; i += 8) {
                Short8 v;
                memcpy(&v, block + size_t(i) * 2, sizeof(v));
                for (int k = 0; k < numValues; k++) {
                    seen[k] |= (v == wanted[k]);
                }
            }
        }
        front += LookBlock;
        back -= LookBlock;
        bool all = true;
        for (int k = 0; k < numValues && all; k++) {
            all = AnyLane(seen[k]);
        }
        if (all) {
            return true;
        }
    }
    for (int k = 0; k < numValues; k++) {
        bool found = AnyLane(seen[k]);
        for (int i = front; i < back && !found; i++) {
            found = int(Index16At(indices16, i)) == values[k];
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

/// The box of the vertices that count indices use, when it is the box of
/// all vertices from the lowest to the highest index: when each of its faces
/// holds a used vertex. Then the vertices and indices are gone through in
/// bulk instead of gathered one by one. False when that does not hold (or
/// the span is not worth it); lo/hi are then unchanged.
template <bool Wide>
bool BoxOfFaces(const float* vertices, size_t width, const uchar* indices16, int count, int lowest, int highest,
                Float4& lo, Float4& hi)
{
    // Spans much wider than the indices are cheaper gathered.
    if (highest < lowest || int64_t(highest - lowest + 1) * 2 > count) {
        return false;
    }
    Float4 spanLo = lo;
    Float4 spanHi = hi;
    int faces[6];
    RangeBox<Wide>(vertices, width, lowest, highest + 1, spanLo, spanHi);
    if (!FaceVertices<Wide>(vertices, width, lowest, highest + 1, spanLo, spanHi, faces)) {
        return false;
    }
    int distinct[6];
    int numDistinct = 0;
    for (int face : faces) {
        bool known = false;
        for (int k = 0; k < numDistinct; k++) {
            known = known || distinct[k] == face;
        }
        if (!known) {
            distinct[numDistinct++] = face;
        }
    }
    if (!AllReferenced(indices16, count, distinct, numDistinct)) {
        return false;
    }
    lo = spanLo;
    hi = spanHi;
    return true;
}

} // namespace

kMeshLoader::kMeshLoader(const char* name) :
    className(name),
    fileServer(nullptr),
    file(nullptr),
    indexType(Index16),
    validVertexComponents(0xFFFF),
    groups(0, 16),
    boxVertices(nullptr),
    rangeFile(nullptr),
    rangeOffset(0),
    rangeLength(0),
    malformed(false)
{
    // Files may hold many groups: a fixed step would copy them all at
    // every step.
    this->groups.SetFlags(kArray<kMeshGroup>::DoubleGrowSize);
    this->Init();
}

kMeshLoader::~kMeshLoader()
{
    this->Close();
    if (this->rangeFile) {
        this->rangeFile->Release();
    }
}

void kMeshLoader::Init()
{
    this->numGroups = 0;
    this->numVertices = 0;
    this->vertexWidth = 0;
    this->fileVertexWidth = 0;
    this->numTriangles = 0;
    this->numIndices = 0;
    this->numEdges = 0;
    this->vertexComponents = 0;
    this->fileVertexComponents = 0;
    this->groups.Clear();
    this->position = 0;
    this->dataEnd = 0;
    this->malformed = false;
}

void kMeshLoader::SetFilename(const char* name)
{
    k_assert(name);
    this->filename = name;
}

void kMeshLoader::SetByteRange(kFile* dataFile, int offset, int length)
{
    k_assert(dataFile && dataFile->IsOpen());
    k_assert(0 == this->file);
    dataFile->AddRef();
    if (this->rangeFile) {
        this->rangeFile->Release();
    }
    this->rangeFile = dataFile;
    this->rangeOffset = offset;
    this->rangeLength = length;
}

//------------------------------------------------------------------------------
bool kMeshLoader::Open(kFileServer2* /*fs*/)
{
    k_assert(0 != this->validVertexComponents);
    if (!this->CheckCounts()) {
        return false;
    }
    if (this->numGroups < 1) {
        return this->Reject("has %d groups, at least 1 is needed", this->numGroups);
    }
    if (this->groups.Size() != this->numGroups) {
        return this->Reject("holds %d of its %d groups", this->groups.Size(), this->numGroups);
    }
    if (!this->CheckGroups()) {
        return false;
    }
    this->vertexComponents = this->validVertexComponents & this->fileVertexComponents;
    this->vertexWidth = kVertexWidthFromMask(this->vertexComponents);
    // The callers size their buffers in int bytes.
    if (int64_t(this->numVertices) * this->fileVertexWidth * 4 > INT_MAX ||
        int64_t(this->numIndices) * 4 > INT_MAX || int64_t(this->numEdges) * 8 > INT_MAX) {
        return this->Reject("is too large (%d vertices, %d triangles, %d edges)",
                            this->numVertices, this->numTriangles, this->numEdges);
    }
    return true;
}

bool kMeshLoader::ReadVertices(float* /*buffer*/, int /*bufferSize*/)
{
    kError("kMeshLoader::ReadVertices() called!");
}

bool kMeshLoader::ReadIndices(void* /*buffer*/, int /*bufferSize*/)
{
    kError("kMeshLoader::ReadIndices() called!");
}

bool kMeshLoader::ReadEdges(void* /*buffer*/, int /*bufferSize*/)
{
    kError("kMeshLoader::ReadEdges() called!");
}

//------------------------------------------------------------------------------
bool kMeshLoader::OpenData(kFileServer2* fs)
{
    k_assert(!this->file);
    k_assert(fs);
    this->fileServer = fs;
    this->Init();
    if (this->rangeFile) {
        const int size = this->rangeFile->GetSize();
        if (this->rangeOffset < 0 || this->rangeLength < 0 ||
            int64_t(this->rangeOffset) + this->rangeLength > size) {
            return this->Reject("lies at bytes %d + %d, outside its file of %d bytes",
                                this->rangeOffset, this->rangeLength, size);
        }
        this->file = this->rangeFile;
        this->file->AddRef();
        this->position = this->rangeOffset;
        this->dataEnd = this->rangeOffset + this->rangeLength;
        return this->file->Seek(this->rangeOffset, kFile::START) ||
               this->Fail("could not be read at byte %d", this->rangeOffset);
    }
    this->file = fs->NewFileObject();
    k_assert(this->file);
    if (!this->file->Open(this->filename.Get(), "rb")) {
        kPrintf("%s: could not open file '%s'!\n", this->className, this->filename.Get());
        return false;
    }
    this->position = 0;
    this->dataEnd = this->file->GetSize();
    return true;
}

void kMeshLoader::Close()
{
    if (!this->file) {
        return;
    }
    // A byte range's file stays open for its owner.
    if (this->file != this->rangeFile && this->file->IsOpen()) {
        this->file->Close();
    }
    this->file->Release();
    this->file = nullptr;
}

int kMeshLoader::ReadBytes(void* buffer, int numBytes)
{
    k_assert(this->file);
    const int left = this->GetBytesLeft();
    const int n = numBytes < left ? numBytes : left;
    if (n <= 0) {
        return 0;
    }
    const int numRead = this->file->Read(buffer, n);
    if (numRead > 0) {
        this->position += numRead;
    }
    return numRead > 0 ? numRead : 0;
}

int kMeshLoader::GetBytesLeft() const
{
    return this->dataEnd - this->position;
}

bool kMeshLoader::Fail(const char* format, ...) const
{
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    kPrintf("%s: '%s' %s\n", this->className, this->filename.Get(), text);
    return false;
}

bool kMeshLoader::Reject(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    this->malformed = true;
    return this->Fail("%s", text);
}

//------------------------------------------------------------------------------
bool kMeshLoader::CheckCounts()
{
    if (this->numGroups < 0 || this->numVertices < 0 || this->numTriangles < 0 ||
        this->numEdges < 0 || this->numTriangles > INT_MAX / 3) {
        return this->Reject("has counts out of range (%d groups, %d vertices, %d triangles, "
                            "%d edges)",
                            this->numGroups, this->numVertices, this->numTriangles,
                            this->numEdges);
    }
    const int width = kVertexWidthFromMask(this->fileVertexComponents);
    if (0 == width) {
        return this->Reject("names no vertex components (0x%x)", this->fileVertexComponents);
    }
    if (this->fileVertexWidth != width) {
        return this->Reject("has vertex width %d, but its components 0x%x need %d floats",
                            this->fileVertexWidth, this->fileVertexComponents, width);
    }
    return true;
}

void kMeshLoader::AddGroup(int firstVertex, int numVerts, int firstTriangle, int numTris,
                           int firstEdge, int numGroupEdges)
{
    kMeshGroup group;
    group.SetFirstVertex(firstVertex);
    group.SetNumVertices(numVerts);
    // Values out of range become -1, which Open refuses before anyone
    // reads them.
    const auto indexOf = [](int triangle) {
        const int64_t index = int64_t(triangle) * 3;
        return (index < 0 || index > INT_MAX) ? -1 : int(index);
    };
    group.SetFirstIndex(indexOf(firstTriangle));
    group.SetNumIndices(indexOf(numTris));
    group.SetFirstEdge(firstEdge);
    group.SetNumEdges(numGroupEdges);
    this->groups.Append(group);
}

bool kMeshLoader::CheckGroups()
{
    const auto inside = [](int first, int count, int total) {
        return first >= 0 && count >= 0 && int64_t(first) + count <= total;
    };
    for (int i = 0; i < this->groups.Size(); i++) {
        const kMeshGroup& g = this->groups[i];
        if (!inside(g.GetFirstVertex(), g.GetNumVertices(), this->numVertices) ||
            !inside(g.GetFirstIndex(), g.GetNumIndices(), this->numIndices) ||
            !inside(g.GetFirstEdge(), g.GetNumEdges(), this->numEdges)) {
            return this->Reject("group %d (vertices %d + %d, triangles %d + %d, edges %d + %d) lies "
                                "outside the file's %d vertices, %d triangles and %d edges",
                                i, g.GetFirstVertex(), g.GetNumVertices(), g.GetFirstIndex() / 3,
                                g.GetNumIndices() / 3, g.GetFirstEdge(), g.GetNumEdges(),
                                this->numVertices, this->numTriangles, this->numEdges);
        }
    }
    return true;
}

void kMeshLoader::FilterVertices(const float* in, int count, float* out) const
{
    for (int v = 0; v < count; v++) {
        for (const kVertexComponentInfo& c : kVertexComponentTable) {
            if (this->fileVertexComponents & c.bit) {
                if (this->vertexComponents & c.bit) {
                    for (int i = 0; i < c.width; i++) {
                        *out++ = in[i];
                    }
                }
                in += c.width;
            }
        }
    }
}

int kMeshLoader::GetIndexLimit() const
{
    return (Index16 == this->indexType && this->numVertices > 0x10000) ? 0x10000 : this->numVertices;
}

bool kMeshLoader::StoreIndex(void* buffer, int i, int value)
{
    const int limit = this->GetIndexLimit();
    if (value < 0 || value >= limit) {
        return this->Fail("has index %d at %d, outside its %d vertices", value, i, limit);
    }
    if (Index16 == this->indexType) {
        static_cast<ushort*>(buffer)[i] = ushort(value);
    } else {
        static_cast<uint*>(buffer)[i] = uint(value);
    }
    return true;
}

bool kMeshLoader::CheckEdge(int face0, int face1, int vertex0, int vertex1)
{
    const auto faceOk = [this](int f) { return NoFace == f || (f >= 0 && f < this->numTriangles); };
    const auto vertexOk = [this](int v) { return v >= 0 && v < this->numVertices && v <= 0xFFFF; };
    if (!faceOk(face0) || !faceOk(face1) || !vertexOk(vertex0) || !vertexOk(vertex1)) {
        return this->Fail("has an edge (faces %d, %d, vertices %d, %d) outside its %d triangles "
                          "and %d vertices",
                          face0, face1, vertex0, vertex1, this->numTriangles, this->numVertices);
    }
    return true;
}

//------------------------------------------------------------------------------
void kMeshLoader::IndexSpan16(const uchar* indices16, int count, int& outLowest, int& outHighest)
{
    // Flipped, the indices compare as signed shorts, which have a minimum
    // and maximum instruction where unsigned ones have none.
    const Short8 flip = Splat8(short(-32768));
    Short8 lowest[2] = { Splat8(32767), Splat8(32767) };
    Short8 highest[2] = { Splat8(-32768), Splat8(-32768) };
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        for (int k = 0; k < 2; k++) {
            Short8 v;
            memcpy(&v, indices16 + size_t(i + 8 * k) * 2, sizeof(v));
            v ^= flip;
            lowest[k] = v < lowest[k] ? v : lowest[k];
            highest[k] = v > highest[k] ? v : highest[k];
        }
    }
    int low = 0x10000;
    int high = -1;
    for (int k = 0; k < 2; k++) {
        for (int lane = 0; lane < 8; lane++) {
            const int l = int(ushort(lowest[k][lane] ^ short(-32768)));
            const int h = int(ushort(highest[k][lane] ^ short(-32768)));
            low = l < low ? l : low;
            high = h > high ? h : high;
        }
    }
    for (; i < count; i++) {
        const int v = int(Index16At(indices16, i));
        low = v < low ? v : low;
        high = v > high ? v : high;
    }
    if (0 == count) {
        low = 0x10000;
        high = -1;
    }
    outLowest = low;
    outHighest = high;
}

void kMeshLoader::BeginGroupBoxes()
{
    if (!this->boxVertices) {
        return;
    }
    k_assert(Index16 == this->indexType);
    bbox3 start;
    start.vmin.Set(BoxStart, BoxStart, BoxStart);
    start.vmax.Set(-BoxStart, -BoxStart, -BoxStart);
    this->groupSpans.SetSize(this->groups.Size());
    for (int g = 0; g < this->groups.Size(); g++) {
        this->groups[g].SetBoundingBox(start);
        this->groupSpans[g].lowest = 0x10000;
        this->groupSpans[g].highest = -1;
    }
}

void kMeshLoader::ExtendGroupBoxes(const uchar* indices16, int first, int count)
{
    // A vertex of fewer than three floats has no position to take.
    if (!this->boxVertices || this->vertexWidth < 3) {
        return;
    }
    for (int g = 0; g < this->groups.Size(); g++) {
        kMeshGroup& group = this->groups[g];
        const int begin = group.GetFirstIndex() > first ? group.GetFirstIndex() : first;
        const int groupEnd = group.GetFirstIndex() + group.GetNumIndices();
        const int end = groupEnd < first + count ? groupEnd : first + count;
        if (begin >= end) {
            continue;
        }
        const uchar* from = indices16 + size_t(begin - first) * 2;
        if (group.GetNumIndices() >= FaceBoxedIndices) {
            // Only the span for now: FinishGroupBoxes boxes the group whole.
            IndexSpan& span = this->groupSpans[g];
            int lowest = 0;
            int highest = 0;
            IndexSpan16(from, end - begin, lowest, highest);
            span.lowest = lowest < span.lowest ? lowest : span.lowest;
            span.highest = highest > span.highest ? highest : span.highest;
            continue;
        }
        this->GatherGroupBox(group, from, end - begin);
    }
}

void kMeshLoader::FinishGroupBoxes(const uchar* indices16)
{
    if (!this->boxVertices || this->vertexWidth < 3) {
        return;
    }
    const size_t width = size_t(this->vertexWidth);
    for (int g = 0; g < this->groups.Size(); g++) {
        kMeshGroup& group = this->groups[g];
        if (group.GetNumIndices() < FaceBoxedIndices) {
            continue;
        }
        const uchar* from = indices16 + size_t(group.GetFirstIndex()) * 2;
        const IndexSpan& span = this->groupSpans[g];
        Float4 lo, hi;
        BoxLanes(group.GetBoundingBox(), lo, hi);
        const bool byFaces = (this->vertexWidth >= 4)
            ? BoxOfFaces<true>(this->boxVertices, width, from, group.GetNumIndices(), span.lowest, span.highest, lo, hi)
            : BoxOfFaces<false>(this->boxVertices, width, from, group.GetNumIndices(), span.lowest, span.highest, lo,
                                hi);
        if (!byFaces) {
            this->GatherGroupBox(group, from, group.GetNumIndices());
            continue;
        }
        group.SetBoundingBox(LanesBox(lo, hi));
    }
}

void kMeshLoader::GatherGroupBox(kMeshGroup& group, const uchar* indices16, int count) const
{
    const size_t width = size_t(this->vertexWidth);
    Float4 lo, hi;
    BoxLanes(group.GetBoundingBox(), lo, hi);
    if (this->vertexWidth >= 4) {
        ExtendByIndices<true>(this->boxVertices, width, indices16, count, lo, hi);
    } else {
        ExtendByIndices<false>(this->boxVertices, width, indices16, count, lo, hi);
    }
    group.SetBoundingBox(LanesBox(lo, hi));
}
