#include "application/statehandler.h"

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

} // namespace Application
