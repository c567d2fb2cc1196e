/*
 * Base for the camera controllers. It accepts only the message ids from CameraReserved80 to
 * CameraReserved83, both ends included, and otherwise keeps the Controller behaviour.
 */
#include "control/camera.h"
#include "message/msgids.h"

TOLL_IMPLEMENT_RTTI(Control::Camera, Control::Controller)

namespace Control
{

//------------------------------------------------------------------------------
Camera::Camera()
{
}

//------------------------------------------------------------------------------
Camera::~Camera()
{
}

//------------------------------------------------------------------------------
bool
Camera::Accepts(Message::Msg* msg)
{
    k_assert(msg);
    return msg->GetId() >= Message::CameraReserved80 && msg->GetId() <= Message::CameraReserved83;
}

} // namespace Control
