/*
 * Narrows broadcasts to play-sound messages and turns each queued one into a sound effect of the
 * audio server, which drains the queue from EndScene inside the engine's audio frame.
 */
#include "audio/soundfxhandler.h"
#include "audio/server.h"
#include "message/msgids.h"

TOLL_IMPLEMENT_RTTI(Audio::SoundFxHandler, Message::Handler)

namespace Audio
{

//------------------------------------------------------------------------------
SoundFxHandler::SoundFxHandler()
{
}

//------------------------------------------------------------------------------
SoundFxHandler::~SoundFxHandler()
{
}

//------------------------------------------------------------------------------
bool
SoundFxHandler::Accepts(Message::Msg* msg)
{
    return Message::PlaySound == msg->GetId();
}

//------------------------------------------------------------------------------
void
SoundFxHandler::HandlePendingMsgs()
{
    // The front message is always popped, so messages play in queue order and any other id is
    // dropped without effect.
    while (this->GetNumMsgs() > 0) {
        Message::Msg* msg = this->GetMsgAt(0);
        if (Message::PlaySound == msg->GetId()) {
            const vector3 position(msg->GetFloat(1), msg->GetFloat(2), msg->GetFloat(3));
            const vector3 velocity(msg->GetFloat(4), msg->GetFloat(5), msg->GetFloat(6));
            const char* name = msg->GetString(0);
            // String 0 is the wave name, floats 1 to 3 the position, 4 to 6 the velocity and 7 the
            // volume; a null name is passed on as an empty string.
            Server::Instance()->PlaySoundEffect(name ? name : "", position, velocity, msg->GetFloat(7));
        }
        this->PopMsg();
    }
}

} // namespace Audio
