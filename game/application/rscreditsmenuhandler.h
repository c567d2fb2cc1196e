#ifndef RS_APPLICATION_RSCREDITSMENUHANDLER_H
#define RS_APPLICATION_RSCREDITSMENUHANDLER_H
//------------------------------------------------------------------------------
/**
    @class Application::RsCreditsMenuHandler
    The credits screen. The window ("rscreditmenugui") is made and shown on
    entering the state and released on leaving it; the framework's menu
    frame runs the state until a button asks for another.
*/
#include "application/menuhandler.h"
#include "kernel/kref.h"

class kGuiWindow;

namespace Application
{

class RsCreditsMenuHandler : public MenuHandler
{
public:
    TOLL_DECLARE_RTTI

    RsCreditsMenuHandler();
    ~RsCreditsMenuHandler() override;

    void OnStateEnter(const kString& prevState) override;
    void OnStateLeave(const kString& nextState) override;

    /// The window while the state is current, else null.
    kGuiWindow* GetWindow() const;

private:
    kRef<kGuiWindow> refCreditMenu;
};

} // namespace Application

#endif
