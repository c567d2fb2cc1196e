/*
 * Reference counting in which Release decrements and returns the new count, deleting the object
 * only when called at count zero.
 */
#include "kernel/krefcounted.h"

kRefCounted::~kRefCounted()
{
    k_assert(0 == this->refCount);
}

int kRefCounted::Release()
{
    k_assert(this->refCount >= 0);
    if (0 == this->refCount) {
        kDelete(this);
        return 0;
    }
    this->refCount--;
    return this->refCount;
}
