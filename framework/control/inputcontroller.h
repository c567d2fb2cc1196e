#ifndef TOLL_CONTROL_INPUTCONTROLLER_H
#define TOLL_CONTROL_INPUTCONTROLLER_H
//------------------------------------------------------------------------------
/**
    @class Control::InputController
    The base of the controllers that act on input messages (0 to 32). An
    entity attaches its input controller only while it has the input focus.
*/
#include "control/controller.h"

namespace Control
{

class InputController : public Controller
{
public:
    TOLL_DECLARE_RTTI

    InputController();
    virtual ~InputController();

    /// True for the input messages 0 to 32.
    bool Accepts(Message::Msg* msg) override;
};

} // namespace Control

#endif
