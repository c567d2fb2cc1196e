#ifndef K_ARRAY_H
#define K_ARRAY_H
//------------------------------------------------------------------------------
/**
    @class kArray
    Growable array of values. Every slot of the block is a constructed
    element; slots behind the used count hold default values. The array grows
    by `growSize` elements (or doubles with DoubleGrowSize); a grow size of 0
    makes it fixed, and growing a fixed array asserts.

    Elements are copied by assignment. Pointers and references into the array
    are invalidated whenever it grows.
*/
#include "kernel/ktypes.h"

#include <cstring>
#include <type_traits>
#include <utility>

template<class TYPE>
class kArray
{
public:
    typedef TYPE* iterator;
    typedef const TYPE* const_iterator;

    enum
    {
        /// Grow by doubling the capacity instead of by the grow size.
        DoubleGrowSize = (1 << 0),
    };

    /// Empty, grow size 16, nothing allocated.
    kArray();
    /// Allocates `initialSize` elements at once.
    kArray(int initialSize, int growSize);
    kArray(const kArray<TYPE>& rhs);
    kArray<TYPE>& operator=(const kArray<TYPE>& rhs);
    ~kArray();

    void SetFlags(int f);
    int GetFlags() const;
    /// Elements in use.
    int Size() const;
    /// Capacity.
    int AllocSize() const;
    int GetGrowSize() const;

    /// Stores an element at the end and returns a reference to it.
    TYPE& PushBack(const TYPE& elm);
    /// Stores an element at the end and returns its index.
    int Append(const TYPE& elm);
    /// Stores an element at any index; an index at or past the end extends
    /// the array to index + 1 elements.
    TYPE& Set(int index, const TYPE& elm);
    /// The element at any index, extending the array like Set.
    TYPE& AtGrow(int index);

    /// Asserting element access.
    TYPE& At(int index);
    const TYPE& At(int index) const;
    TYPE& operator[](int index);
    const TYPE& operator[](int index) const;
    /// The last element.
    TYPE& Back();
    const TYPE& Back() const;

    /// Inserts before the element at index; index Size() appends.
    void Insert(int index, const TYPE& elm);
    /// Removes the element at index; the elements behind it move down.
    void Erase(int index);
    /// Removes the element an iterator points at; returns the iterator,
    /// which now points at the following element.
    iterator Erase(iterator iter);
    /// Moves the elements from fromIndex to the end so that they start at
    /// toIndex; the count changes by toIndex - fromIndex.
    void Move(int fromIndex, int toIndex);

    /// The first equal element, or null.
    TYPE* Find(const TYPE& elm);
    const TYPE* Find(const TYPE& elm) const;
    /// The index of the first equal element, or -1.
    int FindIndex(const TYPE& elm) const;

    /// Destroys all elements; the capacity stays.
    void Clear();
    /// Frees the block and zeroes grow size, capacity, count and flags.
    void Delete();
    /// Exactly n default elements, grow size 0.
    void SetFixedSize(int n);

    /// One growth step (asserts a grow size).
    void Grow();
    /// Reallocates to n elements, keeping the elements in use.
    void GrowTo(int n);

    iterator Begin();
    iterator End();
    const_iterator Begin() const;
    const_iterator End() const;

private:
    void Copy(const kArray<TYPE>& src);
    void ResetRange(int first, int last);

    int growSize;
    int allocSize;
    int numElements;
    int flags;
    TYPE* elements;
};

//------------------------------------------------------------------------------
template<class TYPE>
kArray<TYPE>::kArray() :
    growSize(16),
    allocSize(0),
    numElements(0),
    flags(0),
    elements(0)
{
}

//------------------------------------------------------------------------------
template<class TYPE>
kArray<TYPE>::kArray(int initialSize, int grow) :
    growSize(grow),
    allocSize(initialSize),
    numElements(0),
    flags(0),
    elements(0)
{
    k_assert(initialSize >= 0);
    if (initialSize > 0) {
        this->elements = kNewArray(TYPE, initialSize);
    }
}

//------------------------------------------------------------------------------
template<class TYPE>
kArray<TYPE>::kArray(const kArray<TYPE>& rhs) :
    growSize(0),
    allocSize(0),
    numElements(0),
    flags(0),
    elements(0)
{
    this->Copy(rhs);
}

//------------------------------------------------------------------------------
template<class TYPE>
kArray<TYPE>&
kArray<TYPE>::operator=(const kArray<TYPE>& rhs)
{
    if (this != &rhs) {
        this->Delete();
        this->Copy(rhs);
    }
    return *this;
}

//------------------------------------------------------------------------------
template<class TYPE>
kArray<TYPE>::~kArray()
{
    this->Delete();
}

//------------------------------------------------------------------------------
template<class TYPE>
void
kArray<TYPE>::Copy(const kArray<TYPE>& src)
{
    k_assert(0 == this->elements);
    this->growSize = src.growSize;
    this->allocSize = src.allocSize;
    this->numElements = src.numElements;
    this->flags = src.flags;
    if (this->allocSize > 0) {
        this->elements = kNewArray(TYPE, this->allocSize);
        for (int i = 0; i < this->numElements; i++) {
            this->elements[i] = src.elements[i];
        }
    }
}

//------------------------------------------------------------------------------
/**
    Gives the slots first..last-1 their default value again, so that an
    element left behind releases what it holds (strings, references).
*/
template<class TYPE>
void
kArray<TYPE>::ResetRange(int first, int last)
{
    if constexpr (!std::is_trivially_destructible<TYPE>::value) {
        for (int i = first; i < last; i++) {
            this->elements[i] = TYPE();
        }
    }
}

//------------------------------------------------------------------------------
template<class TYPE>
void
kArray<TYPE>::SetFlags(int f)
{
    this->flags = f;
}

template<class TYPE>
int
kArray<TYPE>::GetFlags() const
{
    return this->flags;
}

template<class TYPE>
int
kArray<TYPE>::Size() const
{
    return this->numElements;
}

template<class TYPE>
int
kArray<TYPE>::AllocSize() const
{
    return this->allocSize;
}

template<class TYPE>
int
kArray<TYPE>::GetGrowSize() const
{
    return this->growSize;
}

//------------------------------------------------------------------------------
template<class TYPE>
void
kArray<TYPE>::Grow()
{
    k_assert(this->growSize > 0);
    int newSize;
    if (this->flags & DoubleGrowSize) {
        newSize = (0 == this->allocSize) ? this->growSize : this->allocSize * 2;
    } else {
        newSize = this->allocSize + this->growSize;
    }
    this->GrowTo(newSize);
}

//------------------------------------------------------------------------------
template<class TYPE>
void
kArray<TYPE>::GrowTo(int n)
{
    k_assert(n >= this->numElements);
    TYPE* newElements = kNewArray(TYPE, n);
    if constexpr (std::is_trivially_copyable<TYPE>::value) {
        if (this->numElements > 0) {
            memcpy(static_cast<void*>(newElements), this->elements, sizeof(TYPE) * size_t(this->numElements));
        }
    } else {
        for (int i = 0; i < this->numElements; i++) {
            newElements[i] = std::move(this->elements[i]);
        }
    }
    kDeleteArray(this->elements);
    this->elements = newElements;
    this->allocSize = n;
}

//------------------------------------------------------------------------------
template<class TYPE>
TYPE&
kArray<TYPE>::PushBack(const TYPE& elm)
{
    if (this->numElements == this->allocSize) {
        // elm may live in the block that growing frees
        const TYPE copy(elm);
        this->Grow();
        k_assert(this->elements);
        this->elements[this->numElements] = copy;
    } else {
        k_assert(this->elements);
        this->elements[this->numElements] = elm;
    }
    return this->elements[this->numElements++];
}

//------------------------------------------------------------------------------
template<class TYPE>
int
kArray<TYPE>::Append(const TYPE& elm)
{
    this->PushBack(elm);
    return this->numElements - 1;
}

//------------------------------------------------------------------------------
template<class TYPE>
TYPE&
kArray<TYPE>::AtGrow(int index)
{
    k_assert(index >= 0);
    if (index >= this->numElements) {
        if (index >= this->allocSize) {
            k_assert(this->growSize > 0);
            this->GrowTo(index + this->growSize);
        }
        this->numElements = index + 1;
    }
    return this->elements[index];
}

//------------------------------------------------------------------------------
template<class TYPE>
TYPE&
kArray<TYPE>::Set(int index, const TYPE& elm)
{
    if (index >= this->allocSize) {
        // elm may live in the block that growing frees
        const TYPE copy(elm);
        return this->AtGrow(index) = copy;
    }
    return this->AtGrow(index) = elm;
}

//------------------------------------------------------------------------------
template<class TYPE>
TYPE&
kArray<TYPE>::At(int index)
{
    k_assert(this->elements && (index >= 0) && (index < this->numElements));
    return this->elements[index];
}

template<class TYPE>
const TYPE&
kArray<TYPE>::At(int index) const
{
    k_assert(this->elements && (index >= 0) && (index < this->numElements));
    return this->elements[index];
}

template<class TYPE>
TYPE&
kArray<TYPE>::operator[](int index)
{
    k_assert(this->elements && (index >= 0) && (index < this->numElements));
    return this->elements[index];
}

template<class TYPE>
const TYPE&
kArray<TYPE>::operator[](int index) const
{
    k_assert(this->elements && (index >= 0) && (index < this->numElements));
    return this->elements[index];
}

template<class TYPE>
TYPE&
kArray<TYPE>::Back()
{
    k_assert(this->elements && (this->numElements > 0));
    return this->elements[this->numElements - 1];
}

template<class TYPE>
const TYPE&
kArray<TYPE>::Back() const
{
    k_assert(this->elements && (this->numElements > 0));
    return this->elements[this->numElements - 1];
}

//------------------------------------------------------------------------------
template<class TYPE>
void
kArray<TYPE>::Move(int fromIndex, int toIndex)
{
    k_assert(this->elements);
    k_assert(fromIndex < this->numElements);
    k_assert((fromIndex >= 0) && (toIndex >= 0));
    if (fromIndex == toIndex) {
        return;
    }
    const int numMove = this->numElements - fromIndex;
    const int newNumElements = numMove + toIndex;
    while (this->allocSize < newNumElements) {
        this->Grow();
    }
    if (fromIndex > toIndex) {
        for (int i = 0; i < numMove; i++) {
            this->elements[toIndex + i] = std::move(this->elements[fromIndex + i]);
        }
        this->ResetRange(newNumElements, this->numElements);
    } else {
        for (int i = numMove - 1; i >= 0; i--) {
            this->elements[toIndex + i] = std::move(this->elements[fromIndex + i]);
        }
        this->ResetRange(fromIndex, toIndex);
    }
    this->numElements = newNumElements;
}

//------------------------------------------------------------------------------
template<class TYPE>
void
kArray<TYPE>::Insert(int index, const TYPE& elm)
{
    k_assert((index >= 0) && (index <= this->numElements));
    if (index == this->numElements) {
        this->Append(elm);
    } else {
        // elm may be one of the elements that move
        const TYPE copy(elm);
        this->Move(index, index + 1);
        this->elements[index] = copy;
    }
}

//------------------------------------------------------------------------------
template<class TYPE>
void
kArray<TYPE>::Erase(int index)
{
    k_assert(this->elements && (index >= 0) && (index < this->numElements));
    if (index == this->numElements - 1) {
        this->ResetRange(index, index + 1);
        this->numElements--;
    } else {
        this->Move(index + 1, index);
    }
}

//------------------------------------------------------------------------------
template<class TYPE>
typename kArray<TYPE>::iterator
kArray<TYPE>::Erase(iterator iter)
{
    k_assert(this->elements && (iter >= this->elements) && (iter < this->elements + this->numElements));
    this->Erase(int(iter - this->elements));
    return iter;
}

//------------------------------------------------------------------------------
template<class TYPE>
TYPE*
kArray<TYPE>::Find(const TYPE& elm)
{
    const int index = this->FindIndex(elm);
    return (index < 0) ? 0 : &this->elements[index];
}

template<class TYPE>
const TYPE*
kArray<TYPE>::Find(const TYPE& elm) const
{
    const int index = this->FindIndex(elm);
    return (index < 0) ? 0 : &this->elements[index];
}

template<class TYPE>
int
kArray<TYPE>::FindIndex(const TYPE& elm) const
{
    for (int i = 0; i < this->numElements; i++) {
        if (this->elements[i] == elm) {
            return i;
        }
    }
    return -1;
}

//------------------------------------------------------------------------------
template<class TYPE>
void
kArray<TYPE>::Clear()
{
    this->ResetRange(0, this->numElements);
    this->numElements = 0;
}

//------------------------------------------------------------------------------
template<class TYPE>
void
kArray<TYPE>::Delete()
{
    kDeleteArray(this->elements);
    this->elements = 0;
    this->growSize = 0;
    this->allocSize = 0;
    this->numElements = 0;
    this->flags = 0;
}

//------------------------------------------------------------------------------
template<class TYPE>
void
kArray<TYPE>::SetFixedSize(int n)
{
    k_assert(n >= 0);
    kDeleteArray(this->elements);
    this->elements = (n > 0) ? kNewArray(TYPE, n) : 0;
    this->growSize = 0;
    this->allocSize = n;
    this->numElements = n;
}

//------------------------------------------------------------------------------
template<class TYPE>
typename kArray<TYPE>::iterator
kArray<TYPE>::Begin()
{
    return this->elements;
}

template<class TYPE>
typename kArray<TYPE>::iterator
kArray<TYPE>::End()
{
    return this->elements + this->numElements;
}

template<class TYPE>
typename kArray<TYPE>::const_iterator
kArray<TYPE>::Begin() const
{
    return this->elements;
}

template<class TYPE>
typename kArray<TYPE>::const_iterator
kArray<TYPE>::End() const
{
    return this->elements + this->numElements;
}

#endif
