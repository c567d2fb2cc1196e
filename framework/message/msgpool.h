#ifndef TOLL_MESSAGE_MSGPOOL_H
#define TOLL_MESSAGE_MSGPOOL_H
//------------------------------------------------------------------------------
/**
    @class Message::MsgPool
    The prepared messages of one id, allocated once in one block. A message
    is either on the free list or on the allocated list; the most recently
    freed message is the next one handed out. Running out of messages is a
    fatal error naming the id, and so is a pool that dies while messages of
    it are still held.
*/
#include "util/klist.h"

namespace Message
{

class Msg;

class MsgPool
{
public:
    /// An empty pool of id -1; it hands out nothing until Init.
    MsgPool();
    /// Fatal when messages are still allocated.
    ~MsgPool();

    MsgPool(const MsgPool&) = delete;
    MsgPool& operator=(const MsgPool&) = delete;

    /// The id named by the exhaustion error of a pool that was never set up.
    void SetId(int msgId);
    /// Prepares poolSize messages with the arguments of the signature
    /// letters; a pool is set up only once.
    void Init(int msgId, const char* args, int poolSize);
    /// Takes the first free message; fatal when none is left.
    Msg* Alloc();
    /// Puts a message whose count is 0 back at the front of the free list.
    void Free(Msg* msg);

    int GetId() const;
    /// Number of prepared messages (0 before Init).
    int GetPoolSize() const;

private:
    int id;
    int poolSize;
    Msg* msgPool;
    kList freeList;
    kList allocList;
};

//------------------------------------------------------------------------------
inline int
MsgPool::GetId() const
{
    return this->id;
}

inline int
MsgPool::GetPoolSize() const
{
    return this->poolSize;
}

} // namespace Message

#endif
