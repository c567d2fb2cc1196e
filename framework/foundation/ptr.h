#ifndef TOLL_FOUNDATION_PTR_H
#define TOLL_FOUNDATION_PTR_H
//------------------------------------------------------------------------------
/**
    @class Ptr
    Smart pointer to any type with AddRef and Release: the reference-counted
    framework classes and the pooled messages. Holding an object adds one
    reference, letting go releases it. Reading a null Ptr through get(),
    operator-> or the conversion to the raw pointer is a fatal assertion;
    test with isvalid() first.
*/
#include "kernel/ktypes.h"

template<class TYPE>
class Ptr
{
public:
    /// Null.
    Ptr();
    /// Holds p (adds a reference when it is not null).
    Ptr(TYPE* p);
    Ptr(const Ptr<TYPE>& rhs);
    /// Releases the held object.
    ~Ptr();

    /// Holds the new object, then releases the old one; assigning the held
    /// object changes nothing.
    Ptr<TYPE>& operator=(TYPE* rhs);
    Ptr<TYPE>& operator=(const Ptr<TYPE>& rhs);

    /// Same object held.
    bool operator==(const Ptr<TYPE>& rhs) const;
    bool operator!=(const Ptr<TYPE>& rhs) const;
    bool operator==(TYPE* rhs) const;
    bool operator!=(TYPE* rhs) const;

    /// True when an object is held.
    bool isvalid() const;
    /// The held object; asserts that there is one.
    TYPE* get() const;
    TYPE* operator->() const;
    operator TYPE*() const;

    /// Holds a new default-constructed object (count 1); asserts that the
    /// pointer is empty.
    void Create();

private:
    void Hold(TYPE* p);

    TYPE* ptr;
};

//------------------------------------------------------------------------------
template<class TYPE>
Ptr<TYPE>::Ptr() :
    ptr(0)
{
}

template<class TYPE>
Ptr<TYPE>::Ptr(TYPE* p) :
    ptr(p)
{
    if (this->ptr) {
        this->ptr->AddRef();
    }
}

template<class TYPE>
Ptr<TYPE>::Ptr(const Ptr<TYPE>& rhs) :
    ptr(rhs.ptr)
{
    if (this->ptr) {
        this->ptr->AddRef();
    }
}

template<class TYPE>
Ptr<TYPE>::~Ptr()
{
    TYPE* old = this->ptr;
    this->ptr = 0;
    if (old) {
        old->Release();
    }
}

//------------------------------------------------------------------------------
/**
    The new reference comes first, so that holding the same object again
    never drops it to 0; the old object is released only once this pointer
    no longer points at it, in case its destructor looks back here.
*/
template<class TYPE>
void
Ptr<TYPE>::Hold(TYPE* p)
{
    if (p) {
        p->AddRef();
    }
    TYPE* old = this->ptr;
    this->ptr = p;
    if (old) {
        old->Release();
    }
}

template<class TYPE>
Ptr<TYPE>&
Ptr<TYPE>::operator=(TYPE* rhs)
{
    this->Hold(rhs);
    return *this;
}

template<class TYPE>
Ptr<TYPE>&
Ptr<TYPE>::operator=(const Ptr<TYPE>& rhs)
{
    this->Hold(rhs.ptr);
    return *this;
}

//------------------------------------------------------------------------------
template<class TYPE>
bool
Ptr<TYPE>::operator==(const Ptr<TYPE>& rhs) const
{
    return this->ptr == rhs.ptr;
}

template<class TYPE>
bool
Ptr<TYPE>::operator!=(const Ptr<TYPE>& rhs) const
{
    return this->ptr != rhs.ptr;
}

template<class TYPE>
bool
Ptr<TYPE>::operator==(TYPE* rhs) const
{
    return this->ptr == rhs;
}

template<class TYPE>
bool
Ptr<TYPE>::operator!=(TYPE* rhs) const
{
    return this->ptr != rhs;
}

//------------------------------------------------------------------------------
template<class TYPE>
bool
Ptr<TYPE>::isvalid() const
{
    return 0 != this->ptr;
}

template<class TYPE>
TYPE*
Ptr<TYPE>::get() const
{
    k_assert2(this->ptr, "NULL pointer access in Ptr::get()!");
    return this->ptr;
}

template<class TYPE>
TYPE*
Ptr<TYPE>::operator->() const
{
    k_assert2(this->ptr, "NULL pointer access in Ptr::operator->()!");
    return this->ptr;
}

template<class TYPE>
Ptr<TYPE>::operator TYPE*() const
{
    k_assert2(this->ptr, "NULL pointer access in Ptr::operator TYPE*()!");
    return this->ptr;
}

//------------------------------------------------------------------------------
template<class TYPE>
void
Ptr<TYPE>::Create()
{
    k_assert(0 == this->ptr);
    this->ptr = kNew(TYPE);
    this->ptr->AddRef();
}

#endif
