#ifndef K_LIST_H
#define K_LIST_H
//------------------------------------------------------------------------------
/**
    @class kList
    Header of an intrusive doubly linked list of kNodes. The list holds its
    own two sentinel nodes, so a node can unlink itself and an empty list is
    one whose head sentinel points straight at its tail sentinel. Nodes are
    not owned: the list must be empty when it is destroyed.

    A list cannot be copied or moved, since its nodes point at its sentinels.
*/
#include "kernel/ktypes.h"
#include "util/knode.h"

class kList
{
public:
    kList();
    /// Asserts that the list is empty.
    ~kList();

    kList(const kList&) = delete;
    kList& operator=(const kList&) = delete;

    bool IsEmpty() const;
    /// The first node, or null when the list is empty.
    kNode* GetHead() const;
    /// The last node, or null when the list is empty.
    kNode* GetTail() const;
    void AddHead(kNode* n);
    void AddTail(kNode* n);
    /// Unlinks and returns the first node; null when the list is empty.
    kNode* RemHead();

private:
    kNode headNode;
    kNode tailNode;
};

//------------------------------------------------------------------------------
inline
kList::kList()
{
    this->headNode.succ = &this->tailNode;
    this->tailNode.pred = &this->headNode;
}

inline
kList::~kList()
{
    const kNode* head = this->headNode.succ;
    k_assert(0 == head->succ);
    // The sentinels are never unlinked, so release them for their destructors.
    this->headNode.succ = 0;
    this->tailNode.pred = 0;
}

//------------------------------------------------------------------------------
inline bool
kList::IsEmpty() const
{
    return this->headNode.succ == &this->tailNode;
}

inline kNode*
kList::GetHead() const
{
    return this->IsEmpty() ? 0 : this->headNode.succ;
}

inline kNode*
kList::GetTail() const
{
    return this->IsEmpty() ? 0 : this->tailNode.pred;
}

//------------------------------------------------------------------------------
inline void
kList::AddHead(kNode* n)
{
    n->InsertAfter(&this->headNode);
}

inline void
kList::AddTail(kNode* n)
{
    n->InsertBefore(&this->tailNode);
}

inline kNode*
kList::RemHead()
{
    kNode* n = this->GetHead();
    if (n) {
        n->Remove();
    }
    return n;
}

#endif
