#ifndef RS_APPLICATION_RSASSAYMENUMAINHANDLER_H
#define RS_APPLICATION_RSASSAYMENUMAINHANDLER_H
//------------------------------------------------------------------------------
/**
    @class Application::RsAssayMenuMainHandler
    The screen between the worlds; leaving it stops every jukebox sound. The
    window ("rsassaymenumaingui") is made and shown on entering the state
    and released on leaving it; the framework's menu frame runs the state
    until a button asks for another.
*/
#include "application/menuhandler.h"
#include "kernel/kref.h"

class kGuiWindow;

namespace Application
{

class RsAssayMenuMainHandler : public MenuHandler
{
public:
    TOLL_DECLARE_RTTI

    RsAssayMenuMainHandler();
    ~RsAssayMenuMainHandler() override;

    void OnStateEnter(const kString& prevState) override;
    void OnStateLeave(const kString& nextState) override;

    /// The window while the state is current, else null.
    kGuiWindow* GetWindow() const;

private:
    kRef<kGuiWindow> refAssayMenuMain;
};

} // namespace Application

#endif
