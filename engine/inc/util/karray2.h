#ifndef K_ARRAY2_H
#define K_ARRAY2_H
//------------------------------------------------------------------------------
/**
    @class kArray2
    A two-dimensional array of width x height elements stored row by row:
    element (x, y) is at x + y * width. The size is set once; element access
    asserts the coordinates.
*/
#include "kernel/ktypes.h"

template<class TYPE>
class kArray2
{
public:
    kArray2();
    /// w x h default elements.
    kArray2(int w, int h);
    kArray2(const kArray2<TYPE>& rhs);
    kArray2<TYPE>& operator=(const kArray2<TYPE>& rhs);
    ~kArray2();

    /// Allocates w x h default elements; the array must be empty.
    void SetSize(int w, int h);
    int GetWidth() const;
    int GetHeight() const;
    /// True when (x, y) lies inside the array.
    bool ValidIndex(int x, int y) const;
    TYPE& At(int x, int y);
    const TYPE& At(int x, int y) const;
    void Set(int x, int y, const TYPE& elm);
    /// Frees the elements; width and height are 0 afterwards.
    void Delete();

private:
    void Copy(const kArray2<TYPE>& src);

    int width;
    int height;
    TYPE* elements;
};

//------------------------------------------------------------------------------
template<class TYPE>
kArray2<TYPE>::kArray2() :
    width(0),
    height(0),
    elements(0)
{
}

template<class TYPE>
kArray2<TYPE>::kArray2(int w, int h) :
    width(0),
    height(0),
    elements(0)
{
    this->SetSize(w, h);
}

template<class TYPE>
kArray2<TYPE>::kArray2(const kArray2<TYPE>& rhs) :
    width(0),
    height(0),
    elements(0)
{
    this->Copy(rhs);
}

template<class TYPE>
kArray2<TYPE>&
kArray2<TYPE>::operator=(const kArray2<TYPE>& rhs)
{
    if (this != &rhs) {
        this->Delete();
        this->Copy(rhs);
    }
    return *this;
}

template<class TYPE>
kArray2<TYPE>::~kArray2()
{
    this->Delete();
}

//------------------------------------------------------------------------------
template<class TYPE>
void
kArray2<TYPE>::Copy(const kArray2<TYPE>& src)
{
    if (src.elements) {
        this->SetSize(src.width, src.height);
        const int num = src.width * src.height;
        for (int i = 0; i < num; i++) {
            this->elements[i] = src.elements[i];
        }
    }
}

//------------------------------------------------------------------------------
template<class TYPE>
void
kArray2<TYPE>::SetSize(int w, int h)
{
    k_assert(0 == this->elements);
    k_assert((w > 0) && (h > 0));
    this->elements = kNewArray(TYPE, w * h);
    this->width = w;
    this->height = h;
}

template<class TYPE>
int
kArray2<TYPE>::GetWidth() const
{
    return this->width;
}

template<class TYPE>
int
kArray2<TYPE>::GetHeight() const
{
    return this->height;
}

template<class TYPE>
bool
kArray2<TYPE>::ValidIndex(int x, int y) const
{
    // Negative coordinates would address memory before the block.
    return (x >= 0) && (y >= 0) && (x < this->width) && (y < this->height);
}

//------------------------------------------------------------------------------
template<class TYPE>
TYPE&
kArray2<TYPE>::At(int x, int y)
{
    k_assert(this->ValidIndex(x, y));
    k_assert(this->elements);
    return this->elements[x + y * this->width];
}

template<class TYPE>
const TYPE&
kArray2<TYPE>::At(int x, int y) const
{
    k_assert(this->ValidIndex(x, y));
    k_assert(this->elements);
    return this->elements[x + y * this->width];
}

template<class TYPE>
void
kArray2<TYPE>::Set(int x, int y, const TYPE& elm)
{
    k_assert(this->ValidIndex(x, y));
    k_assert(this->elements);
    this->elements[x + y * this->width] = elm;
}

template<class TYPE>
void
kArray2<TYPE>::Delete()
{
    kDeleteArray(this->elements);
    this->elements = 0;
    this->width = 0;
    this->height = 0;
}

#endif
