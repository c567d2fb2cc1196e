#include "ui/uiserver.h"

TOLL_IMPLEMENT_RTTI(UI::UIServer, Foundation::RefCounted)

namespace UI
{

UIServer* UIServer::Singleton = 0;

//------------------------------------------------------------------------------
UIServer::UIServer() :
    isOpen(false)
{
    k_assert(0 == Singleton);
    Singleton = this;
}

//------------------------------------------------------------------------------
UIServer::~UIServer()
{
    if (this->isOpen) {
        this->Close();
    }
    k_assert(0 != Singleton);
    Singleton = 0;
}

//------------------------------------------------------------------------------
bool
UIServer::Open()
{
    k_assert(!this->isOpen);
    this->isOpen = true;
    return true;
}

//------------------------------------------------------------------------------
void
UIServer::Close()
{
    k_assert(this->isOpen);
    this->isOpen = false;
}

} // namespace UI
