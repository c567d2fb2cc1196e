/*
 * Holds a byte buffer of fixed capacity together with the count of bytes in use, and walks that
 * content as a sequence of zero-terminated strings. A constructor sets the capacity once. Set,
 * SetString and SetSize change only the used size and restart the walk, which begins with
 * GetFirstString and continues with GetNextString.
 */
#include "kernel/kipcbuffer.h"

#include <cstring>

kIpcBuffer::kIpcBuffer(int capacity) :
    bufferSize(capacity),
    size(0),
    buffer(nullptr),
    curStringPointer(nullptr)
{
    k_assert(capacity > 0);
    this->buffer = kNewArray(char, capacity);
    memset(this->buffer, 0, size_t(capacity));
}

kIpcBuffer::kIpcBuffer(const char* str) :
    bufferSize(0),
    size(0),
    buffer(nullptr),
    curStringPointer(nullptr)
{
    k_assert(str);
    // The capacity is exactly the text plus its terminator, so the buffer starts full and well
    // formed.
    const int len = int(strlen(str)) + 1;
    this->bufferSize = len;
    this->size = len;
    this->buffer = kNewArray(char, len);
    memcpy(this->buffer, str, size_t(len));
}

kIpcBuffer::~kIpcBuffer()
{
    kDeleteArray(this->buffer);
}

void kIpcBuffer::Set(const char* buf, int length)
{
    k_assert(buf);
    k_assert(length >= 0);
    // Input longer than the capacity is cut to fit, and no terminator is added.
    const int n = length < this->bufferSize ? length : this->bufferSize;
    memmove(this->buffer, buf, size_t(n));
    this->size = n;
    this->curStringPointer = nullptr;
}

void kIpcBuffer::SetString(const char* str)
{
    k_assert(str);
    // The terminator must fit too, so the text keeps at most capacity - 1 bytes.
    int len = int(strlen(str));
    if (len > this->bufferSize - 1) {
        len = this->bufferSize - 1;
    }
    memmove(this->buffer, str, size_t(len));
    // Example: capacity 8 and "abcdefghij" give "abcdefg", a zero, and size 8.
    this->buffer[len] = 0;
    this->size = len + 1;
    this->curStringPointer = nullptr;
}

void kIpcBuffer::SetSize(int s)
{
    // s must stay below the capacity, so this call can never mark the buffer completely full.
    k_assert((s >= 0) && (s < this->bufferSize));
    this->size = s;
    this->curStringPointer = nullptr;
}

bool kIpcBuffer::IsWellFormed() const
{
    // A walk needs the last used byte to be zero, so every string it finds ends inside the used
    // part.
    return this->size >= 1 && this->buffer[this->size - 1] == 0;
}

const char* kIpcBuffer::GetFirstString()
{
    if (!this->IsWellFormed()) {
        this->curStringPointer = nullptr;
        return nullptr;
    }
    this->curStringPointer = this->buffer;
    return this->curStringPointer;
}

const char* kIpcBuffer::GetNextString()
{
    // GetFirstString must have succeeded first; the asserts catch a walk that was never started or
    // was reset by a setter.
    k_assert(this->curStringPointer);
    k_assert(this->buffer);
    // Example: for "a\0bc\0" with size 5, the first string is "a" and the next starts at 2 and is
    // "bc". The one after would start at 5, the end, so null comes back and the pointer stays on
    // "bc".
    const char* next = this->curStringPointer + strlen(this->curStringPointer) + 1;
    if (next >= this->buffer + this->size) {
        return nullptr;
    }
    this->curStringPointer = next;
    return next;
}
