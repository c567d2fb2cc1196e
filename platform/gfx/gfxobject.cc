/*
 * Counts each object's references and deletes the object when Release drops the count to zero.
 */
#include "platform/gfx/gfxobject.h"

namespace gfx
{

RefObject::~RefObject() = default;

uint32_t RefObject::AddRef()
{
    return ++this->refCount;
}

uint32_t RefObject::Release()
{
    uint32_t count = --this->refCount;
    if (count == 0) {
        delete this;
    }
    return count;
}

} // namespace gfx
