#ifndef K_HASHNODE_H
#define K_HASHNODE_H
//------------------------------------------------------------------------------
/**
    @class kHashNode
    A named node of a kHashList. It is linked twice: as itself in the list,
    and through an embedded named node in a bucket of the list's hash table.
    The embedded node's user pointer leads back to the kHashNode. Renaming a
    node that is in a table moves it to the bucket of its new name.
*/
#include "kernel/ktypes.h"
#include "util/khashtable.h"
#include "util/knode.h"
#include "util/kstrnode.h"

class kHashNode : public kNode
{
public:
    kHashNode();
    /// A named node in no table.
    explicit kHashNode(const char* name);

    void SetName(const char* name);
    /// The name, or null when it is empty.
    const char* GetName() const;
    /// Takes the node out of its bucket and out of its list.
    void Remove();
    /// The next node, or null when this is the last one.
    kHashNode* GetSucc() const;
    /// The previous node, or null when this is the first one.
    kHashNode* GetPred() const;

private:
    friend class kHashList;

    kStrNode strNode;
    kHashTable* hashTable;
};

//------------------------------------------------------------------------------
inline
kHashNode::kHashNode() :
    strNode(0, this),
    hashTable(0)
{
}

inline
kHashNode::kHashNode(const char* name) :
    strNode(name, this),
    hashTable(0)
{
}

//------------------------------------------------------------------------------
inline void
kHashNode::SetName(const char* name)
{
    if (this->strNode.IsLinked()) {
        kHashTable* table = this->hashTable;
        k_assert(table);
        this->strNode.Remove();
        this->strNode.SetName(name);
        table->Add(&this->strNode);
    } else {
        this->strNode.SetName(name);
    }
}

inline const char*
kHashNode::GetName() const
{
    return this->strNode.GetName();
}

inline void
kHashNode::Remove()
{
    if (this->strNode.IsLinked()) {
        this->strNode.Remove();
    }
    kNode::Remove();
    this->hashTable = 0;
}

inline kHashNode*
kHashNode::GetSucc() const
{
    return static_cast<kHashNode*>(kNode::GetSucc());
}

inline kHashNode*
kHashNode::GetPred() const
{
    return static_cast<kHashNode*>(kNode::GetPred());
}

#endif
