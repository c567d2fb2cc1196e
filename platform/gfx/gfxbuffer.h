#ifndef PLATFORM_GFX_GFXBUFFER_H
#define PLATFORM_GFX_GFXBUFFER_H
//------------------------------------------------------------------------------
/**
    Vertex and index buffers. A buffer keeps a memory copy of its bytes
    (MemoryCopy): locks hand out a pointer into it and the unlock sends the
    locked range to the device. A back end whose device holds the bytes as
    sent may keep them there alone (DeviceOnly, for buffers that are not
    rewritten every frame): a lock then reaches the device's bytes
    directly, so a buffer is filled without a second copy and held once.
    A new buffer reads zero, except that the range of its first writing
    lock is the caller's to fill, as in Direct3D: a buffer filled whole is
    not cleared first. LOCK_DISCARD on a dynamic buffer gives the device a
    fresh buffer (what was not written is undefined); LOCK_NOOVERWRITE
    promises not to touch bytes in use; LOCK_READONLY sends nothing. Locks
    may nest; the last unlock sends the union of the locked ranges.
*/
#include "platform/gfx/gfxresource.h"

#include <memory>

namespace gfx
{

class Buffer : public Resource
{
public:
    /// Where the bytes live.
    enum Storage
    {
        MemoryCopy,
        DeviceOnly,
    };

    /// Locks size bytes from offset (size 0: to the end).
    Result Lock(uint32_t offset, uint32_t size, void** outData, uint32_t flags);
    Result Unlock();
    bool IsLocked() const { return this->lockCount > 0; }

    uint32_t GetSize() const { return this->byteSize; }
    uint32_t GetUsage() const { return this->usage; }
    Storage GetStorage() const { return this->storage; }
    /// The bytes as last unlocked (once locked); null for DeviceOnly buffers.
    const uint8_t* GetBytes() const { return this->storage == MemoryCopy ? this->bytes.get() : nullptr; }
    /// Counts the unlocks that wrote, so derived facts can be cached.
    uint32_t GetVersion() const { return this->version; }

protected:
    Buffer(Device* device, ResourceType type, uint32_t size, uint32_t usage, Pool pool, Storage storage);

    /// MemoryCopy: sends bytes [offset, offset + size) to the device;
    /// discard: the rest of the buffer may be dropped.
    virtual void Upload(uint32_t offset, uint32_t size, bool discard);
    /// DeviceOnly: all of the device's bytes, readable and writable until
    /// UnmapBytes; null when the device cannot give them.
    virtual uint8_t* MapBytes();
    virtual void UnmapBytes();
    /// A writing unlock ended; data holds the whole buffer's new bytes.
    virtual void OnWritten(const uint8_t* data);
    /// The whole buffer's bytes, mapped for the call when they live on the
    /// device (zeros where no lock has put any); null when they cannot be
    /// had. Each non-null result is given back through ReleaseBytes.
    uint8_t* AcquireBytes();
    void ReleaseBytes();
    /// Zeros a buffer that no lock has filled yet.
    void DefineBytes();

    ResourceType resourceType;

private:
    /// The bytes as they are, mapped while a DeviceOnly buffer is in use.
    uint8_t* AccessBytes();
    void EndAccess();
    /// Zeros a new buffer but for [begin, end).
    void DefineBytesAround(uint8_t* data, uint32_t begin, uint32_t end);

    std::unique_ptr<uint8_t[]> bytes;
    uint32_t byteSize;
    uint32_t usage;
    Storage storage;
    /// False until the first lock or read has given the bytes a value.
    bool defined = false;
    /// The device's bytes while a DeviceOnly buffer is locked or read.
    uint8_t* mapped = nullptr;
    int mapCount = 0;
    int lockCount = 0;
    uint32_t lockBegin = 0;
    uint32_t lockEnd = 0;
    uint32_t lockFlags = 0;
    bool lockWrites = false;
    uint32_t version = 0;
};

class VertexBuffer : public Buffer
{
public:
    Result GetDesc(VertexBufferDesc& outDesc) const;

protected:
    friend class Device;
    VertexBuffer(Device* device, uint32_t size, uint32_t usage, uint32_t fvf, Pool pool,
                 Storage storage = MemoryCopy);

private:
    uint32_t fvf;
};

class IndexBuffer : public Buffer
{
public:
    Result GetDesc(IndexBufferDesc& outDesc) const;
    Format GetFormat() const { return this->format; }
    /// Bytes per index: 2 or 4.
    uint32_t GetIndexSize() const { return this->format == FMT_INDEX32 ? 4 : 2; }
    /// The lowest and highest index in the whole buffer.
    void GetIndexRange(uint32_t& outLowest, uint32_t& outHighest);
    /// The lowest and highest of count indices from index first (inside
    /// the buffer).
    void GetIndexRange(uint32_t first, uint32_t count, uint32_t& outLowest, uint32_t& outHighest);

protected:
    friend class Device;
    IndexBuffer(Device* device, uint32_t size, uint32_t usage, Format format, Pool pool,
                Storage storage = MemoryCopy);
    /// A DeviceOnly buffer's range is taken while its bytes are at hand.
    void OnWritten(const uint8_t* data) override;

private:
    Format format;
    uint32_t rangeVersion = 0xFFFFFFFF;
    uint32_t lowest = 0;
    uint32_t highest = 0;
};

/// The lowest and highest of count 16- or 32-bit indices.
void IndexRange(const uint8_t* indices, uint32_t indexSize, uint32_t count, uint32_t& outLowest,
                uint32_t& outHighest);

} // namespace gfx
#endif
