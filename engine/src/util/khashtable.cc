/*
 * Owns n string-list buckets, allocated here and freed together; n must be positive.
 */
#include "util/khashtable.h"

//------------------------------------------------------------------------------
kHashTable::kHashTable(int n) :
    size(n),
    buckets(0)
{
    k_assert(n > 0);
    this->buckets = kNewArray(kStrList, n);
}

kHashTable::~kHashTable()
{
    kDeleteArray(this->buckets);
}
