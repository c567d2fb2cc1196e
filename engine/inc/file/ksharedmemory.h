#ifndef K_SHAREDMEMORY_H
#define K_SHAREDMEMORY_H
//------------------------------------------------------------------------------
/**
    @class kSharedMemory
    A block of bytes published as named shared memory, so that another
    process on the machine reads it by name. The system name is the object's
    own name. A writer collects bytes in a buffer and publishes them at
    Close; the published block stays alive as long as the object does, and
    writing again replaces it. A reader maps the published block.

    The block starts with a 9-byte header, little-endian: a busy flag (0 is
    free), the writer's capacity (int32) and the number of bytes in the body
    (int32); the body follows. Waits for the busy flag are bounded. Range
    violations are assertion failures; a block whose header does not fit its
    size is refused.
*/
#include "kernel/kroot.h"
#include "platform/os/osshm.h"
#include "util/kbuffer.h"

class kSharedMemory : public kRoot
{
public:
    /// Busy flag, capacity and size.
    static const int HeaderSize = 9;

    kSharedMemory();
    /// Closes an open block and withdraws a published one.
    ~kSharedMemory() override;

    //--- writing --------------------------------------------------------------
    /// Starts a new content: withdraws a published block, empties the buffer.
    void BeginWrite();
    /// Grows the writer's buffer to n bytes.
    void SetCapacity(int n);
    /// Stores the bytes from start to end (inclusive).
    void Write(const void* v, int start, int end);

    //--- reading --------------------------------------------------------------
    /// Maps the block published under the object's name; false (with a
    /// printed line) when there is none.
    bool OpenForRead();
    /// Copies the bytes from start to end (inclusive) into the read buffer.
    void Read(int start, int end);
    const char* GetReadBuffer() const;
    void SetReadBufferCapacity(int n);
    int ReadBufferCapacity() const;

    /// A writer publishes what it wrote (when it wrote anything); a reader
    /// lets go of the block.
    void Close();
    bool IsOpen() const;
    bool IsWriter() const;
    int GetCapacity() const;
    int GetSize() const;

    /// True when the bytes start..end may be written / read.
    bool Writable(int start, int end) const;
    bool Readable(int start, int end) const;

    /// The class module of ksharedmemory.
    static const kClassModule Module;

private:
    /// Unmaps and closes the mapping the object holds; withdraws its name
    /// when the object published it.
    void ReleaseMapping();
    /// Waits until the busy flag reads 0, at most about a second.
    void WaitForBusyFlag() const;

    kBuffer buffer;
    char* readBuffer;
    int readBufferCapacity;
    int capacity;
    int size;
    os::ShmHandle mapHandle;
    char* mapHeader;
    char* mapBody;
    size_t mapSize;
    bool isOpen;
    bool isWriter;
    /// The held mapping is one this object published.
    bool published;
};

//------------------------------------------------------------------------------
inline bool kSharedMemory::IsOpen() const
{
    return this->isOpen;
}

inline bool kSharedMemory::IsWriter() const
{
    return this->isWriter;
}

inline int kSharedMemory::GetCapacity() const
{
    return this->capacity;
}

inline int kSharedMemory::GetSize() const
{
    return this->size;
}

inline int kSharedMemory::ReadBufferCapacity() const
{
    return this->readBufferCapacity;
}

#endif
