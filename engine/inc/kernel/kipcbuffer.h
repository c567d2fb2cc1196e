#ifndef K_IPCBUFFER_H
#define K_IPCBUFFER_H
//------------------------------------------------------------------------------
/**
    @class kIpcBuffer
    One message of the remote control protocol: zero-terminated strings back
    to back in a block of fixed capacity. A message is well formed when it
    holds at least one byte and its last byte in use is a zero; only then are
    its strings handed out. The terminator of a string set into the buffer
    always stays inside the capacity.
*/
#include "kernel/ktypes.h"

class kIpcBuffer
{
public:
    /// An empty buffer of a capacity in bytes.
    explicit kIpcBuffer(int capacity);
    /// A buffer holding exactly a text and its terminating zero.
    explicit kIpcBuffer(const char* str);
    ~kIpcBuffer();
    kIpcBuffer(const kIpcBuffer&) = delete;
    kIpcBuffer& operator=(const kIpcBuffer&) = delete;

    /// Copies min(length, capacity) bytes; the size becomes that count.
    void Set(const char* buf, int length);
    /// Copies a text, cut so that it and its terminator fit the capacity.
    void SetString(const char* str);
    /// The number of bytes in use, below the capacity.
    void SetSize(int s);
    int GetSize() const;
    int GetMaxSize() const;
    /// The block, for receiving into it.
    char* GetPointer();
    const char* GetPointer() const;

    /// True when the buffer holds a terminated string at its end.
    bool IsWellFormed() const;
    /// The first string, or null when the message is not well formed.
    const char* GetFirstString();
    /// The string behind the current one, or null behind the last.
    const char* GetNextString();

private:
    int bufferSize;
    int size;
    char* buffer;
    const char* curStringPointer;
};

//------------------------------------------------------------------------------
inline int kIpcBuffer::GetSize() const
{
    return this->size;
}

inline int kIpcBuffer::GetMaxSize() const
{
    return this->bufferSize;
}

inline char* kIpcBuffer::GetPointer()
{
    return this->buffer;
}

inline const char* kIpcBuffer::GetPointer() const
{
    return this->buffer;
}

#endif
