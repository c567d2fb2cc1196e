#ifndef K_STRLIST_H
#define K_STRLIST_H
//------------------------------------------------------------------------------
/**
    @class kStrList
    A kList of named nodes (kStrNode), searched linearly by name. Every node
    a search passes must have a name.
*/
#include "kernel/ktypes.h"
#include "util/klist.h"
#include "util/kstrnode.h"

#include <cstring>

class kStrList : public kList
{
public:
    kStrNode* GetHead() const;
    kStrNode* GetTail() const;
    kStrNode* RemHead();
    /// The first node from the head whose name equals name, or null.
    kStrNode* Find(const char* name) const;
};

//------------------------------------------------------------------------------
inline kStrNode*
kStrList::GetHead() const
{
    return static_cast<kStrNode*>(kList::GetHead());
}

inline kStrNode*
kStrList::GetTail() const
{
    return static_cast<kStrNode*>(kList::GetTail());
}

inline kStrNode*
kStrList::RemHead()
{
    return static_cast<kStrNode*>(kList::RemHead());
}

inline kStrNode*
kStrList::Find(const char* name) const
{
    k_assert(name);
    for (kStrNode* n = this->GetHead(); n; n = n->GetSucc()) {
        const char* nodeName = n->GetName();
        k_assert(nodeName);
        if (0 == strcmp(name, nodeName)) {
            return n;
        }
    }
    return 0;
}

#endif
