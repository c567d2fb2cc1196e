#include "vfx/server.h"

TOLL_IMPLEMENT_RTTI(VFX::Server, Foundation::RefCounted)

namespace VFX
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
    if (this->isOpen) {
        this->Close();
    }
    k_assert(0 != Singleton);
    Singleton = 0;
}

//------------------------------------------------------------------------------
bool
Server::Open()
{
    k_assert(!this->isOpen);
    this->isOpen = true;
    return true;
}

//------------------------------------------------------------------------------
void
Server::Close()
{
    k_assert(this->isOpen);
    this->isOpen = false;
}

//------------------------------------------------------------------------------
void
Server::SetEffectBank(Bank* bank)
{
    this->effectBank = bank;
}

} // namespace VFX
