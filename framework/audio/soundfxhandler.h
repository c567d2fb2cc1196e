#ifndef TOLL_AUDIO_SOUNDFXHANDLER_H
#define TOLL_AUDIO_SOUNDFXHANDLER_H
//------------------------------------------------------------------------------
/**
    @class Audio::SoundFxHandler
    The audio server's message port: it plays the sound effect of every
    queued play-sound message (id 96: name, position, velocity, volume) and
    drains every other message with it, as the server registers it for all
    broadcasts.
*/
#include "message/handler.h"

namespace Audio
{

class SoundFxHandler : public Message::Handler
{
public:
    TOLL_DECLARE_RTTI

    SoundFxHandler();
    virtual ~SoundFxHandler();

    /// True exactly for the play-sound message.
    bool Accepts(Message::Msg* msg) override;
    /// Plays the queued play-sound messages in order and pops every message.
    void HandlePendingMsgs() override;
};

} // namespace Audio

#endif
