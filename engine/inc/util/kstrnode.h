#ifndef K_STRNODE_H
#define K_STRNODE_H
//------------------------------------------------------------------------------
/**
    @class kStrNode
    A list node with a name. An empty name reads as null.
*/
#include "kernel/ktypes.h"
#include "util/knode.h"
#include "util/kstring.h"

class kStrNode : public kNode
{
public:
    kStrNode();
    explicit kStrNode(const char* name);
    kStrNode(const char* name, void* ptr);

    void SetName(const char* name);
    /// The name, or null when it is empty.
    const char* GetName() const;
    /// The next node, or null when this is the last one.
    kStrNode* GetSucc() const;
    /// The previous node, or null when this is the first one.
    kStrNode* GetPred() const;

private:
    kString name;
};

//------------------------------------------------------------------------------
inline
kStrNode::kStrNode()
{
}

inline
kStrNode::kStrNode(const char* n) :
    name(n)
{
}

inline
kStrNode::kStrNode(const char* n, void* p) :
    kNode(p),
    name(n)
{
}

inline void
kStrNode::SetName(const char* n)
{
    this->name = n;
}

inline const char*
kStrNode::GetName() const
{
    return this->name.IsEmpty() ? 0 : this->name.Get();
}

inline kStrNode*
kStrNode::GetSucc() const
{
    return static_cast<kStrNode*>(kNode::GetSucc());
}

inline kStrNode*
kStrNode::GetPred() const
{
    return static_cast<kStrNode*>(kNode::GetPred());
}

#endif
