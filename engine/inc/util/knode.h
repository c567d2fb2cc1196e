#ifndef K_NODE_H
#define K_NODE_H
//------------------------------------------------------------------------------
/**
    @class kNode
    A link of an intrusive doubly linked list (kList). A node is linked while
    its successor is set; it can unlink itself without knowing its list. The
    list's two sentinels end the chain: the head sentinel has no
    predecessor, the tail sentinel no successor. Nodes must be unlinked
    before they are destroyed.
*/
#include "kernel/ktypes.h"

class kNode
{
public:
    kNode();
    /// An unlinked node carrying a user pointer.
    explicit kNode(void* ptr);
    /// Asserts that the node is unlinked.
    ~kNode();

    kNode(const kNode&) = delete;
    kNode& operator=(const kNode&) = delete;

    /// The next node, or null when this is the last one.
    kNode* GetSucc() const;
    /// The previous node, or null when this is the first one.
    kNode* GetPred() const;
    /// Links this node in front of succ.
    void InsertBefore(kNode* succ);
    /// Links this node behind pred.
    void InsertAfter(kNode* pred);
    /// Unlinks this node from its list.
    void Remove();
    bool IsLinked() const;

    void* GetPtr() const;
    void SetPtr(void* p);

private:
    friend class kList;

    kNode* succ;
    kNode* pred;
    void* ptr;
};

//------------------------------------------------------------------------------
inline
kNode::kNode() :
    succ(0),
    pred(0),
    ptr(0)
{
}

inline
kNode::kNode(void* p) :
    succ(0),
    pred(0),
    ptr(p)
{
}

inline
kNode::~kNode()
{
    k_assert(!this->succ);
}

//------------------------------------------------------------------------------
inline kNode*
kNode::GetSucc() const
{
    k_assert(this->succ);
    return this->succ->succ ? this->succ : 0;
}

inline kNode*
kNode::GetPred() const
{
    k_assert(this->pred);
    return this->pred->pred ? this->pred : 0;
}

//------------------------------------------------------------------------------
inline void
kNode::InsertBefore(kNode* succ)
{
    k_assert(succ->pred);
    k_assert(!this->succ);
    kNode* pred = succ->pred;
    this->pred = pred;
    this->succ = succ;
    pred->succ = this;
    succ->pred = this;
}

inline void
kNode::InsertAfter(kNode* pred)
{
    k_assert(pred->succ);
    k_assert(!this->succ);
    kNode* succ = pred->succ;
    this->pred = pred;
    this->succ = succ;
    pred->succ = this;
    succ->pred = this;
}

inline void
kNode::Remove()
{
    k_assert(this->succ);
    this->succ->pred = this->pred;
    this->pred->succ = this->succ;
    this->succ = 0;
    this->pred = 0;
}

//------------------------------------------------------------------------------
inline bool
kNode::IsLinked() const
{
    return 0 != this->succ;
}

inline void*
kNode::GetPtr() const
{
    return this->ptr;
}

inline void
kNode::SetPtr(void* p)
{
    this->ptr = p;
}

#endif
