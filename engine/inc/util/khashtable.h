#ifndef K_HASHTABLE_H
#define K_HASHTABLE_H
//------------------------------------------------------------------------------
/**
    @class kHashTable
    A fixed number of kStrList buckets over named nodes, hashed with the
    engine's string hash (kHashMap::Hash). A node is added at the head of its
    bucket, so among equal names the one added last is found. Nodes unlink
    themselves; the buckets must be empty when the table goes away.
*/
#include "kernel/ktypes.h"
#include "util/khashmap.h"
#include "util/kstrlist.h"
#include "util/kstrnode.h"

class kHashTable
{
public:
    /// size empty buckets.
    explicit kHashTable(int size);
    ~kHashTable();

    kHashTable(const kHashTable&) = delete;
    kHashTable& operator=(const kHashTable&) = delete;

    /// Puts a named node at the head of its bucket.
    void Add(kStrNode* n);
    /// The node of that name, searched in its bucket only; null when none.
    kStrNode* Find(const char* name) const;

private:
    kStrList& BucketOf(const char* name) const;

    int size;
    kStrList* buckets;
};

//------------------------------------------------------------------------------
inline kStrList&
kHashTable::BucketOf(const char* name) const
{
    return this->buckets[kHashMap::Hash(name) % uint(this->size)];
}

inline void
kHashTable::Add(kStrNode* n)
{
    k_assert(n && n->GetName());
    this->BucketOf(n->GetName()).AddHead(n);
}

inline kStrNode*
kHashTable::Find(const char* name) const
{
    k_assert(name);
    return this->BucketOf(name).Find(name);
}

#endif
