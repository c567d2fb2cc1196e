/*
 * Keeps a fixed block of messages for one id and moves them between a free list and an allocated
 * list through each message's embedded node. Init builds the prototype arguments from the
 * signature once and prepares every message with them. Alloc moves the free head onto the
 * allocated list. Free, called by Msg::Release at count 0, puts a message back at the free head.
 * The destructor treats any message still allocated as fatal.
 */
#include "message/msgpool.h"
#include "message/msg.h"

#include <cstring>

namespace Message
{

namespace
{

//------------------------------------------------------------------------------
/**
    The argument of one signature letter with its initial value.
*/
kArg ProtoArg(char letter)
{
    kArg arg;
    switch (letter) {
        case 'b': arg.SetB(false); break;
        case 'f': arg.SetF(0.0f); break;
        case 'i': arg.SetI(0); break;
        case 'm': {
            const matrix44 identity;
            arg.SetM44(&identity.m[0][0]);
            break;
        }
        case 'o': arg.SetO(0); break;
        case 's': arg.SetS(0); break;
        default:
            // Any letter outside b, f, i, m, o and s is fatal; the signature "fx", for example,
            // stops at 'x'.
            kError("MsgFactory::Init(): Illegal arg type '%c'", letter);
    }
    return arg;
}

} // namespace

//------------------------------------------------------------------------------
MsgPool::MsgPool() :
    id(-1),
    poolSize(0),
    msgPool(0)
{
}

//------------------------------------------------------------------------------
MsgPool::~MsgPool()
{
    int numAllocated = 0;
    // The allocated messages are counted by walking the list, since only a count above 0 matters
    // here.
    for (kNode* n = this->allocList.GetHead(); n; n = n->GetSucc()) {
        numAllocated++;
    }
    if (numAllocated > 0) {
        kError("MsgPool: Msgs (%d) not released!\n(did you forget to call Release() on the Msg\n"
               "after it has been sent?)", numAllocated);
    }
    // Every message sits on the free list; unlink them before the block goes.
    while (this->freeList.RemHead()) {
    }
    kDeleteArray(this->msgPool);
    this->msgPool = 0;
}

//------------------------------------------------------------------------------
void
MsgPool::SetId(int msgId)
{
    this->id = msgId;
}

//------------------------------------------------------------------------------
void
MsgPool::Init(int msgId, const char* args, int poolSize)
{
    k_assert(args);
    k_assert(poolSize > 0);
    k_assert(0 == this->msgPool);

    // Sized exactly, so that each message's copy holds only its own slots.
    const int numArgs = int(strlen(args));
    kArray<kArg> protoArgs(numArgs, 0);
    for (const char* c = args; *c; c++) {
        protoArgs.Append(ProtoArg(*c));
    }

    this->id = msgId;
    this->poolSize = poolSize;
    this->msgPool = kNewArray(Msg, poolSize);
    for (int i = 0; i < poolSize; i++) {
        Msg* msg = &this->msgPool[i];
        msg->Prepare(this, msgId, protoArgs);
        this->freeList.AddTail(&msg->node);
    }
}

//------------------------------------------------------------------------------
Msg*
MsgPool::Alloc()
{
    // The free head is the most recently freed message. A pool of 128 fails on the 129th Alloc if
    // no message has been freed.
    kNode* n = this->freeList.RemHead();
    if (!n) {
        kError("MsgPool: pool exhausted, msg type '%d'", this->id);
    }
    this->allocList.AddHead(n);
    // Each node is constructed with its message as payload, so GetPtr yields the Msg back.
    return static_cast<Msg*>(n->GetPtr());
}

//------------------------------------------------------------------------------
void
MsgPool::Free(Msg* msg)
{
    k_assert(0 == msg->refCount);
    // A node sits in one list at a time, so it leaves the allocated list before joining the free
    // list.
    msg->node.Remove();
    this->freeList.AddHead(&msg->node);
}

} // namespace Message
