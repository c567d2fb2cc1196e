#ifndef K_REF_H
#define K_REF_H
//------------------------------------------------------------------------------
/**
    @class kRef
    A pointer to an object of the tree that clears itself when the object
    dies. While set, the reference is linked into its target's list of
    references; destroying the target clears every reference in that list.
    Holders test IsValid() before use, or use a kAutoRef, which finds its
    object again by path.

    kRefBase is the untyped part that the target clears; kRef<TYPE> adds the
    typed accessors.
*/
#include "kernel/ktypes.h"
#include "util/knode.h"

class kRoot;

class kRefBase : public kNode
{
public:
    /// Unlinks from the target and clears the reference.
    void Invalidate();
    /// True while there is a target.
    bool IsValid() const;

protected:
    kRefBase();
    explicit kRefBase(kRoot* o);
    kRefBase(const kRefBase& rhs);
    ~kRefBase();
    kRefBase& operator=(const kRefBase& rhs);

    /// Unlinks from the old target and links into the new one's list (null
    /// only clears).
    void SetTarget(kRoot* o);
    /// The object at a path, for kAutoRef; null when there is none.
    static kRoot* LookupPath(const char* path);
    /// The fatal error of a kAutoRef that finds no object at its path.
    [[noreturn]] static void NoTarget(const char* path);

    kRoot* targetObject;
};

//------------------------------------------------------------------------------
template<class TYPE>
class kRef : public kRefBase
{
public:
    kRef();
    /// Points at o (asserts o).
    explicit kRef(TYPE* o);
    kRef(const kRef<TYPE>& rhs);
    kRef<TYPE>& operator=(const kRef<TYPE>& rhs);
    kRef<TYPE>& operator=(TYPE* o);

    /// Points at o; null only clears.
    void Set(TYPE* o);
    /// The target (asserts that there is one).
    TYPE* Get() const;
    TYPE* operator->() const;
};

//------------------------------------------------------------------------------
inline bool kRefBase::IsValid() const
{
    return 0 != this->targetObject;
}

//------------------------------------------------------------------------------
template<class TYPE>
kRef<TYPE>::kRef()
{
}

template<class TYPE>
kRef<TYPE>::kRef(TYPE* o) :
    kRefBase(o)
{
}

template<class TYPE>
kRef<TYPE>::kRef(const kRef<TYPE>& rhs) :
    kRefBase(rhs)
{
}

template<class TYPE>
kRef<TYPE>& kRef<TYPE>::operator=(const kRef<TYPE>& rhs)
{
    kRefBase::operator=(rhs);
    return *this;
}

template<class TYPE>
kRef<TYPE>& kRef<TYPE>::operator=(TYPE* o)
{
    this->SetTarget(o);
    return *this;
}

template<class TYPE>
void kRef<TYPE>::Set(TYPE* o)
{
    this->SetTarget(o);
}

template<class TYPE>
TYPE* kRef<TYPE>::Get() const
{
    k_assert2(this->targetObject, "Null pointer access through kRef!");
    return static_cast<TYPE*>(this->targetObject);
}

template<class TYPE>
TYPE* kRef<TYPE>::operator->() const
{
    return this->Get();
}

#endif
