/*
 * Sets up a pooled message and gives access to its matrix and string arguments. Each message is
 * bound to its pool once, by Prepare, and is then reused.
 */
#include "message/msg.h"

#include <cstring>

namespace Message
{

//------------------------------------------------------------------------------
Msg::Msg() :
    node(this),
    refCount(0),
    msgPool(0),
    id(-1)
{
}

//------------------------------------------------------------------------------
Msg::~Msg()
{
}

//------------------------------------------------------------------------------
void
Msg::Prepare(MsgPool* pool, int msgId, const kArray<kArg>& protoArgs)
{
    // MsgPool::Init calls Prepare once per message, before the message is ever handed out, so it
    // must be unbound and unreferenced.
    k_assert(0 == this->msgPool);
    k_assert(0 == this->refCount);
    k_assert(pool);
    this->msgPool = pool;
    this->id = msgId;
    this->args = protoArgs;
}

//------------------------------------------------------------------------------
void
Msg::SetMatrix(int index, const matrix44& val)
{
    // The 4x4 array is passed as a pointer to its first float, with its 16 values laid out
    // contiguously.
    this->args[index].SetM44(&val.m[0][0]);
}

//------------------------------------------------------------------------------
matrix44
Msg::GetMatrix(int index) const
{
    matrix44 result;
    // Exactly sizeof(result.m) bytes are copied from the stored slot, so every element of the
    // default-constructed result is overwritten.
    memcpy(&result.m[0][0], this->args[index].GetM44(), sizeof(result.m));
    return result;
}

//------------------------------------------------------------------------------
void
Msg::SetString(int index, const char* val)
{
    this->args[index].SetS(val);
}

//------------------------------------------------------------------------------
const char*
Msg::GetString(int index) const
{
    return this->args[index].GetS();
}

} // namespace Message
