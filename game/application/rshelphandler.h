#ifndef RS_APPLICATION_RSHELPHANDLER_H
#define RS_APPLICATION_RSHELPHANDLER_H
//------------------------------------------------------------------------------
/**
    @class Application::RsHelpHandler
    The help screen. The window ("rshelpmenugui") is made and shown on
    entering the state and released on leaving it; the framework's menu
    frame runs the state until a button asks for another.
*/
#include "application/menuhandler.h"
#include "kernel/kref.h"

class kGuiWindow;

namespace Application
{

class RsHelpHandler : public MenuHandler
{
public:
    TOLL_DECLARE_RTTI

    RsHelpHandler();
    ~RsHelpHandler() override;

    void OnStateEnter(const kString& prevState) override;
    void OnStateLeave(const kString& nextState) override;

    /// The window while the state is current, else null.
    kGuiWindow* GetWindow() const;

private:
    kRef<kGuiWindow> refHelpMenu;
};

} // namespace Application

#endif
