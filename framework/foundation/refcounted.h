#ifndef TOLL_FOUNDATION_REFCOUNTED_H
#define TOLL_FOUNDATION_REFCOUNTED_H
//------------------------------------------------------------------------------
/**
    @class Foundation::RefCounted
    Base of every shared framework object. An object starts with count 0,
    is held through Ptr (or AddRef) and deletes itself when the Release that
    brings its count to 0 happens. Every live object sits in one global list,
    oldest first, so that the objects still alive at shutdown can be listed
    by ReportLeaks.

    Counts are plain integers: everything runs on the main thread.
*/
#include "foundation/rtti.h"
#include "util/knode.h"
#include "util/klist.h"

namespace Foundation
{

class RefCounted
{
public:
    static Rtti RTTI;
    /// The record of the object's most derived class.
    virtual const Rtti* GetRtti() const;
    /// Asserts that no reference is left.
    virtual ~RefCounted();

    /// Count 0; the object joins the tail of the live list.
    RefCounted();

    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    void AddRef();
    /// Drops one reference; the last one deletes the object.
    void Release();
    int GetRefCount() const;

    /// True when the object's class is rtti or derives from it.
    bool IsA(const Rtti& rtti) const;
    /// True only when the object's own class is rtti.
    bool IsInstanceOf(const Rtti& rtti) const;

    /// Prints one line per live object, oldest first, and empties the live
    /// list. The objects themselves stay alive and may still be released.
    static void ReportLeaks();

private:
    /// The live-list link, pointing back at its object.
    struct LiveNode : public kNode
    {
        RefCounted* object = nullptr;
    };

    static kList& LiveList();

    LiveNode node;
    int refCount;
};

//------------------------------------------------------------------------------
inline void
RefCounted::AddRef()
{
    this->refCount++;
}

inline void
RefCounted::Release()
{
    k_assert(this->refCount > 0);
    if (0 == --this->refCount) {
        kDelete(this);
    }
}

inline int
RefCounted::GetRefCount() const
{
    return this->refCount;
}

inline bool
RefCounted::IsInstanceOf(const Rtti& rtti) const
{
    return this->GetRtti() == &rtti;
}

} // namespace Foundation

#endif
