/*
 * Manages a named block of bytes that one process fills and publishes as a system shared memory
 * region and other processes map and read. A writer calls BeginWrite, grows the block with
 * SetCapacity and fills a private buffer with Write. Close then copies those bytes into a new
 * region behind a header whose byte 0 is a busy flag, followed by capacity and size. A reader
 * calls OpenForRead, which maps the region by the object's name and takes capacity and size from
 * that header. Read copies a range into readBuffer, which callers size first, and a published
 * region is removed when its object releases the mapping.
 */
#include "file/ksharedmemory.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

#include <cstring>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kSharedMemory");
    cl->SetInstanceSize(sizeof(kSharedMemory));
    ks->AddClass("kroot", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kSharedMemory);
}

// Stores the int low byte first, the order GetInt reads it back, so every process reads the header
// the same way.
void PutInt(char* dst, int value)
{
    for (int i = 0; i < 4; i++) {
        dst[i] = char((uint(value) >> (8 * i)) & 0xff);
    }
}

int GetInt(const char* src)
{
    const uchar* b = reinterpret_cast<const uchar*>(src);
    return int(uint(b[0]) | (uint(b[1]) << 8) | (uint(b[2]) << 16) | (uint(b[3]) << 24));
}

} // namespace

const kClassModule kSharedMemory::Module = { "ksharedmemory", InitClass, NewObject };

kSharedMemory::kSharedMemory() :
    readBuffer(nullptr),
    readBufferCapacity(1024),
    capacity(0),
    size(0),
    mapHandle(os::InvalidShmHandle),
    mapHeader(nullptr),
    mapBody(nullptr),
    mapSize(0),
    isOpen(false),
    isWriter(false),
    published(false)
{
    // readBuffer always exists: 1024 bytes until SetReadBufferCapacity replaces it.
    this->readBuffer = kNewArray(char, this->readBufferCapacity);
}

kSharedMemory::~kSharedMemory()
{
    if (this->IsOpen()) {
        this->Close();
    }
    // This runs even after Close, so a published region is unmapped and removed when the object is
    // destroyed.
    this->ReleaseMapping();
    kDeleteArray(this->readBuffer);
}

void kSharedMemory::ReleaseMapping()
{
    if (this->mapHeader) {
        if (!os::UnmapSharedMemory(this->mapHeader, this->mapSize)) {
            kPrintf("Failed to unmap view of file (Error: %d).\n", os::LastError());
        }
    }
    if (this->mapHandle != os::InvalidShmHandle) {
        if (!os::CloseSharedMemory(this->mapHandle)) {
            kPrintf("Failed to close map handle. (Error: %d)\n", os::LastError());
        }
    }
    // Nobody keeps the block alive once its object lets go of it.
    if (this->published) {
        os::RemoveSharedMemory(this->GetName());
    }
    this->mapHandle = os::InvalidShmHandle;
    this->mapHeader = nullptr;
    this->mapBody = nullptr;
    this->mapSize = 0;
    this->published = false;
}

void kSharedMemory::WaitForBusyFlag() const
{
    // volatile makes each poll reread the shared byte; the loop waits about 1000 polls of 1 ms for
    // zero, then goes on anyway.
    const volatile char* busy = this->mapHeader;
    for (int i = 0; i < 1000 && *busy != 0; i++) {
        kSleep(0.001);
    }
}

//------------------------------------------------------------------------------
bool kSharedMemory::Writable(int start, int end) const
{
    // Ranges are inclusive: start 0 and end 9 cover 10 bytes, and end must stay below capacity.
    return this->isOpen && this->isWriter && 0 <= start && start <= end && end <= this->capacity - 1;
}

bool kSharedMemory::Readable(int start, int end) const
{
    // Reads must stay below size, not capacity.
    return this->isOpen && 0 <= start && start <= end && end <= this->size - 1;
}

void kSharedMemory::BeginWrite()
{
    // Any earlier mapping, including a region this object published, is dropped before writing
    // starts afresh.
    this->ReleaseMapping();
    if (this->IsOpen()) {
        this->Close();
        this->ReleaseMapping();
    }
    this->buffer.Reset();
    this->isOpen = true;
    this->isWriter = true;
    // capacity is taken from the buffer rather than from any requested value.
    this->capacity = this->buffer.Capacity();
    this->size = 0;
}

void kSharedMemory::SetCapacity(int n)
{
    k_assert(n > 0);
    k_assert(this->Writable(0, this->capacity - 1));
    this->buffer.Resize(n);
    this->capacity = this->buffer.Capacity();
}

void kSharedMemory::Write(const void* v, int start, int end)
{
    k_assert(this->Writable(start, end));
    k_assert(v != 0);
    this->buffer.Set(v, start, end);
    // size tracks the furthest byte written, so writing bytes 5 to 9 of an empty block makes size
    // 10.
    if (end + 1 > this->size) {
        this->size = end + 1;
    }
}

bool kSharedMemory::OpenForRead()
{
    k_assert(!this->IsOpen());
    // A block this object published is read where it lies.
    if (!this->published) {
        this->ReleaseMapping();
        const os::ShmHandle handle = os::OpenSharedMemory(this->GetName());
        if (handle == os::InvalidShmHandle) {
            kPrintf("Failed to open file mapping (Error: %d).\n", os::LastError());
            return false;
        }
        size_t viewSize = 0;
        // viewSize receives the size the mapping really covers, which is checked below against the
        // header.
        char* view = static_cast<char*>(os::MapSharedMemory(handle, viewSize));
        if (!view) {
            kPrintf("Failed to map view of file (Error: %d).\n", os::LastError());
            os::CloseSharedMemory(handle);
            return false;
        }
        this->mapHandle = handle;
        this->mapHeader = view;
        this->mapBody = view + HeaderSize;
        this->mapSize = viewSize;
    }
    // A block this object published reaches this check without being remapped.
    if (this->mapSize < size_t(HeaderSize)) {
        kPrintf("kSharedMemory: block '%s' is too small\n", this->GetName());
        this->ReleaseMapping();
        return false;
    }
    this->WaitForBusyFlag();
    // Capacity sits in header bytes 1 to 4 and size in bytes 5 to 8.
    const int cap = GetInt(this->mapHeader + 1);
    const int sz = GetInt(this->mapHeader + 5);
    // Another process wrote the header: it must describe this block.
    if (sz < 0 || size_t(sz) > this->mapSize - HeaderSize || cap < 0) {
        kPrintf("kSharedMemory: block '%s' has a damaged header\n", this->GetName());
        this->ReleaseMapping();
        return false;
    }
    this->capacity = cap;
    this->size = sz;
    this->isOpen = true;
    this->isWriter = false;
    return true;
}

void kSharedMemory::Read(int start, int end)
{
    k_assert(this->Readable(start, end));
    k_assert(ReadBufferCapacity() >= end - start + 1);
    // A writer reads from its private buffer, and a reader reads from the mapped body behind the
    // header.
    if (this->isWriter) {
        this->buffer.Get(this->readBuffer, start, end);
    } else {
        memcpy(this->readBuffer, this->mapBody + start, size_t(end - start + 1));
    }
}

const char* kSharedMemory::GetReadBuffer() const
{
    k_assert(this->readBuffer != 0);
    return this->readBuffer;
}

void kSharedMemory::SetReadBufferCapacity(int n)
{
    k_assert(n > 0);
    // The old contents are not kept; only the new capacity matters for the next Read.
    kDeleteArray(this->readBuffer);
    this->readBuffer = kNewArray(char, n);
    this->readBufferCapacity = n;
}

void kSharedMemory::Close()
{
    k_assert(IsOpen());
    if (this->isWriter) {
        // An empty written block is never published, so a reader of that name finds nothing.
        if (this->size > 0) {
            // The region holds the header plus exactly size bytes.
            const os::ShmHandle handle = os::CreateSharedMemory(this->GetName(), size_t(HeaderSize + this->size));
            if (handle == os::InvalidShmHandle) {
                kPrintf("Failed to create file mapping (Error: %d).\n", os::LastError());
            } else {
                size_t viewSize = 0;
                char* view = static_cast<char*>(os::MapSharedMemory(handle, viewSize));
                if (!view) {
                    kPrintf("Failed to map view of file (Error: %d).\n", os::LastError());
                    os::CloseSharedMemory(handle);
                    os::RemoveSharedMemory(this->GetName());
                } else {
                    this->mapHandle = handle;
                    this->mapHeader = view;
                    this->mapBody = view + HeaderSize;
                    this->mapSize = viewSize;
                    this->published = true;
                    this->WaitForBusyFlag();
                    PutInt(view + 1, this->capacity);
                    PutInt(view + 5, this->size);
                    this->buffer.Get(this->mapBody, 0, this->size - 1);
                    // The busy byte is cleared last, after the capacity, size and body are in
                    // place.
                    view[0] = 0;
                }
            }
        }
    } else {
        // A reader clears the busy byte and unmaps the region unless this object published it.
        this->mapHeader[0] = 0;
        if (!this->published) {
            this->ReleaseMapping();
        }
    }
    this->isOpen = false;
    this->isWriter = false;
}
