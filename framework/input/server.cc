#include "input/server.h"
#include "foundation/server.h"
#include "kernel/kscriptserver.h"

TOLL_IMPLEMENT_RTTI(Input::Server, Foundation::RefCounted)

namespace Input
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
    kString result;
    Foundation::Server::Instance()->GetScriptServer()->Run("OnMapInput", result);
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

} // namespace Input
