#ifndef TOLL_MESSAGE_PORT_H
#define TOLL_MESSAGE_PORT_H
//------------------------------------------------------------------------------
/**
    @class Message::Port
    A queue of messages, oldest first, waiting for the port's owner. Every
    queued message holds one reference for the port; popping a message
    releases it, and destroying the port discards what is left.

    Popping only moves a read index; the array is emptied when the queue
    runs dry and compacted when the popped slots make up most of it, so a
    pop costs the same however long the queue is.
*/
#include "foundation/refcounted.h"
#include "message/msg.h"
#include "util/karray.h"

namespace Message
{

class Port : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    Port();
    /// Discards the queued messages.
    virtual ~Port();

    /// Queues the message, adding the port's reference.
    virtual void Put(Msg* msg);

    /// Removes the oldest message and releases the port's reference.
    void PopMsg();
    /// Pops until the queue is empty.
    void DiscardMsgs();
    /// Number of queued messages.
    int GetNumMsgs() const;
    /// The queued message at index, 0 being the oldest.
    Msg* GetMsgAt(int index) const;

private:
    kArray<Msg*> msgArray;
    /// Index of the oldest queued message in msgArray.
    int headIndex;
};

//------------------------------------------------------------------------------
inline int
Port::GetNumMsgs() const
{
    return this->msgArray.Size() - this->headIndex;
}

inline Msg*
Port::GetMsgAt(int index) const
{
    k_assert((index >= 0) && (index < this->GetNumMsgs()));
    return this->msgArray[this->headIndex + index];
}

} // namespace Message

#endif
