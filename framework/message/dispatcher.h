#ifndef TOLL_MESSAGE_DISPATCHER_H
#define TOLL_MESSAGE_DISPATCHER_H
//------------------------------------------------------------------------------
/**
    @class Message::Dispatcher
    A port that queues nothing itself: each message put into it is offered to
    its handlers in attach order and put into every handler that accepts it.
    The dispatcher holds a reference to each attached handler.
*/
#include "foundation/ptr.h"
#include "message/handler.h"
#include "message/port.h"
#include "util/karray.h"

namespace Message
{

class Dispatcher : public Port
{
public:
    TOLL_DECLARE_RTTI

    Dispatcher();
    virtual ~Dispatcher();

    /// Hands the message to every attached handler that accepts it.
    void Put(Msg* msg) override;

    /// Appends a handler that someone holds already; a handler is attached
    /// once.
    void AttachHandler(Handler* handler);
    /// Removes an attached handler, keeping the order of the others.
    void RemoveHandler(Handler* handler);
    int GetNumHandlers() const;
    Handler* GetHandlerAt(int index) const;

private:
    kArray<Ptr<Handler>> handlerPtrArray;
};

//------------------------------------------------------------------------------
inline int
Dispatcher::GetNumHandlers() const
{
    return this->handlerPtrArray.Size();
}

inline Handler*
Dispatcher::GetHandlerAt(int index) const
{
    k_assert(this->handlerPtrArray[index] != 0);
    return this->handlerPtrArray[index].get();
}

} // namespace Message

#endif
