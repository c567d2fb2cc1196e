#ifndef RS_APPLICATION_RSHIGHSCOREHANDLER_H
#define RS_APPLICATION_RSHIGHSCOREHANDLER_H
//------------------------------------------------------------------------------
/**
    @class Application::RsHighscoreHandler
    The highscore screen, with the title music. The window
    ("rshighscoregui") is made and shown on entering the state and released
    on leaving it; the framework's menu frame runs the state until a button
    asks for another.
*/
#include "application/menuhandler.h"
#include "kernel/kref.h"

class kGuiWindow;

namespace Application
{

class RsHighscoreHandler : public MenuHandler
{
public:
    TOLL_DECLARE_RTTI

    RsHighscoreHandler();
    ~RsHighscoreHandler() override;

    void OnStateEnter(const kString& prevState) override;
    void OnStateLeave(const kString& nextState) override;

    /// The window while the state is current, else null.
    kGuiWindow* GetWindow() const;

private:
    kRef<kGuiWindow> refHighscoreGui;
};

} // namespace Application

#endif
