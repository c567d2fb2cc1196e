#ifndef K_STACK_H
#define K_STACK_H
//------------------------------------------------------------------------------
/**
    @class kStack
    A stack of pointer values kept in a kList; the list's head is the top.
    The stack owns its nodes, not the values they point to.
*/
#include "kernel/ktypes.h"
#include "util/klist.h"
#include "util/knode.h"

template<class TYPE>
class kStack
{
public:
    kStack();
    /// Frees the nodes that are still on the stack.
    ~kStack();

    kStack(const kStack&) = delete;
    kStack& operator=(const kStack&) = delete;

    /// Puts a value on top.
    void Push(TYPE value);
    /// Takes the top value off; null when the stack is empty.
    TYPE Pop();
    /// The top value (asserts a non-empty stack).
    TYPE Top() const;
    bool IsEmpty() const;

private:
    static void* ToPtr(TYPE value);

    kList list;
};

//------------------------------------------------------------------------------
template<class TYPE>
kStack<TYPE>::kStack()
{
}

template<class TYPE>
kStack<TYPE>::~kStack()
{
    kNode* n;
    while ((n = this->list.RemHead())) {
        kDelete(n);
    }
}

//------------------------------------------------------------------------------
template<class TYPE>
void*
kStack<TYPE>::ToPtr(TYPE value)
{
    return const_cast<void*>(static_cast<const void*>(value));
}

//------------------------------------------------------------------------------
template<class TYPE>
void
kStack<TYPE>::Push(TYPE value)
{
    kNode* n = kNew(kNode)(ToPtr(value));
    this->list.AddHead(n);
}

template<class TYPE>
TYPE
kStack<TYPE>::Pop()
{
    kNode* n = this->list.RemHead();
    if (!n) {
        return 0;
    }
    TYPE value = static_cast<TYPE>(n->GetPtr());
    kDelete(n);
    return value;
}

template<class TYPE>
TYPE
kStack<TYPE>::Top() const
{
    kNode* sn = this->list.GetHead();
    k_assert(sn);
    return static_cast<TYPE>(sn->GetPtr());
}

template<class TYPE>
bool
kStack<TYPE>::IsEmpty() const
{
    return this->list.IsEmpty();
}

#endif
