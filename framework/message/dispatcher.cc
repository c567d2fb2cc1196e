/*
 * Fans each message out to handlers held by Ptr, in attach order. One message may end up in
 * several handlers' queues, or in none.
 */
#include "message/dispatcher.h"

TOLL_IMPLEMENT_RTTI(Message::Dispatcher, Message::Port)

namespace Message
{

//------------------------------------------------------------------------------
Dispatcher::Dispatcher() :
    handlerPtrArray(8, 8)
{
}

//------------------------------------------------------------------------------
Dispatcher::~Dispatcher()
{
}

//------------------------------------------------------------------------------
void
Dispatcher::Put(Msg* msg)
{
    k_assert(msg);
    const int num = this->handlerPtrArray.Size();
    for (int index = 0; index < num; index++) {
        Handler* handler = this->GetHandlerAt(index);
        // Each handler decides for itself. The base Handler accepts nothing, so a plain Handler
        // attached here never receives a message.
        if (handler->Accepts(msg)) {
            handler->Put(msg);
        }
    }
}

//------------------------------------------------------------------------------
void
Dispatcher::AttachHandler(Handler* handler)
{
    k_assert(handler);
    k_assert(handler->GetRefCount() > 0);
    // Find returns null when the handler is absent, so this assertion rejects attaching the same
    // handler twice.
    k_assert(0 == this->handlerPtrArray.Find(handler));
    this->handlerPtrArray.Append(handler);
}

//------------------------------------------------------------------------------
void
Dispatcher::RemoveHandler(Handler* handler)
{
    k_assert(handler);
    k_assert(handler->GetRefCount() > 0);
    Ptr<Handler>* iter = this->handlerPtrArray.Find(handler);
    k_assert(iter);
    this->handlerPtrArray.Erase(iter);
}

} // namespace Message
