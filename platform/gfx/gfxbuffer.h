#ifndef PLATFORM_GFX_GFXBUFFER_H
#define PLATFORM_GFX_GFXBUFFER_H
//------------------------------------------------------------------------------
/**
    Vertex and index buffers. Every buffer keeps a CPU copy of its bytes:
    locks hand out a pointer into it and the unlock sends the locked range to
    the device. LOCK_DISCARD on a dynamic buffer gives the device a fresh
    buffer (what was not written is undefined); LOCK_NOOVERWRITE promises not
    to touch bytes in use; LOCK_READONLY sends nothing. Locks may nest; the
    last unlock sends the union of the locked ranges.
*/
#include "platform/gfx/gfxresource.h"

#include <vector>

namespace gfx
{

class Buffer : public Resource
{
public:
    /// Locks size bytes from offset (size 0: to the end).
    Result Lock(uint32_t offset, uint32_t size, void** outData, uint32_t flags);
    Result Unlock();
    bool IsLocked() const { return this->lockCount > 0; }

    uint32_t GetSize() const { return uint32_t(this->bytes.size()); }
    uint32_t GetUsage() const { return this->usage; }
    /// The bytes as last unlocked.
    const uint8_t* GetBytes() const { return this->bytes.data(); }
    /// Counts the unlocks that wrote, so derived facts can be cached.
    uint32_t GetVersion() const { return this->version; }

protected:
    Buffer(Device* device, ResourceType type, uint32_t size, uint32_t usage, Pool pool);

    /// Sends bytes [offset, offset + size) to the device; discard: the rest
    /// of the buffer may be dropped.
    virtual void Upload(uint32_t offset, uint32_t size, bool discard);

    ResourceType resourceType;

private:
    std::vector<uint8_t> bytes;
    uint32_t usage;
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
    VertexBuffer(Device* device, uint32_t size, uint32_t usage, uint32_t fvf, Pool pool);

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

protected:
    friend class Device;
    IndexBuffer(Device* device, uint32_t size, uint32_t usage, Format format, Pool pool);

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
