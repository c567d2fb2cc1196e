/*
 * Base input controller: it accepts message ids 0 through 32, both ends included, and leaves every
 * other message to other handlers.
 */
#include "control/inputcontroller.h"

TOLL_IMPLEMENT_RTTI(Control::InputController, Control::Controller)

namespace Control
{

//------------------------------------------------------------------------------
InputController::InputController()
{
}

//------------------------------------------------------------------------------
InputController::~InputController()
{
}

//------------------------------------------------------------------------------
bool
InputController::Accepts(Message::Msg* msg)
{
    k_assert(msg);
    return msg->GetId() >= 0 && msg->GetId() <= 32;
}

} // namespace Control
