/*
 * Keeps a size and a heap block of that many elements, created only through Allocate. Copy
 * construction and assignment both go through Copy, which allocates src.size elements and assigns
 * them one by one; assignment first Deletes its own block. SetSize reallocates only when the size
 * changes, so existing values survive a call with the current size. A size of 0 leaves the block
 * null.
 */
#ifndef K_FIXEDARRAY_H
#define K_FIXEDARRAY_H
//------------------------------------------------------------------------------
/**
    @class kFixedArray
    An array whose size is set once, not grown: every element exists, and
    element access asserts the index. Resizing drops the old elements.
*/
#include "kernel/ktypes.h"

template<class TYPE>
class kFixedArray
{
public:
    kFixedArray();
    /// size default-constructed elements.
    explicit kFixedArray(int size);
    kFixedArray(const kFixedArray<TYPE>& rhs);
    kFixedArray<TYPE>& operator=(const kFixedArray<TYPE>& rhs);
    ~kFixedArray();

    /// Asserting element access.
    TYPE& operator[](int index);
    const TYPE& operator[](int index) const;
    TYPE& At(int index);
    const TYPE& At(int index) const;
    int Size() const;

    /// Replaces the elements with n default ones, when n is a new size.
    void SetSize(int n);
    /// Sets every element to value.
    void Fill(const TYPE& value);
    /// Sets every element to value, like Fill.
    void Clear(const TYPE& value);
    /// Frees the elements; the size is 0 afterwards.
    void Delete();

private:
    void Allocate(int n);
    void Copy(const kFixedArray<TYPE>& src);

    int size;
    TYPE* elements;
};

//------------------------------------------------------------------------------
template<class TYPE>
kFixedArray<TYPE>::kFixedArray() :
    size(0),
    elements(0)
{
}

template<class TYPE>
kFixedArray<TYPE>::kFixedArray(int n) :
    size(0),
    elements(0)
{
    this->Allocate(n);
}

template<class TYPE>
kFixedArray<TYPE>::kFixedArray(const kFixedArray<TYPE>& rhs) :
    size(0),
    elements(0)
{
    this->Copy(rhs);
}

template<class TYPE>
kFixedArray<TYPE>&
kFixedArray<TYPE>::operator=(const kFixedArray<TYPE>& rhs)
{
    // Skipping self-assignment matters because Delete would free the source block before Copy
    // reads from it.
    if (this != &rhs) {
        this->Delete();
        this->Copy(rhs);
    }
    return *this;
}

template<class TYPE>
kFixedArray<TYPE>::~kFixedArray()
{
    this->Delete();
}

//------------------------------------------------------------------------------
template<class TYPE>
void
kFixedArray<TYPE>::Allocate(int n)
{
    // Allocate requires a freed block, so callers must Delete first: SetSize and operator= do, and
    // every constructor starts with a null block.
    k_assert(0 == this->elements);
    k_assert(n >= 0);
    // With n equal to 0 nothing is allocated and elements stays null, so any element access on an
    // empty array fails the assertion.
    if (n > 0) {
        this->elements = kNewArray(TYPE, n);
    }
    this->size = n;
}

template<class TYPE>
void
kFixedArray<TYPE>::Copy(const kFixedArray<TYPE>& src)
{
    this->Allocate(src.size);
    for (int i = 0; i < src.size; i++) {
        this->elements[i] = src.elements[i];
    }
}

//------------------------------------------------------------------------------
template<class TYPE>
TYPE&
kFixedArray<TYPE>::operator[](int index)
{
    k_assert(this->elements && (index >= 0) && (index < this->size));
    return this->elements[index];
}

template<class TYPE>
const TYPE&
kFixedArray<TYPE>::operator[](int index) const
{
    k_assert(this->elements && (index >= 0) && (index < this->size));
    return this->elements[index];
}

template<class TYPE>
TYPE&
kFixedArray<TYPE>::At(int index)
{
    k_assert(this->elements && (index >= 0) && (index < this->size));
    return this->elements[index];
}

template<class TYPE>
const TYPE&
kFixedArray<TYPE>::At(int index) const
{
    k_assert(this->elements && (index >= 0) && (index < this->size));
    return this->elements[index];
}

template<class TYPE>
int
kFixedArray<TYPE>::Size() const
{
    return this->size;
}

//------------------------------------------------------------------------------
template<class TYPE>
void
kFixedArray<TYPE>::SetSize(int n)
{
    // For example, SetSize(5) on a 5-element array keeps all five values, while SetSize(6) frees
    // them and creates six default elements.
    if (n != this->size) {
        this->Delete();
        this->Allocate(n);
    }
}

template<class TYPE>
void
kFixedArray<TYPE>::Fill(const TYPE& value)
{
    // With size 0 the loop runs zero times, so Fill and Clear are harmless on an empty array.
    for (int i = 0; i < this->size; i++) {
        this->elements[i] = value;
    }
}

template<class TYPE>
void
kFixedArray<TYPE>::Clear(const TYPE& value)
{
    this->Fill(value);
}

template<class TYPE>
void
kFixedArray<TYPE>::Delete()
{
    kDeleteArray(this->elements);
    // Resetting the pointer to null lets a later Allocate pass its assertion.
    this->elements = 0;
    this->size = 0;
}

#endif
