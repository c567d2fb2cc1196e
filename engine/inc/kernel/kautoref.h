#ifndef K_AUTOREF_H
#define K_AUTOREF_H
//------------------------------------------------------------------------------
/**
    @class kAutoRef
    A kRef that also keeps a path and finds its target there on first use,
    and again after the target died (so a replaced server is found anew).
    Using a kAutoRef whose path leads nowhere is a fatal error.
*/
#include "kernel/kref.h"
#include "util/kstring.h"

template<class TYPE>
class kAutoRef : public kRef<TYPE>
{
public:
    kAutoRef();
    /// Keeps a copy of the path; nothing is looked up yet.
    explicit kAutoRef(const char* path);
    kAutoRef(const kAutoRef<TYPE>& rhs);
    kAutoRef<TYPE>& operator=(const kAutoRef<TYPE>& rhs);
    /// SetPath.
    kAutoRef<TYPE>& operator=(const char* path);

    /// Clears the target and keeps a copy of the new path (null clears it).
    void SetPath(const char* path);
    /// The path, or null when none is set.
    const char* GetPath() const;
    /// Points at o directly; the path stays.
    void Set(TYPE* o);
    /// The target, looked up by path when there is none; null when the path
    /// leads nowhere.
    TYPE* Resolve();
    /// The resolved target; fatal when there is none.
    TYPE* Get();
    TYPE* operator->();

private:
    kString path;
};

//------------------------------------------------------------------------------
template<class TYPE>
kAutoRef<TYPE>::kAutoRef()
{
}

template<class TYPE>
kAutoRef<TYPE>::kAutoRef(const char* p) :
    path(p)
{
}

template<class TYPE>
kAutoRef<TYPE>::kAutoRef(const kAutoRef<TYPE>& rhs) :
    kRef<TYPE>(rhs),
    path(rhs.path)
{
}

template<class TYPE>
kAutoRef<TYPE>& kAutoRef<TYPE>::operator=(const kAutoRef<TYPE>& rhs)
{
    if (this != &rhs) {
        kRef<TYPE>::operator=(rhs);
        this->path = rhs.path;
    }
    return *this;
}

template<class TYPE>
kAutoRef<TYPE>& kAutoRef<TYPE>::operator=(const char* p)
{
    this->SetPath(p);
    return *this;
}

template<class TYPE>
void kAutoRef<TYPE>::SetPath(const char* p)
{
    this->Invalidate();
    this->path.Set(p);
}

template<class TYPE>
const char* kAutoRef<TYPE>::GetPath() const
{
    return this->path.IsEmpty() ? nullptr : this->path.Get();
}

template<class TYPE>
void kAutoRef<TYPE>::Set(TYPE* o)
{
    this->SetTarget(o);
}

template<class TYPE>
TYPE* kAutoRef<TYPE>::Resolve()
{
    if (!this->targetObject && !this->path.IsEmpty()) {
        kRoot* o = kRefBase::LookupPath(this->path.Get());
        if (o) {
            this->SetTarget(o);
        }
    }
    return static_cast<TYPE*>(this->targetObject);
}

template<class TYPE>
TYPE* kAutoRef<TYPE>::Get()
{
    TYPE* o = this->Resolve();
    if (!o) {
        kRefBase::NoTarget(this->GetPath());
    }
    return o;
}

template<class TYPE>
TYPE* kAutoRef<TYPE>::operator->()
{
    return this->Get();
}

#endif
