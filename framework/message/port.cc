/*
 * Put appends a message pointer and adds a reference to it. PopMsg takes the slot at headIndex,
 * nulls it, advances the index and shrinks the array when needed, and only then releases the
 * message. DiscardMsgs repeats PopMsg until GetNumMsgs is zero, and the destructor calls it.
 */
#include "message/port.h"

TOLL_IMPLEMENT_RTTI(Message::Port, Foundation::RefCounted)

namespace Message
{

namespace
{
/// Popped slots tolerated before a partly drained queue is compacted.
const int MinCompact = 16;
}

//------------------------------------------------------------------------------
Port::Port() :
    msgArray(0, 16),
    headIndex(0)
{
}

//------------------------------------------------------------------------------
Port::~Port()
{
    this->DiscardMsgs();
}

//------------------------------------------------------------------------------
void
Port::Put(Msg* msg)
{
    k_assert(msg);
    msg->AddRef();
    this->msgArray.Append(msg);
}

//------------------------------------------------------------------------------
void
Port::PopMsg()
{
    Msg* msg = this->msgArray[this->headIndex];
    this->msgArray[this->headIndex] = 0;
    this->headIndex++;
    const int size = this->msgArray.Size();
    if (this->headIndex == size) {
        this->msgArray.Clear();
        this->headIndex = 0;
    } else if ((this->headIndex >= MinCompact) && (2 * this->headIndex >= size)) {
        this->msgArray.Move(this->headIndex, 0);
        this->headIndex = 0;
    }
    msg->Release();
}

//------------------------------------------------------------------------------
void
Port::DiscardMsgs()
{
    while (this->GetNumMsgs() > 0) {
        this->PopMsg();
    }
}

} // namespace Message
