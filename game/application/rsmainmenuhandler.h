#ifndef RS_APPLICATION_RSMAINMENUHANDLER_H
#define RS_APPLICATION_RSMAINMENUHANDLER_H
//------------------------------------------------------------------------------
/**
    @class Application::RsMainMenuHandler
    The main menu: its window, and the title music. The window
    ("rsmainmenu") is made and shown on entering the state and released on
    leaving it; the framework's menu frame runs the state until a button
    asks for another.
*/
#include "application/menuhandler.h"
#include "kernel/kref.h"

class kGuiWindow;

namespace Application
{

class RsMainMenuHandler : public MenuHandler
{
public:
    TOLL_DECLARE_RTTI

    RsMainMenuHandler();
    ~RsMainMenuHandler() override;

    void OnStateEnter(const kString& prevState) override;
    void OnStateLeave(const kString& nextState) override;

    /// The window while the state is current, else null.
    kGuiWindow* GetWindow() const;

private:
    kRef<kGuiWindow> refMainMenu;
};

} // namespace Application

#endif
