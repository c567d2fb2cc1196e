#include "foundation/refcounted.h"

#include <cstdint>

namespace Foundation
{

Rtti RefCounted::RTTI("Foundation::RefCounted", nullptr);

//------------------------------------------------------------------------------
/**
    Made on first use, so that objects created during static initialisation
    find it; it is destroyed after them and asserts that it is empty.
*/
kList&
RefCounted::LiveList()
{
    static kList liveObjects;
    return liveObjects;
}

//------------------------------------------------------------------------------
RefCounted::RefCounted() :
    refCount(0)
{
    this->node.object = this;
    LiveList().AddTail(&this->node);
}

//------------------------------------------------------------------------------
RefCounted::~RefCounted()
{
    k_assert(0 == this->refCount);
    // The leak report unlinks the objects it lists; they may die afterwards.
    if (this->node.IsLinked()) {
        this->node.Remove();
    }
}

//------------------------------------------------------------------------------
const Rtti*
RefCounted::GetRtti() const
{
    return &RefCounted::RTTI;
}

//------------------------------------------------------------------------------
bool
RefCounted::IsA(const Rtti& rtti) const
{
    for (const Rtti* r = this->GetRtti(); r; r = r->GetParent()) {
        if (r == &rtti) {
            return true;
        }
    }
    return false;
}

//------------------------------------------------------------------------------
void
RefCounted::ReportLeaks()
{
    kList& list = LiveList();
    while (kNode* n = list.RemHead()) {
        const RefCounted* obj = static_cast<LiveNode*>(n)->object;
        kPrintf("Object at address '%lx' still referenced (refcount = %d), class '%s'\n",
                (unsigned long)(uintptr_t)obj, obj->refCount, obj->GetRtti()->GetName().Get());
    }
}

} // namespace Foundation
