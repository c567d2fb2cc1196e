#ifndef TOLL_APPLICATION_MENUHANDLER_H
#define TOLL_APPLICATION_MENUHANDLER_H
//------------------------------------------------------------------------------
/**
    @class Application::MenuHandler
    A state that runs only the GUI: per frame the sounds, the GUI with its
    input and one rendered frame, whose render path draws the windows. It
    stays current until the application is asked for another state (the
    windows' buttons ask); a closed window ends it with "Exit".
*/
#include "application/statehandler.h"

namespace Application
{

class MenuHandler : public StateHandler
{
public:
    TOLL_DECLARE_RTTI

    /// The current state, or "Exit" once the display is closed.
    kString OnFrame() override;
};

} // namespace Application

#endif
