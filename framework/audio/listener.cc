/*
 * Wraps a kListener3 whose setters change only the local copy; the engine audio server learns of
 * changes only when Update passes the whole listener to it.
 */
#include "audio/listener.h"
#include "audio3/kaudioserver3.h"

TOLL_IMPLEMENT_RTTI(Audio::Listener, Foundation::RefCounted)

namespace Audio
{

//------------------------------------------------------------------------------
Listener::Listener()
{
}

//------------------------------------------------------------------------------
Listener::~Listener()
{
}

//------------------------------------------------------------------------------
void
Listener::Update()
{
    kAudioServer3::Instance()->UpdateListener(this->listener);
}

} // namespace Audio
