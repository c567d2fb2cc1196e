/*
 * Default behaviour for handlers: a subclass overrides Accepts to receive messages and
 * HandlePendingMsgs to act on them.
 */
#include "message/handler.h"

TOLL_IMPLEMENT_RTTI(Message::Handler, Message::Port)

namespace Message
{

//------------------------------------------------------------------------------
Handler::Handler()
{
}

//------------------------------------------------------------------------------
Handler::~Handler()
{
}

//------------------------------------------------------------------------------
bool
Handler::Accepts(Msg* /*msg*/)
{
    // Without an override, a dispatcher delivers nothing to this handler.
    return false;
}

//------------------------------------------------------------------------------
void
Handler::HandlePendingMsgs()
{
}

} // namespace Message
