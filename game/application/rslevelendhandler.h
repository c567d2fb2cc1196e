#ifndef RS_APPLICATION_RSLEVELENDHANDLER_H
#define RS_APPLICATION_RSLEVELENDHANDLER_H
//------------------------------------------------------------------------------
/**
    @class Application::RsLevelEndHandler
    The level-end tally; entering it stops every jukebox sound. The window
    ("rslevelendgui") is made and shown on entering the state and released
    on leaving it; the framework's menu frame runs the state until a button
    asks for another.
*/
#include "application/menuhandler.h"
#include "kernel/kref.h"

class kGuiWindow;

namespace Application
{

class RsLevelEndHandler : public MenuHandler
{
public:
    TOLL_DECLARE_RTTI

    RsLevelEndHandler();
    ~RsLevelEndHandler() override;

    void OnStateEnter(const kString& prevState) override;
    void OnStateLeave(const kString& nextState) override;

    /// The window while the state is current, else null.
    kGuiWindow* GetWindow() const;

private:
    kRef<kGuiWindow> refLevelEndGui;
};

} // namespace Application

#endif
