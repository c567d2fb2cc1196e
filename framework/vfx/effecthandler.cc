/*
 * Turns queued play-effect messages into calls to the visual effects server's PlayVisualEffect,
 * and drops every other message it receives.
 */
#include "vfx/effecthandler.h"
#include "message/msgids.h"
#include "vfx/server.h"

TOLL_IMPLEMENT_RTTI(VFX::EffectHandler, Message::Handler)

namespace VFX
{

//------------------------------------------------------------------------------
EffectHandler::EffectHandler()
{
}

//------------------------------------------------------------------------------
EffectHandler::~EffectHandler()
{
}

//------------------------------------------------------------------------------
bool
EffectHandler::Accepts(Message::Msg* msg)
{
    // Only the play-effect id is accepted.
    return Message::PlayVisualEffect == msg->GetId();
}

//------------------------------------------------------------------------------
void
EffectHandler::HandlePendingMsgs()
{
    while (this->GetNumMsgs() > 0) {
        // The head of the queue is read and popped each time, so messages are handled in arrival
        // order; argument 0 is the effect name and argument 1 its transform.
        Message::Msg* msg = this->GetMsgAt(0);
        if (Message::PlayVisualEffect == msg->GetId()) {
            Server::Instance()->PlayVisualEffect(msg->GetString(0), msg->GetMatrix(1));
        }
        this->PopMsg();
    }
}

} // namespace VFX
