#include "loader/server.h"

TOLL_IMPLEMENT_RTTI(Loader::Server, Foundation::RefCounted)

namespace Loader
{

Server* Server::Singleton = 0;

//------------------------------------------------------------------------------
Server::Server() :
    isOpen(false),
    appName("Application"),
    fileFormatVersion("1.0")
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
Server::Open(const kString& name, const kString& version)
{
    k_assert(!this->isOpen);
    this->appName = name;
    this->fileFormatVersion = version;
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

} // namespace Loader
