#ifndef K_HASHLIST_H
#define K_HASHLIST_H
//------------------------------------------------------------------------------
/**
    @class kHashList
    An ordered list of named kHashNodes with a hash table over their names,
    so that a name is found without walking the list. Among nodes with equal
    names the one added last is found. Nodes are not owned; the list must be
    empty when it is destroyed.
*/
#include "kernel/ktypes.h"
#include "util/khashnode.h"
#include "util/khashtable.h"
#include "util/klist.h"

class kHashList
{
public:
    /// An empty list whose table has bucketCount buckets.
    explicit kHashList(int bucketCount = 16);

    kHashList(const kHashList&) = delete;
    kHashList& operator=(const kHashList&) = delete;

    bool IsEmpty() const;
    /// The first node, or null when the list is empty.
    kHashNode* GetHead() const;
    /// The last node, or null when the list is empty.
    kHashNode* GetTail() const;
    /// Enters a node into the table and appends it to the list.
    void AddTail(kHashNode* n);
    /// Takes the first node out of list and table; null when empty.
    kHashNode* RemHead();
    /// The node of that name, or null.
    kHashNode* Find(const char* name) const;

private:
    // Declared first, destroyed last: the list's own emptiness check runs
    // before the buckets' checks.
    kHashTable hashTable;
    kList list;
};

//------------------------------------------------------------------------------
inline
kHashList::kHashList(int bucketCount) :
    hashTable(bucketCount)
{
}

inline bool
kHashList::IsEmpty() const
{
    return this->list.IsEmpty();
}

inline kHashNode*
kHashList::GetHead() const
{
    return static_cast<kHashNode*>(this->list.GetHead());
}

inline kHashNode*
kHashList::GetTail() const
{
    return static_cast<kHashNode*>(this->list.GetTail());
}

inline void
kHashList::AddTail(kHashNode* n)
{
    k_assert(n);
    this->hashTable.Add(&n->strNode);
    n->hashTable = &this->hashTable;
    this->list.AddTail(n);
}

inline kHashNode*
kHashList::RemHead()
{
    kHashNode* n = this->GetHead();
    if (n) {
        n->Remove();
    }
    return n;
}

inline kHashNode*
kHashList::Find(const char* name) const
{
    kStrNode* sn = this->hashTable.Find(name);
    return sn ? static_cast<kHashNode*>(sn->GetPtr()) : 0;
}

#endif
