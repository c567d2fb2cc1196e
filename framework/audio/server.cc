#include "audio/server.h"
#include "audio3/kaudioserver3.h"
#include "foundation/server.h"
#include "kernel/kfileserver2.h"

TOLL_IMPLEMENT_RTTI(Audio::Server, Foundation::RefCounted)

namespace Audio
{

Server* Server::Singleton = 0;

//------------------------------------------------------------------------------
Server::Server() :
    isOpen(false)
{
    k_assert(0 == Singleton);
    Singleton = this;
}

//------------------------------------------------------------------------------
Server::~Server()
{
    k_assert(!this->isOpen);
    k_assert(this->waveBank == 0);
    k_assert(0 != Singleton);
    Singleton = 0;
}

//------------------------------------------------------------------------------
bool
Server::Open()
{
    k_assert(!this->isOpen);
    kFileServer2* fileServer = kFileServer2::Instance();
    fileServer->SetAssign("audio", fileServer->ManglePath("proj:export/audio"));
    if (!Foundation::Server::Instance()->GetAudioServer()->Open()) {
        kError("Audio::Server::Open(): failed to open Kestrel2 audio server!");
        return false;
    }
    this->isOpen = true;
    return true;
}

//------------------------------------------------------------------------------
void
Server::Close()
{
    k_assert(this->isOpen);
    this->waveBank = 0;
    this->isOpen = false;
    Foundation::Server::Instance()->GetAudioServer()->Close();
}

//------------------------------------------------------------------------------
void
Server::SetWaveBank(WaveBank* bank)
{
    this->waveBank = bank;
}

} // namespace Audio
