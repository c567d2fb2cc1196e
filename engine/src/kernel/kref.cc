/*
 * kRefBase is a list node that links itself into its target kRoot's refList. This lets the target
 * find and null every reference to it when it dies. SetTarget first unlinks from any previous
 * target, so a reference sits in at most one list. Copying and assigning retarget to the same
 * object, and destruction unlinks.
 */
#include "kernel/kref.h"
#include "kernel/kkernelserver.h"
#include "kernel/kroot.h"

kRefBase::kRefBase() :
    targetObject(nullptr)
{
}

kRefBase::kRefBase(kRoot* o) :
    targetObject(nullptr)
{
    k_assert(o);
    this->SetTarget(o);
}

kRefBase::kRefBase(const kRefBase& rhs) :
    kNode(),
    targetObject(nullptr)
{
    this->SetTarget(rhs.targetObject);
}

kRefBase::~kRefBase()
{
    this->Invalidate();
}

kRefBase& kRefBase::operator=(const kRefBase& rhs)
{
    // Without this guard, SetTarget's Invalidate would null rhs.targetObject before reading it,
    // and the reference would be lost.
    if (this != &rhs) {
        this->SetTarget(rhs.targetObject);
    }
    return *this;
}

void kRefBase::Invalidate()
{
    // A reference with no target is not in any list, so Remove is only called when linked.
    if (this->IsLinked()) {
        this->Remove();
    }
    this->targetObject = nullptr;
}

void kRefBase::SetTarget(kRoot* o)
{
    this->Invalidate();
    if (o) {
        this->targetObject = o;
        o->refList.AddTail(this);
    }
}

kRoot* kRefBase::LookupPath(const char* path)
{
    return kKernelServer::Instance()->Lookup(path);
}

void kRefBase::NoTarget(const char* path)
{
    // kError aborts the process, so a missing target is fatal.
    kError("kAutoRef: no target object '%s'!\n", path ? path : "NOT INTIIALIZED");
}
