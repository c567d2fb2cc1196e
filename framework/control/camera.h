#ifndef TOLL_CONTROL_CAMERA_H
#define TOLL_CONTROL_CAMERA_H
//------------------------------------------------------------------------------
/**
    @class Control::Camera
    The base of the controllers that place the graphics level's current
    camera from the entity that has the camera focus. It accepts the camera
    messages (80 to 83) and consumes them without further effect.
*/
#include "control/controller.h"

namespace Control
{

class Camera : public Controller
{
public:
    TOLL_DECLARE_RTTI

    Camera();
    virtual ~Camera();

    /// True for the camera messages 80 to 83.
    bool Accepts(Message::Msg* msg) override;
};

} // namespace Control

#endif
