#ifndef K_KEYARRAY_H
#define K_KEYARRAY_H
//------------------------------------------------------------------------------
/**
    @class kKeyArray
    (int key, element) pairs kept sorted by ascending key. A new pair goes
    before the first pair with a larger key, so pairs with equal keys keep
    their insertion order. Keys are found by bisection.

    By default the table is built with its final size (grow size 0), so
    adding past the capacity asserts.
*/
#include "kernel/ktypes.h"
#include "util/karray.h"

template<class TYPE>
class kKeyArray
{
public:
    /// Room for `size` pairs; a grow size of 0 fixes the capacity.
    explicit kKeyArray(int size, int growSize = 0);

    /// Inserts a pair behind all pairs with a key less than or equal.
    void Add(int key, const TYPE& elm);
    /// Removes a pair with that key; an absent key changes nothing.
    void Rem(int key);
    /// Index of a pair with that key, or -1 (asserts a non-empty array).
    int FindIndex(int key) const;
    /// The element of a pair with that key; false when there is none.
    bool Find(int key, TYPE& outElm) const;

    int GetKeyAt(int index) const;
    TYPE& GetElementAt(int index);
    const TYPE& GetElementAt(int index) const;
    int Size() const;

private:
    struct Pair
    {
        int key;
        TYPE elm;
    };

    kArray<Pair> elements;
};

//------------------------------------------------------------------------------
template<class TYPE>
kKeyArray<TYPE>::kKeyArray(int size, int growSize) :
    elements(size, growSize)
{
}

//------------------------------------------------------------------------------
template<class TYPE>
void
kKeyArray<TYPE>::Add(int key, const TYPE& elm)
{
    // Searching from the back makes ascending keys cheap to add.
    int index = this->elements.Size();
    while ((index > 0) && (this->elements[index - 1].key > key)) {
        index--;
    }
    Pair pair;
    pair.key = key;
    pair.elm = elm;
    this->elements.Insert(index, pair);
}

//------------------------------------------------------------------------------
template<class TYPE>
void
kKeyArray<TYPE>::Rem(int key)
{
    if (this->elements.Size() == 0) {
        return;
    }
    const int index = this->FindIndex(key);
    if (index >= 0) {
        this->elements.Erase(index);
    }
}

//------------------------------------------------------------------------------
template<class TYPE>
int
kKeyArray<TYPE>::FindIndex(int key) const
{
    k_assert(this->elements.Size() > 0);
    int lo = 0;
    int num = this->elements.Size();
    while (num > 0) {
        const int half = num / 2;
        const int mid = lo + half;
        const int midKey = this->elements[mid].key;
        if (midKey == key) {
            return mid;
        }
        if (midKey < key) {
            lo = mid + 1;
            num -= half + 1;
        } else {
            num = half;
        }
    }
    return -1;
}

//------------------------------------------------------------------------------
template<class TYPE>
bool
kKeyArray<TYPE>::Find(int key, TYPE& outElm) const
{
    if (this->elements.Size() == 0) {
        return false;
    }
    const int index = this->FindIndex(key);
    if (index < 0) {
        return false;
    }
    outElm = this->elements[index].elm;
    return true;
}

//------------------------------------------------------------------------------
template<class TYPE>
int
kKeyArray<TYPE>::GetKeyAt(int index) const
{
    k_assert((index >= 0) && (index < this->elements.Size()));
    return this->elements[index].key;
}

template<class TYPE>
TYPE&
kKeyArray<TYPE>::GetElementAt(int index)
{
    k_assert((index >= 0) && (index < this->elements.Size()));
    return this->elements[index].elm;
}

template<class TYPE>
const TYPE&
kKeyArray<TYPE>::GetElementAt(int index) const
{
    k_assert((index >= 0) && (index < this->elements.Size()));
    return this->elements[index].elm;
}

template<class TYPE>
int
kKeyArray<TYPE>::Size() const
{
    return this->elements.Size();
}

#endif
