#ifndef TOLL_VFX_EFFECTHANDLER_H
#define TOLL_VFX_EFFECTHANDLER_H
//------------------------------------------------------------------------------
/**
    @class VFX::EffectHandler
    The visual effects server's message port: it plays the effect of every
    queued play-effect message (id 176: effect name, transform) and drains
    every other message with it, as the server registers it for all
    broadcasts.
*/
#include "message/handler.h"

namespace VFX
{

class EffectHandler : public Message::Handler
{
public:
    TOLL_DECLARE_RTTI

    EffectHandler();
    virtual ~EffectHandler();

    /// True exactly for the play-effect message.
    bool Accepts(Message::Msg* msg) override;
    /// Plays the queued play-effect messages in order and pops every message.
    void HandlePendingMsgs() override;
};

} // namespace VFX

#endif
