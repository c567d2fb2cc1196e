/*
 * Implements the behaviour shared by device resources. Each resource takes an id from its device,
 * is tracked while it lives, refuses bad calls through the device, and records calls while the
 * device records them. A buffer either keeps a memory copy that is uploaded on the last writing
 * unlock, or maps the device's storage on demand, counting accesses so that nested ones share a
 * single mapping. A surface locks into CPU pixels that are allocated on first use; it downloads
 * before the lock and uploads the locked rectangle after a writing unlock. An index buffer caches
 * its lowest and highest index for each buffer version, and a query checks the issue order and
 * then polls the back end for its answer.
 */
#include "platform/gfx/gfxresource.h"
#include "platform/gfx/gfxbuffer.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxformat.h"
#include "platform/gfx/gfxprogram.h"
#include "platform/gfx/gfxquery.h"
#include "platform/gfx/gfxsurface.h"
#include "platform/gfx/gfxvertexdeclaration.h"
#include "platform/window/winlog.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace gfx
{

//--- Resource -------------------------------------------------------------------

Resource::Resource(Device* owner, Pool resourcePool) : device(owner), pool(resourcePool), id(0)
{
    // A resource made without a device keeps id 0 and is not tracked.
    if (this->device) {
        this->id = this->device->nextId++;
        this->device->AddLive(this);
    }
}

Resource::~Resource()
{
    if (this->device) {
        this->device->RemoveLive(this);
    }
}

bool Resource::CheckDevice(const char* operation) const
{
    if (!this->device) {
        win::Log("gfx: %s on object #%u refused: its device is gone", operation, this->id);
        return false;
    }
    return true;
}

// With a device, the device formats the message and chooses the result. Without one, the text, cut
// to 511 characters, is logged and INVALIDCALL is returned.
Result Resource::Refuse(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    Result result = INVALIDCALL;
    if (this->device) {
        result = this->device->RefuseV(format, args);
    } else {
        char text[512];
        vsnprintf(text, sizeof(text), format, args);
        win::Log("gfx: %s", text);
    }
    va_end(args);
    return result;
}

void Resource::Record(CallType type, std::initializer_list<uint32_t> args) const
{
    // Records only while the device exists and its calls pointer is set, so SetRecording(false)
    // silences every resource of that device.
    if (this->device && this->device->calls) {
        this->device->Record(type, this->id, args);
    }
}

//--- Buffer -----------------------------------------------------------------------

Buffer::Buffer(Device* owner, ResourceType type, uint32_t bufferSize, uint32_t bufferUsage, Pool bufferPool,
               Storage bufferStorage) :
    Resource(owner, bufferPool),
    resourceType(type),
    // Not zeroed here: the first lock zeroes what it does not hand out.
    bytes(bufferStorage == MemoryCopy ? new uint8_t[bufferSize] : nullptr),
    byteSize(bufferSize),
    usage(bufferUsage),
    storage(bufferStorage)
{
}

void Buffer::Upload(uint32_t, uint32_t, bool)
{
}

// The base gives no mapping, so a DeviceOnly buffer whose back end does not override this cannot
// be accessed.
uint8_t* Buffer::MapBytes()
{
    return nullptr;
}

void Buffer::UnmapBytes()
{
}

void Buffer::OnWritten(const uint8_t*)
{
}

// A memory copy is returned without counting. Device storage is mapped on the first access and
// counted, so two nested locks map once and only the second EndAccess unmaps; a failed map leaves
// the count unchanged.
uint8_t* Buffer::AccessBytes()
{
    if (this->storage == MemoryCopy) {
        return this->bytes.get();
    }
    if (this->mapCount == 0) {
        this->mapped = this->MapBytes();
        if (!this->mapped) {
            return nullptr;
        }
    }
    this->mapCount++;
    return this->mapped;
}

void Buffer::EndAccess()
{
    // A memory copy never counts, so for it this does nothing.
    if (this->storage == DeviceOnly && --this->mapCount == 0) {
        this->UnmapBytes();
        this->mapped = nullptr;
    }
}

// Only the first access zero-fills, and only outside [begin, end). For a 64-byte buffer first
// locked at offset 16 with size 8, bytes 0 to 16 and 24 to 64 are zeroed; (0, 0) zeroes
// everything.
void Buffer::DefineBytesAround(uint8_t* data, uint32_t begin, uint32_t end)
{
    if (this->defined) {
        return;
    }
    memset(data, 0, begin);
    memset(data + end, 0, this->byteSize - end);
    this->defined = true;
}

// Makes the content defined, by zeroing all of it if nothing has accessed it before.
void Buffer::DefineBytes()
{
    if (this->AcquireBytes()) {
        this->ReleaseBytes();
    }
}

uint8_t* Buffer::AcquireBytes()
{
    uint8_t* data = this->AccessBytes();
    if (data) {
        this->DefineBytesAround(data, 0, 0);
    }
    return data;
}

void Buffer::ReleaseBytes()
{
    this->EndAccess();
}

Result Buffer::Lock(uint32_t offset, uint32_t size, void** outData, uint32_t flags)
{
    this->Record(CallLock, {offset, size, flags});
    if (!this->CheckDevice("Lock")) {
        return INVALIDCALL;
    }
    if (!outData) {
        return this->Refuse("Lock(): no place for the pointer (buffer #%u)", this->GetId());
    }
    const uint32_t total = this->GetSize();
    // Checked in this order so that offset + size cannot overflow: offset 60 with size 8 on 64
    // bytes fails because 8 is more than 4.
    if (offset > total || size > total - offset) {
        return this->Refuse("Lock(): bytes %u + %u lie outside buffer #%u of %u bytes", offset, size,
                           this->GetId(), total);
    }
    if ((flags & LOCK_READONLY) && (flags & (LOCK_DISCARD | LOCK_NOOVERWRITE))) {
        return this->Refuse("Lock(): READONLY with DISCARD or NOOVERWRITE (buffer #%u)", this->GetId());
    }
    // Size 0 means up to the end. This comes after the range check, so offset equal to total with
    // size 0 gives an empty range.
    if (size == 0) {
        size = total - offset;
    }
    const bool writes = (flags & LOCK_READONLY) == 0;
    uint8_t* data = this->AccessBytes();
    if (!data) {
        return this->Refuse("Lock(): the device gives no access to buffer #%u", this->GetId());
    }
    // A writing lock hands out its range for the caller to fill, as
    // Direct3D does; the rest of a new buffer reads zero.
    if (writes) {
        this->DefineBytesAround(data, offset, offset + size);
    } else {
        this->DefineBytesAround(data, 0, 0);
    }
    // Nested locks widen one union range, while the flags come from the first lock only: locking 0
    // to 16 and then 32 to 40 gives 0 to 40.
    if (this->lockCount == 0) {
        this->lockBegin = offset;
        this->lockEnd = offset + size;
        this->lockFlags = flags;
        this->lockWrites = writes;
    } else {
        this->lockBegin = std::min(this->lockBegin, offset);
        this->lockEnd = std::max(this->lockEnd, offset + size);
        this->lockWrites = this->lockWrites || writes;
    }
    this->lockCount++;
    *outData = data + offset;
    return OK;
}

Result Buffer::Unlock()
{
    this->Record(CallUnlock, {});
    if (!this->CheckDevice("Unlock")) {
        return INVALIDCALL;
    }
    if (this->lockCount == 0) {
        return this->Refuse("Unlock(): buffer #%u is not locked", this->GetId());
    }
    const bool last = --this->lockCount == 0;
    // Only the last unlock, with some writing lock and a non-empty range, bumps the version. A
    // memory copy then uploads the whole union range.
    if (last && this->lockWrites && this->lockEnd > this->lockBegin) {
        this->version++;
        if (this->storage == MemoryCopy) {
            // Only dynamic buffers may drop their old content.
            const bool discard = (this->lockFlags & LOCK_DISCARD) && (this->usage & USAGE_DYNAMIC);
            this->Upload(this->lockBegin, this->lockEnd - this->lockBegin, discard);
        }
        // OnWritten gets the start of the whole buffer, not the locked range.
        this->OnWritten(this->storage == MemoryCopy ? this->bytes.get() : this->mapped);
    }
    // Balances the AccessBytes made by each successful Lock.
    this->EndAccess();
    return OK;
}

VertexBuffer::VertexBuffer(Device* owner, uint32_t size, uint32_t bufferUsage, uint32_t vertexFvf,
                           Pool bufferPool, Storage bufferStorage) :
    Buffer(owner, RTYPE_VERTEXBUFFER, size, bufferUsage, bufferPool, bufferStorage),
    fvf(vertexFvf)
{
}

Result VertexBuffer::GetDesc(VertexBufferDesc& outDesc) const
{
    outDesc.format = FMT_VERTEXDATA;
    outDesc.type = RTYPE_VERTEXBUFFER;
    outDesc.usage = this->GetUsage();
    outDesc.pool = this->GetPool();
    outDesc.size = this->GetSize();
    outDesc.fvf = this->fvf;
    return OK;
}

IndexBuffer::IndexBuffer(Device* owner, uint32_t size, uint32_t bufferUsage, Format indexFormat,
                         Pool bufferPool, Storage bufferStorage) :
    Buffer(owner, RTYPE_INDEXBUFFER, size, bufferUsage, bufferPool, bufferStorage),
    format(indexFormat)
{
    // A new buffer holds zeros.
    if (bufferStorage == DeviceOnly) {
        // Marks the cached range current at creation, so a query before the first write does not
        // map the buffer.
        this->rangeVersion = this->GetVersion();
    }
}

// For device storage, the range is computed here while the bytes are still mapped. A memory copy
// leaves the cache stale, and the next query rescans it.
void IndexBuffer::OnWritten(const uint8_t* data)
{
    if (this->GetStorage() == DeviceOnly) {
        IndexRange(data, this->GetIndexSize(), this->GetSize() / this->GetIndexSize(), this->lowest, this->highest);
        this->rangeVersion = this->GetVersion();
    }
}

void IndexBuffer::GetIndexRange(uint32_t& outLowest, uint32_t& outHighest)
{
    // Rescans only after the version has changed.
    if (this->rangeVersion != this->GetVersion()) {
        this->GetIndexRange(0, this->GetSize() / this->GetIndexSize(), this->lowest, this->highest);
        this->rangeVersion = this->GetVersion();
    }
    outLowest = this->lowest;
    outHighest = this->highest;
}

// Gives 0 and 0 when no bytes can be had. The range is assumed to fit the buffer and is not
// checked.
void IndexBuffer::GetIndexRange(uint32_t first, uint32_t count, uint32_t& outLowest, uint32_t& outHighest)
{
    outLowest = 0;
    outHighest = 0;
    if (const uint8_t* data = this->AcquireBytes()) {
        IndexRange(data + size_t(first) * this->GetIndexSize(), this->GetIndexSize(), count, outLowest, outHighest);
        this->ReleaseBytes();
    }
}

// A size of 2 reads 16-bit indices and any other size reads 32-bit ones, and memcpy avoids
// alignment needs. Indices 5, 2, 9 give 2 and 9.
void IndexRange(const uint8_t* data, uint32_t indexSize, uint32_t count, uint32_t& outLowest,
                uint32_t& outHighest)
{
    uint32_t low = 0xFFFFFFFF;
    uint32_t high = 0;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t index;
        if (indexSize == 2) {
            uint16_t v;
            memcpy(&v, data + size_t(i) * 2, 2);
            index = v;
        } else {
            memcpy(&index, data + size_t(i) * 4, 4);
        }
        low = index < low ? index : low;
        high = index > high ? index : high;
    }
    // With count 0, low would stay at its start value, so lowest is reported as 0.
    outLowest = count ? low : 0;
    outHighest = high;
}

Result IndexBuffer::GetDesc(IndexBufferDesc& outDesc) const
{
    outDesc.format = this->format;
    outDesc.type = RTYPE_INDEXBUFFER;
    outDesc.usage = this->GetUsage();
    outDesc.pool = this->GetPool();
    outDesc.size = this->GetSize();
    return OK;
}

//--- Surface ----------------------------------------------------------------------

Surface::Surface(Device* owner, const SurfaceDesc& surfaceDesc, bool canLock) :
    Resource(owner, surfaceDesc.pool),
    desc(surfaceDesc),
    lockable(canLock),
    pitch(RowPitch(surfaceDesc.format, surfaceDesc.width))
{
}

Result Surface::GetDesc(SurfaceDesc& outDesc) const
{
    outDesc = this->desc;
    return OK;
}

uint8_t* Surface::CpuPixels()
{
    if (this->pixels.empty()) {
        // Allocated zeroed on first use, with pitch times RowCount bytes, and kept until
        // ReleaseCpuPixels.
        this->pixels.assign(size_t(this->pitch) * RowCount(this->desc.format, this->desc.height), 0);
    }
    return this->pixels.data();
}

void Surface::ReleaseCpuPixels()
{
    // Swapping with an empty vector frees the memory, which clear would keep.
    std::vector<uint8_t>().swap(this->pixels);
}

Result Surface::Download()
{
    return OK;
}

void Surface::Upload(const Rect&)
{
}

Result Surface::LockRect(LockedRect& outRect, const Rect* rect, uint32_t flags)
{
    // Recorded before any check, so refused locks appear in the recording too. A null rectangle is
    // recorded as the whole surface.
    this->Record(CallLockRect, {rect ? uint32_t(rect->left) : 0, rect ? uint32_t(rect->top) : 0,
                                rect ? uint32_t(rect->right) : this->desc.width,
                                rect ? uint32_t(rect->bottom) : this->desc.height, flags});
    if (!this->CheckDevice("LockRect")) {
        return INVALIDCALL;
    }
    if (!this->lockable) {
        return this->Refuse("LockRect(): surface #%u cannot be locked", this->GetId());
    }
    if (this->locked) {
        return this->Refuse("LockRect(): surface #%u is locked already", this->GetId());
    }
    Rect r = {0, 0, int32_t(this->desc.width), int32_t(this->desc.height)};
    if (rect) {
        // The rectangle is half-open and must be non-empty and inside the surface.
        if (rect->left < 0 || rect->top < 0 || rect->right > r.right || rect->bottom > r.bottom ||
            rect->left >= rect->right || rect->top >= rect->bottom) {
            return this->Refuse("LockRect(): rectangle (%d, %d, %d, %d) outside surface #%u of %ux%u",
                               rect->left, rect->top, rect->right, rect->bottom, this->GetId(),
                               this->desc.width, this->desc.height);
        }
        // Compressed formats lock whole 4x4 blocks.
        const bool blocks = IsCompressedFormat(this->desc.format);
        // Edges must be multiples of 4, except that right and bottom may equal the surface edge.
        // On a 10x10 DXT surface, (4, 4, 10, 10) passes and (4, 4, 9, 10) is refused.
        if (blocks && ((rect->left | rect->top) % 4 != 0 || (rect->right % 4 != 0 && rect->right != r.right) ||
                       (rect->bottom % 4 != 0 && rect->bottom != r.bottom))) {
            return this->Refuse("LockRect(): rectangle (%d, %d, %d, %d) does not follow the 4x4 blocks of "
                               "surface #%u",
                               rect->left, rect->top, rect->right, rect->bottom, this->GetId());
        }
        r = *rect;
    }
    // Pixels are allocated before Download so that the back end has a place to write into.
    uint8_t* base = this->CpuPixels();
    Result result = this->Download();
    if (Failed(result)) {
        return result;
    }
    this->locked = true;
    this->lockWrites = (flags & LOCK_READONLY) == 0;
    this->lockRect = r;
    outRect.pitch = int32_t(this->pitch);
    if (IsCompressedFormat(this->desc.format)) {
        // The pitch counts rows of blocks, so left 8 and top 4 start one block row down and two
        // blocks in.
        outRect.bits = base + size_t(r.top / 4) * this->pitch + size_t(r.left / 4) * BlockBytes(this->desc.format);
    } else {
        outRect.bits = base + size_t(r.top) * this->pitch + size_t(r.left) * BytesPerPixel(this->desc.format);
    }
    return OK;
}

Result Surface::UnlockRect()
{
    this->Record(CallUnlockRect, {});
    if (!this->CheckDevice("UnlockRect")) {
        return INVALIDCALL;
    }
    if (!this->locked) {
        return this->Refuse("UnlockRect(): surface #%u is not locked", this->GetId());
    }
    this->locked = false;
    // A read-only lock uploads nothing.
    if (this->lockWrites) {
        this->Upload(this->lockRect);
    }
    return OK;
}

//--- VertexDeclaration --------------------------------------------------------------

VertexDeclaration::VertexDeclaration(Device* owner, const std::vector<VertexElement>& declElements) :
    Resource(owner, POOL_MANAGED),
    elements(declElements)
{
}

Result VertexDeclaration::GetDeclaration(VertexElement* outElements, uint32_t& inOutCount) const
{
    // The count includes the DECL_END terminator: 3 elements give 4. A null array only asks for
    // the count, and an array that is too small gets the needed count and INVALIDCALL.
    const uint32_t count = uint32_t(this->elements.size()) + 1;
    if (outElements) {
        if (inOutCount < count) {
            inOutCount = count;
            return INVALIDCALL;
        }
        std::copy(this->elements.begin(), this->elements.end(), outElements);
        outElements[count - 1] = DECL_END;
    }
    inOutCount = count;
    return OK;
}

const VertexElement* VertexDeclaration::Find(uint32_t usage, uint32_t usageIndex) const
{
    // The first element with that usage and index wins.
    for (const VertexElement& element : this->elements) {
        if (element.usage == usage && element.usageIndex == usageIndex) {
            return &element;
        }
    }
    return nullptr;
}

//--- Query ------------------------------------------------------------------------------

Query::Query(Device* owner, QueryType queryType) : Resource(owner, POOL_MANAGED), type(queryType)
{
}

bool Query::IsCounter() const
{
    return this->type == QUERYTYPE_OCCLUSION || this->type == QUERYTYPE_FRAGMENTS;
}

Result Query::Issue(uint32_t flags)
{
    this->Record(CallIssueQuery, {flags});
    if (!this->CheckDevice("Issue")) {
        return INVALIDCALL;
    }
    // Counters accept BEGIN or END; event queries accept END only.
    const bool validFlags = this->IsCounter() ? (flags == ISSUE_BEGIN || flags == ISSUE_END) : (flags == ISSUE_END);
    if (!validFlags) {
        return this->Refuse("Issue(): flags %u do not fit query #%u of type %u", flags,
                                         this->GetId(), uint32_t(this->type));
    }
    if (flags == ISSUE_BEGIN) {
        this->begun = true;
        // A new begin clears issued, so GetData is refused until the matching end.
        this->issued = false;
        this->OnBegin();
    } else {
        // Ending a counter that was never begun skips OnEnd but still marks the query issued.
        if (!this->IsCounter() || this->begun) {
            this->OnEnd();
        }
        this->begun = false;
        this->issued = true;
    }
    return OK;
}

Result Query::GetData(void* data, uint32_t size, uint32_t flags)
{
    this->Record(CallGetQueryData, {size, flags});
    if (!this->CheckDevice("GetData")) {
        return INVALIDCALL;
    }
    Device* dev = this->GetDevice();
    // A query that was never issued and a missing buffer are refused before the lost-device check.
    if (!this->issued) {
        return this->Refuse("GetData(): query #%u has not been issued", this->GetId());
    }
    if (size > 0 && !data) {
        return this->Refuse("GetData(): no place for %u bytes (query #%u)", size, this->GetId());
    }
    if (dev->IsLost()) {
        return DEVICELOST;
    }
    uint32_t value = 0;
    if (!this->Poll((flags & GETDATA_FLUSH) != 0, value)) {
        return NOTREADY;
    }
    if (this->type == QUERYTYPE_EVENT) {
        // An event's answer is 1, a true in 4 bytes.
        value = 1;
    }
    if (size > 0) {
        // Copies at most the 4 bytes of the value; a smaller size gets only its first bytes.
        memcpy(data, &value, std::min<uint32_t>(size, sizeof(value)));
    }
    return OK;
}

//--- Program ----------------------------------------------------------------------------

Program::Program(Device* owner) : Resource(owner, POOL_MANAGED)
{
}

uint32_t UniformComponents(UniformType type)
{
    switch (type) {
    case UNIFORM_FLOAT1:
    case UNIFORM_INT1: return 1;
    case UNIFORM_FLOAT2:
    case UNIFORM_INT2: return 2;
    case UNIFORM_FLOAT3:
    case UNIFORM_INT3: return 3;
    case UNIFORM_FLOAT4:
    case UNIFORM_INT4: return 4;
    case UNIFORM_MATRIX4: return 16;
    case UNIFORM_MATRIX4X3: return 12;
    // Unknown types give 0 components.
    default: return 0;
    }
}

bool IsIntUniform(UniformType type)
{
    // Relies on INT1 to INT4 being consecutive in the enum.
    return type >= UNIFORM_INT1 && type <= UNIFORM_INT4;
}

} // namespace gfx
