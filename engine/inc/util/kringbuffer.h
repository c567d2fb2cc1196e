#ifndef K_RINGBUFFER_H
#define K_RINGBUFFER_H
//------------------------------------------------------------------------------
/**
    @class kRingBuffer
    A ring of values of fixed capacity: Add writes at the head, DeleteTail
    drops the oldest value. A ring of capacity n keeps n + 1 slots, so that
    full (the slot after the head is the tail) and empty (head and tail
    meet) are told apart.

    Walk it from the oldest value forwards (GetTail, GetNext) or from the
    newest backwards (GetHead, GetPrev); both give null at the end. Grow
    keeps the values in order; pointers into the ring are lost then.
*/
#include "kernel/ktypes.h"

template<class TYPE>
class kRingBuffer
{
public:
    /// A ring without slots: Initialize or Grow gives it its capacity.
    kRingBuffer();
    explicit kRingBuffer(int capacity);
    ~kRingBuffer();

    kRingBuffer(const kRingBuffer&) = delete;
    kRingBuffer& operator=(const kRingBuffer&) = delete;

    /// Drops every value and makes room for capacity values (above 0).
    void Initialize(int capacity);
    /// Makes room for capacity values, keeping the values held (asserts a
    /// capacity not below the number held).
    void Grow(int capacity);
    /// True once the ring has slots.
    bool IsValid() const;

    bool IsEmpty() const;
    bool IsFull() const;
    /// Values held.
    int Size() const;
    /// Values the ring can hold.
    int Capacity() const;

    /// The slot at the head, which becomes the newest value (asserts a ring
    /// that is not full).
    TYPE* Add();
    /// Drops the oldest value (asserts a ring that is not empty).
    void DeleteTail();

    /// The oldest value, or null when empty.
    TYPE* GetTail() const;
    /// The newest value, or null when empty.
    TYPE* GetHead() const;
    /// The value after elm towards the head, or null after the newest.
    TYPE* GetNext(TYPE* elm) const;
    /// The value before elm towards the tail, or null before the oldest.
    TYPE* GetPrev(TYPE* elm) const;

private:
    int Index(int i) const;

    TYPE* slots;
    int numSlots;
    int head;
    int tail;
};

//------------------------------------------------------------------------------
template<class TYPE>
kRingBuffer<TYPE>::kRingBuffer() :
    slots(nullptr),
    numSlots(0),
    head(0),
    tail(0)
{
}

template<class TYPE>
kRingBuffer<TYPE>::kRingBuffer(int capacity) :
    kRingBuffer()
{
    this->Initialize(capacity);
}

template<class TYPE>
kRingBuffer<TYPE>::~kRingBuffer()
{
    kDeleteArray(this->slots);
}

template<class TYPE>
void kRingBuffer<TYPE>::Initialize(int capacity)
{
    k_assert(capacity > 0);
    kDeleteArray(this->slots);
    this->numSlots = capacity + 1;
    this->slots = kNewArray(TYPE, this->numSlots);
    this->head = 0;
    this->tail = 0;
}

template<class TYPE>
void kRingBuffer<TYPE>::Grow(int capacity)
{
    k_assert(capacity > 0 && capacity >= this->Size());
    TYPE* fresh = kNewArray(TYPE, capacity + 1);
    int n = 0;
    for (TYPE* elm = this->GetTail(); elm; elm = this->GetNext(elm)) {
        fresh[n++] = *elm;
    }
    kDeleteArray(this->slots);
    this->slots = fresh;
    this->numSlots = capacity + 1;
    this->tail = 0;
    this->head = n;
}

template<class TYPE>
bool kRingBuffer<TYPE>::IsValid() const
{
    return this->numSlots > 0;
}

template<class TYPE>
bool kRingBuffer<TYPE>::IsEmpty() const
{
    return this->head == this->tail;
}

template<class TYPE>
bool kRingBuffer<TYPE>::IsFull() const
{
    return this->numSlots == 0 || this->Index(this->head + 1) == this->tail;
}

template<class TYPE>
int kRingBuffer<TYPE>::Size() const
{
    return (this->numSlots == 0) ? 0 : this->Index(this->head - this->tail + this->numSlots);
}

template<class TYPE>
int kRingBuffer<TYPE>::Capacity() const
{
    return (this->numSlots == 0) ? 0 : this->numSlots - 1;
}

template<class TYPE>
TYPE* kRingBuffer<TYPE>::Add()
{
    k_assert(!this->IsFull());
    TYPE* elm = &this->slots[this->head];
    this->head = this->Index(this->head + 1);
    return elm;
}

template<class TYPE>
void kRingBuffer<TYPE>::DeleteTail()
{
    k_assert(!this->IsEmpty());
    this->tail = this->Index(this->tail + 1);
}

template<class TYPE>
TYPE* kRingBuffer<TYPE>::GetTail() const
{
    return this->IsEmpty() ? nullptr : &this->slots[this->tail];
}

template<class TYPE>
TYPE* kRingBuffer<TYPE>::GetHead() const
{
    return this->IsEmpty() ? nullptr : &this->slots[this->Index(this->head - 1 + this->numSlots)];
}

template<class TYPE>
TYPE* kRingBuffer<TYPE>::GetNext(TYPE* elm) const
{
    k_assert(elm);
    const int next = this->Index(int(elm - this->slots) + 1);
    return (next == this->head) ? nullptr : &this->slots[next];
}

template<class TYPE>
TYPE* kRingBuffer<TYPE>::GetPrev(TYPE* elm) const
{
    k_assert(elm);
    const int index = int(elm - this->slots);
    return (index == this->tail) ? nullptr : &this->slots[this->Index(index - 1 + this->numSlots)];
}

template<class TYPE>
int kRingBuffer<TYPE>::Index(int i) const
{
    return i % this->numSlots;
}

#endif
