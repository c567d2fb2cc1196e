/*
 * Loads a chunked terrain: the .chu header, a depth-first sequence of fixed-size chunk records,
 * and a texture quadtree opened from tqtFilename. All nodes sit in one array, with children
 * allocated four at a time in read order, and a label table turns the records' neighbour labels
 * into pointers. The .chu file stays open after loading so that chunk meshes can read their vertex
 * data from it. Each frame, Update chooses lods and textures by distance from the view point and
 * Render draws the chosen nodes. UpdateParams turns the camera's angle of view and the pixel and
 * texel limits into the distances these choices use.
 */
#include "terrain/kchunklodtree.h"
#include "gfx2/kgfxserver2.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "resource/kresourceserver.h"
#include "terrain/kchunklodnode.h"
#include "terrain/ktexturequadtree.h"
#include "kterrainread.h"

#include <cmath>

namespace
{

const int ChuMagic = 0x00554843;
const int ChuVersion = 9;
const int HeaderSize = 24;
const int RecordSize = 33;
/// The largest height of a 640-pixel screen, whatever the display.
const float ScreenPixels = 640.0f;

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kChunkLodTree");
    cl->SetInstanceSize(int(sizeof(kChunkLodTree)));
    ks->AddClass("kresource", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kChunkLodTree);
}

/// The whole levels of log2(r) for r = distance / unit, r at least 1; a
/// zero or unusable unit counts as infinitely far.
double Log2Ratio(float distance, float unit)
{
    // For example, distance 3000 and unit 1000 give r = 3 and a log2 of about 1.58. Any distance
    // within one unit gives 0.
    double r = double(distance) / double(unit);
    if (!(r >= 1.0)) {
        r = 1.0;
    }
    const double l = std::log2(r);
    return std::isfinite(l) ? l : 1e6;
}

} // namespace

const kClassModule kChunkLodTree::Module = {"kchunklodtree", InitClass, NewObject};

//------------------------------------------------------------------------------
kChunkLodTree::kChunkLodTree() :
    terrainScale(1.0f),
    texQuadTree(nullptr),
    refResourceServer("/sys/servers/resource"),
    chunksAllocated(0),
    chunks(nullptr),
    treeDepth(0),
    maxGeometricError(0.0f),
    distanceLodMax(0.0f),
    textureDistance(0.0f),
    verticalScale(0.0f),
    chunkDimension(0.0f),
    chunkCount(0),
    chuFileSize(0),
    chuFile(nullptr),
    maxPixelError(5.0f),
    maxTexelSize(1.0f),
    paramsDirty(true),
    numTexturesRendered(0),
    numMeshesRendered(0),
    numTexturesAllocated(0),
    numMeshesAllocated(0)
{
}

kChunkLodTree::~kChunkLodTree()
{
    if (this->IsLoaded()) {
        this->UnloadResource();
    }
}

kFile* kChunkLodTree::GetChuFile() const
{
    k_assert(this->chuFile);
    return this->chuFile;
}

kChunkLodNode* kChunkLodTree::GetChunk(int label) const
{
    k_assert(label >= 0 && label < this->chunkTable.Size());
    return this->chunkTable[label];
}

kChunkLodNode* kChunkLodTree::GetRoot() const
{
    return this->chunks;
}

const char* kChunkLodTree::ChuName() const
{
    return this->chuName.Get();
}

//------------------------------------------------------------------------------
bool kChunkLodTree::LoadResource()
{
    k_assert(!this->IsValid());
    k_assert(0 == this->chunks);
    k_assert(0 == this->chuFile);
    k_assert2(!this->tqtFilename.IsEmpty(), "!this->tqtFilename.IsEmpty()");
    this->chuName = this->GetFilename();

    this->texQuadTree = kNew(kTextureQuadTree);
    if (!this->texQuadTree->Open(this->tqtFilename.Get())) {
        kError("kChunkLodTree: Could not open .tqt2 file '%s'\n", this->tqtFilename.Get());
    }
    this->chuFile = kFileServer2::Instance()->NewFileObject();
    if (!this->chuFile->Open(this->ChuName(), "rb")) {
        kError("kChunkLodTree: Could not open .chu file '%s'\n", this->ChuName());
    }
    this->chuFileSize = this->chuFile->GetSize();
    if (!this->ReadHeader()) {
        return false;
    }

    // Every slot starts empty so that ReadChunk can catch a label used twice.
    this->chunkTable.SetFixedSize(this->chunkCount);
    for (int i = 0; i < this->chunkCount; i++) {
        this->chunkTable[i] = nullptr;
    }
    this->chunks = kNewArray(kChunkLodNode, this->chunkCount);
    // The root takes slot 0, and ReadChunk hands out the following slots four at a time.
    this->chunksAllocated = 1;
    this->chunks[0].lod = 0;
    // depth counts the levels still below the root, so it starts at treeDepth - 1.
    if (!this->ReadChunk(&this->chunks[0], 0, this->treeDepth - 1)) {
        return false;
    }
    // A file that ends early leaves slots and labels unfilled, and LookupNeighbors needs every
    // label filled.
    if (this->chunksAllocated != this->chunkCount) {
        return this->FailLoad("holds fewer chunks than its header counts");
    }
    if (!this->LookupNeighbors()) {
        return false;
    }
    this->paramsDirty = true;
    // UpdateParams needs both the texture quadtree's tile size and the header values, so it runs
    // after both have been read.
    this->UpdateParams();
    this->boundingBox = this->ComputeBoundingBox(&this->chunks[0]);
    this->SetState(Valid);
    return true;
}

bool kChunkLodTree::ReadHeader()
{
    uint8_t h[HeaderSize];
    const int got = this->chuFile->Read(h, HeaderSize);
    // The header is a 32-bit magic number, a 16-bit version, a 16-bit depth, three 32-bit floats
    // for geometric error, vertical scale and chunk dimension, then the 32-bit chunk count: 24
    // bytes in all.
    if (got < 4 || ChuMagic != kterrain::I32At(h)) {
        kError("kChunkLodTree: File '%s' is not a .chu file!\n", this->ChuName());
    }
    if (got < 6) {
        return this->FailLoad("ends inside its header");
    }
    const int version = kterrain::I16At(h + 4);
    if (ChuVersion != version) {
        kError("kChunkLodTree: unsupported .chu file format version %d!\n", version);
    }
    if (got < HeaderSize) {
        return this->FailLoad("ends inside its header");
    }
    this->treeDepth = kterrain::I16At(h + 6);
    this->maxGeometricError = kterrain::F32At(h + 8);
    // terrainScale must be set before loading to affect both the horizontal size and the heights.
    this->verticalScale = kterrain::F32At(h + 12) * this->terrainScale;
    this->chunkDimension = kterrain::F32At(h + 16) * this->terrainScale;
    this->chunkCount = kterrain::I32At(h + 20);
    if (this->treeDepth < 1 || this->treeDepth > MaxTreeDepth) {
        kPrintf("kChunkLodTree: '%s' has %d levels, 1 to %d can be read\n", this->ChuName(), this->treeDepth,
                MaxTreeDepth);
        return this->FailLoad("has an unusable tree depth");
    }
    // Every chunk above the finest level has four children.
    const int64_t expected = ((int64_t(1) << (2 * this->treeDepth)) - 1) / 3;
    // A full quadtree of d levels has (4^d - 1) / 3 nodes; for three levels that is 21 = 1 + 4 +
    // 16.
    if (int64_t(this->chunkCount) != expected) {
        kPrintf("kChunkLodTree: '%s' counts %d chunks, a tree of %d levels has %lld\n", this->ChuName(),
                this->chunkCount, this->treeDepth, (long long)expected);
        return this->FailLoad("has a wrong chunk count");
    }
    // All records must fit after the header; for example, 21 records need 24 + 21 * 33 = 717
    // bytes.
    if (HeaderSize + expected * RecordSize > this->chuFileSize) {
        return this->FailLoad("is too short for its chunk records");
    }
    return true;
}

bool kChunkLodTree::ReadChunk(kChunkLodNode* chunk, int level, int depth)
{
    uint8_t r[RecordSize];
    if (RecordSize != this->chuFile->Read(r, RecordSize)) {
        return this->FailLoad("ends inside its chunk records");
    }
    const int label = kterrain::I32At(r);
    // Labels index chunkTable, so each one must be in range and not used before.
    if (label < 0 || label >= this->chunkCount || this->chunkTable[label]) {
        kPrintf("kChunkLodTree: '%s': chunk label %d is outside the table or used twice\n", this->ChuName(), label);
        return this->FailLoad("has a bad chunk label");
    }
    this->chunkTable[label] = chunk;
    for (int i = 0; i < 4; i++) {
        const int n = kterrain::I32At(r + 4 + 4 * i);
        // A label of -1 marks a missing neighbour.
        if (n < -1 || n >= this->chunkCount) {
            kPrintf("kChunkLodTree: '%s': chunk %d names neighbour %d\n", this->ChuName(), label, n);
            return this->FailLoad("has a bad neighbour label");
        }
        chunk->neighborLabels[i] = n;
    }
    chunk->level = r[20];
    chunk->x = kterrain::U16At(r + 21);
    chunk->z = kterrain::U16At(r + 23);
    chunk->minHeight = kterrain::I16At(r + 25);
    chunk->maxHeight = kterrain::I16At(r + 27);
    chunk->dataPosition = kterrain::I32At(r + 29);
    // Coordinates pick the chunk's tile: they must lie in its level.
    if (chunk->level != level || chunk->x >= (1 << level) || chunk->z >= (1 << level)) {
        kPrintf("kChunkLodTree: '%s': chunk %d claims level %d at (%d, %d) on level %d\n", this->ChuName(), label,
                chunk->level, chunk->x, chunk->z, level);
        return this->FailLoad("has a chunk out of place");
    }
    // The data must at least hold the 16-bit vertex count that kChunkLodMesh reads first.
    if (chunk->dataPosition < HeaderSize || int64_t(chunk->dataPosition) + 2 > this->chuFileSize) {
        kPrintf("kChunkLodTree: '%s': chunk %d has its data at byte %d\n", this->ChuName(), label,
                chunk->dataPosition);
        return this->FailLoad("has a chunk whose data lie outside it");
    }
    if (depth > 0) {
        // This count check keeps allocation inside the array sized from the header.
        if (this->chunksAllocated + 4 > this->chunkCount) {
            return this->FailLoad("holds more chunks than its header counts");
        }
        // All four children are allocated before any of them is read, so siblings sit next to each
        // other. Each child's lod starts with its level in the high byte and a zero low byte.
        for (int i = 0; i < 4; i++) {
            kChunkLodNode* child = &this->chunks[this->chunksAllocated++];
            chunk->children[i] = child;
            child->parent = chunk;
            child->lod = ushort(chunk->lod + 0x100);
        }
        // Records are read in pre-order: a chunk first, then each child's whole subtree in turn.
        for (int i = 0; i < 4; i++) {
            if (!this->ReadChunk(chunk->children[i], level + 1, depth - 1)) {
                return false;
            }
        }
    }
    return true;
}

bool kChunkLodTree::LookupNeighbors()
{
    for (int label = 0; label < this->chunkCount; label++) {
        kChunkLodNode* chunk = this->chunkTable[label];
        k_assert(chunk);
        for (int i = 0; i < 4; i++) {
            const int n = chunk->neighborLabels[i];
            chunk->neighbors[i] = (-1 == n) ? nullptr : this->chunkTable[n];
            // Splitting asks the neighbours' grandparents, which must lie
            // above the chunk, or the question never ends.
            if (chunk->neighbors[i] && chunk->neighbors[i]->level != chunk->level) {
                kPrintf("kChunkLodTree: '%s': chunk %d on level %d names neighbour %d on level %d\n",
                        this->ChuName(), label, chunk->level, n, chunk->neighbors[i]->level);
                return this->FailLoad("has a bad neighbour label");
            }
        }
    }
    return true;
}

bool kChunkLodTree::FailLoad(const char* reason)
{
    kPrintf("kChunkLodTree: '%s' %s, the terrain is not loaded\n", this->ChuName(), reason);
    // Unloading closes the file and frees the nodes and quadtree made so far, so the object can be
    // loaded again.
    this->UnloadResource();
    return false;
}

void kChunkLodTree::UnloadResource()
{
    if (this->chuFile) {
        if (this->chuFile->IsOpen()) {
            this->chuFile->Close();
        }
        this->chuFile->Release();
        this->chuFile = nullptr;
    }
    if (this->chunks) {
        kDeleteArray(this->chunks);
        this->chunks = nullptr;
    }
    this->chunkTable.Clear();
    this->chunksAllocated = 0;
    if (this->texQuadTree) {
        kDelete(this->texQuadTree);
        this->texQuadTree = nullptr;
    }
    // The node destructors release their meshes and textures during kDeleteArray, so the counters
    // are reset here rather than counted down.
    this->numMeshesAllocated = 0;
    this->numTexturesAllocated = 0;
    this->SetState(Unloaded);
}

//------------------------------------------------------------------------------
void kChunkLodTree::UpdateParams()
{
    k_assert(this->texQuadTree);
    k_assert(this->paramsDirty);
    this->paramsDirty = false;
    // k is the screen height divided by the tangent of half the angle of view; when that tangent
    // is 1, k is 640.
    const float k = ScreenPixels / std::tan(this->camera.GetAngleOfView() * 0.5f);
    // An error e at distance d covers about e * k / d pixels, so this is the distance at which
    // maxGeometricError covers maxPixelError pixels. For example, k 640, error 10 and 5 pixels
    // give 1280.
    this->distanceLodMax = k * (this->maxGeometricError / this->maxPixelError);
    const int tileSize = this->texQuadTree->GetTileSize();
    k_assert(tileSize > 1);
    // The same reasoning applies to texels: a finest tile's texel spans chunkDimension / (tileSize
    // - 1), and this is the distance at which one texel covers maxTexelSize pixels.
    this->textureDistance = this->chunkDimension / float(tileSize - 1) / this->maxTexelSize * k;
}

bbox3 kChunkLodTree::ComputeBoundingBox(const kChunkLodNode* chunk) const
{
    // chunkDimension is the edge length of a finest-level chunk, and a chunk on level L spans
    // 2^(treeDepth - L - 1) of them. For example, the root of a three-level tree spans 4.
    const float s = float(1 << (this->treeDepth - chunk->level - 1));
    vector3 center((chunk->x + 0.5f) * this->chunkDimension * s - this->terrainOrigin.x,
                   (chunk->minHeight + chunk->maxHeight) * this->verticalScale * 0.5f - this->terrainOrigin.y,
                   (chunk->z + 0.5f) * this->chunkDimension * s - this->terrainOrigin.z);
    const float half = s * this->chunkDimension * 0.5f + 0.001f;
    vector3 extents(half, (chunk->maxHeight - chunk->minHeight) * this->verticalScale * 0.5f, half);
    return bbox3(center, extents);
}

namespace
{

float BoxDistance(const bbox3& box, const vector3& viewPoint)
{
    const vector3 c = box.Center();
    const vector3 e = box.Extents();
    // This is the gap from the view point to the box on each axis, zero inside the box, so a view
    // point inside the box gives distance 0.
    const vector3 d(std::fmax(0.0f, std::fabs(viewPoint.x - c.x) - e.x),
                    std::fmax(0.0f, std::fabs(viewPoint.y - c.y) - e.y),
                    std::fmax(0.0f, std::fabs(viewPoint.z - c.z) - e.z));
    return d.Len();
}

} // namespace

ushort kChunkLodTree::ComputeLod(const bbox3& box, const vector3& viewPoint) const
{
    const double l = Log2Ratio(BoxDistance(box, viewPoint), this->distanceLodMax);
    // The high byte of the result is the level and the low byte the remaining fraction. With
    // treeDepth 4, any distance up to distanceLodMax gives 1023 = 0x03FF, and twice that distance
    // gives 767 = 0x02FF.
    const double lod = double(this->treeDepth) * 256.0 - std::trunc(std::fmin(l * 256.0, 1e7)) - 1.0;
    return ushort(std::fmax(0.0, std::fmin(65535.0, lod)));
}

int kChunkLodTree::ComputeTextureLod(const bbox3& box, const vector3& viewPoint) const
{
    const double l = Log2Ratio(BoxDistance(box, viewPoint), this->textureDistance);
    // This uses whole levels on the same scale: treeDepth 4 and a ratio of 3 give 4 - 1 - 1 = 2.
    // Far boxes give negative values, so they get no tile.
    return this->treeDepth - int(std::fmin(std::trunc(l), 1e6)) - 1;
}

//------------------------------------------------------------------------------
void kChunkLodTree::Update(const vector3& viewPoint)
{
    if (!this->IsValid()) {
        return;
    }
    if (this->paramsDirty) {
        this->UpdateParams();
    }
    kChunkLodNode* root = &this->chunks[0];
    if (!root->IsValid()) {
        root->RequestMesh(this);
        // A root whose data cannot be read leaves nothing to choose from.
        if (!root->IsValid()) {
            return;
        }
    }
    // Splits are rebuilt from nothing each frame, and UpdateLod sets again the ones still wanted.
    if (root->IsSplit()) {
        root->ClearSplits();
    }
    root->UpdateLod(this, viewPoint);
    // The texture pass follows the lod pass, because UpdateTexture looks at which nodes hold mesh
    // objects.
    root->UpdateTexture(this, viewPoint);
}

int kChunkLodTree::Render(kShader2* shader, const matrix44& viewProjection)
{
    k_assert(shader);
    if (!this->IsValid() || !this->chunks[0].IsValid()) {
        return 0;
    }
    kChunkLodRenderState state;
    state.tree = this;
    state.gfx = kGfxServer2::Instance();
    state.shader = shader;
    state.viewProjection = viewProjection;
    // The counters carry on from earlier calls; nothing here resets them.
    state.numMeshesRendered = this->numMeshesRendered;
    state.numTexturesRendered = this->numTexturesRendered;
    // Passing Clipped makes the root test its own box against viewProjection.
    const int triangles = this->chunks[0].Render(state, bbox3::Clipped, false);
    this->numMeshesRendered = state.numMeshesRendered;
    this->numTexturesRendered = state.numTexturesRendered;
    return triangles;
}
