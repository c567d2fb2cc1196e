#ifndef K_BUFFER_H
#define K_BUFFER_H
//------------------------------------------------------------------------------
/**
    @class kBuffer
    A growable block of bytes addressed by inclusive index ranges. It starts
    with 4096 bytes, only ever grows, and counts one past the highest byte
    written. Ranges outside the block are assertion failures.
*/
#include "kernel/ktypes.h"

class kBuffer
{
public:
    kBuffer();
    ~kBuffer();
    kBuffer(const kBuffer&) = delete;
    kBuffer& operator=(const kBuffer&) = delete;

    /// Frees the bytes and starts over with a fresh 4096-byte block.
    void Reset();
    /// Grows the block to newSize bytes, keeping the bytes written so far.
    void Resize(int newSize);
    /// Copies end - start + 1 bytes in, at start.
    void Set(const void* bytes, int startIndex, int endIndex);
    /// Copies the bytes from start to end (inclusive) out.
    void Get(void* destination, int startIndex, int endIndex) const;

    int Capacity() const;
    /// One past the highest byte written.
    int Size() const;
    const char* Data() const;
    /// True when 0 <= start <= end < capacity.
    bool ValidRange(int startIndex, int endIndex) const;

private:
    static const int InitialCapacity = 4096;

    char* data;
    int capacity;
    int count;
};

#endif
