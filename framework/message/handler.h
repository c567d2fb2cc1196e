#ifndef TOLL_MESSAGE_HANDLER_H
#define TOLL_MESSAGE_HANDLER_H
//------------------------------------------------------------------------------
/**
    @class Message::Handler
    A port that says which messages it wants. A dispatcher or the message
    server puts only accepted messages into it; its owner calls
    HandlePendingMsgs when it is ready, which works through the queue from the
    oldest message on and pops every message it looked at.
*/
#include "message/port.h"

namespace Message
{

class Handler : public Port
{
public:
    TOLL_DECLARE_RTTI

    Handler();
    virtual ~Handler();

    /// True when the handler wants the message; the base wants none.
    virtual bool Accepts(Msg* msg);
    /// Acts on the queued messages and pops them; the base does nothing.
    virtual void HandlePendingMsgs();
};

} // namespace Message

#endif
