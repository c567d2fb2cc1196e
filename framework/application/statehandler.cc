/*
 * Keeps the application pointer between the attach and remove calls, answers the empty state name
 * from OnFrame, and gives subclasses a way to reach the script server through the kernel server.
 */
#include "application/statehandler.h"
#include "kernel/kkernelserver.h"
#include "kernel/kscriptserver.h"

TOLL_IMPLEMENT_RTTI(Application::StateHandler, Foundation::RefCounted)

namespace Application
{

//------------------------------------------------------------------------------
StateHandler::StateHandler() :
    application(0)
{
}

//------------------------------------------------------------------------------
StateHandler::~StateHandler()
{
    // The application must call OnRemoveFromApplication before the last reference goes; a handler
    // destroyed while still attached fails here.
    k_assert(0 == this->application);
}

//------------------------------------------------------------------------------
void
StateHandler::OnAttachToApplication(App* app)
{
    this->application = app;
}

//------------------------------------------------------------------------------
void
StateHandler::OnRemoveFromApplication()
{
    this->application = 0;
}

//------------------------------------------------------------------------------
void
StateHandler::OnStateEnter(const kString& /*prevState*/)
{
}

//------------------------------------------------------------------------------
void
StateHandler::OnStateLeave(const kString& /*nextState*/)
{
}

//------------------------------------------------------------------------------
kString
StateHandler::OnFrame()
{
    return kString();
}

//------------------------------------------------------------------------------
kScriptServer*
StateHandler::ScriptServer()
{
    kKernelServer* ks = kKernelServer::Instance();
    kRoot* scriptServer = ks->Lookup("/sys/servers/script");
    // Both the object at the path and its class must exist; the class check guards the static cast
    // below.
    k_assert(scriptServer && scriptServer->IsA(ks->FindClass("kscriptserver")));
    return static_cast<kScriptServer*>(scriptServer);
}

} // namespace Application
