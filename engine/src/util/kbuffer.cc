/*
 * A growable, zero-filled byte buffer: capacity is the allocated size and count is one past the
 * highest byte Set has written. Set and Get copy inclusive ranges checked against capacity, not
 * count. Resize only grows, keeping the first count bytes.
 */
#include "util/kbuffer.h"

#include <cstring>

kBuffer::kBuffer() :
    data(kNewArray(char, InitialCapacity)),
    capacity(InitialCapacity),
    count(0)
{
    memset(this->data, 0, size_t(this->capacity));
}

kBuffer::~kBuffer()
{
    kDeleteArray(this->data);
}

void kBuffer::Reset()
{
    kDeleteArray(this->data);
    this->data = kNewArray(char, InitialCapacity);
    memset(this->data, 0, InitialCapacity);
    this->capacity = InitialCapacity;
    this->count = 0;
}

void kBuffer::Resize(int newSize)
{
    k_assert(newSize > 0);
    // Resize never shrinks; a size at or below capacity changes nothing.
    if (newSize <= this->capacity) {
        return;
    }
    char* newData = kNewArray(char, newSize);
    memset(newData, 0, size_t(newSize));
    // Set keeps every written byte below count, so copying count bytes keeps all data; the rest of
    // the new block stays zero.
    memcpy(newData, this->data, size_t(this->count));
    kDeleteArray(this->data);
    this->data = newData;
    this->capacity = newSize;
}

bool kBuffer::ValidRange(int startIndex, int endIndex) const
{
    // Ranges are inclusive: start 0 and end 3 cover four bytes, and the end may lie past count as
    // long as it is below capacity.
    return 0 <= startIndex && startIndex <= endIndex && endIndex <= this->capacity - 1;
}

void kBuffer::Set(const void* bytes, int startIndex, int endIndex)
{
    k_assert(data != 0);
    k_assert(ValidRange(startIndex, endIndex));
    memcpy(this->data + startIndex, bytes, size_t(endIndex - startIndex + 1));
    // count only grows, so rewriting earlier bytes leaves it unchanged.
    if (endIndex + 1 > this->count) {
        this->count = endIndex + 1;
    }
}

void kBuffer::Get(void* destination, int startIndex, int endIndex) const
{
    k_assert(data != 0);
    k_assert(ValidRange(startIndex, endIndex));
    memcpy(destination, this->data + startIndex, size_t(endIndex - startIndex + 1));
}

int kBuffer::Capacity() const
{
    k_assert(capacity > 0);
    return this->capacity;
}

int kBuffer::Size() const
{
    k_assert(0 <= count && count <= capacity);
    return this->count;
}

const char* kBuffer::Data() const
{
    k_assert(data != 0);
    return this->data;
}
