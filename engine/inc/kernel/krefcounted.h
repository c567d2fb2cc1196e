#ifndef K_REFCOUNTED_H
#define K_REFCOUNTED_H
//------------------------------------------------------------------------------
/**
    @class kRefCounted
    The reference-counted base of objects that live outside the object tree,
    such as files. The count starts at 0, which stands for one holder: every
    further holder calls AddRef, every holder calls Release once, and the
    Release that finds the count at 0 deletes the object.
*/
#include "kernel/ktypes.h"

class kRefCounted
{
public:
    kRefCounted();

    /// One more holder.
    void AddRef();
    /// One holder less; deletes the object when it was the last. Returns
    /// the count left (0 when deleted).
    int Release();
    int GetRefCount() const;

protected:
    /// Asserts that no other holder is left.
    virtual ~kRefCounted();

private:
    kRefCounted(const kRefCounted&) = delete;
    kRefCounted& operator=(const kRefCounted&) = delete;

    int refCount;
};

//------------------------------------------------------------------------------
/// Makes holder hold obj: the new object gains a holder before the old one
/// loses its own, so assigning an object to itself keeps it alive.
template<class TYPE>
inline void kRefAssign(TYPE*& holder, TYPE* obj)
{
    if (obj) {
        obj->AddRef();
    }
    if (holder) {
        holder->Release();
    }
    holder = obj;
}

//------------------------------------------------------------------------------
inline kRefCounted::kRefCounted() :
    refCount(0)
{
}

inline void kRefCounted::AddRef()
{
    this->refCount++;
}

inline int kRefCounted::GetRefCount() const
{
    return this->refCount;
}

#endif
