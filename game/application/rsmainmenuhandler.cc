/*
 * Runs the main menu state: after the base enter, the window opens with the cursor on and the
 * rules server plays the title sound; leaving releases the window before the base leave.
 */
#include "game/application/rsmainmenuhandler.h"
#include "game/application/rsmenuwindow.h"
#include "game/game/rsserver.h"
#include "gui/kguiwindow.h"

TOLL_IMPLEMENT_RTTI(Application::RsMainMenuHandler, Application::MenuHandler)

namespace Application
{

RsMainMenuHandler::RsMainMenuHandler()
{
}

RsMainMenuHandler::~RsMainMenuHandler()
{
    RsReleaseStateWindow(this->refMainMenu);
}

void
RsMainMenuHandler::OnStateEnter(const kString& prevState)
{
    MenuHandler::OnStateEnter(prevState);
    RsOpenMenuWindow(this->refMainMenu, "rsmainmenu", "refMainMenu");
    // The title sound is requested after the window is open, the reverse of the highscore state.
    Game::RsServer::Instance()->PlayNamedSound("PRRSTitel");
}

void
RsMainMenuHandler::OnStateLeave(const kString& nextState)
{
    RsReleaseStateWindow(this->refMainMenu);
    MenuHandler::OnStateLeave(nextState);
}

kGuiWindow*
RsMainMenuHandler::GetWindow() const
{
    return this->refMainMenu.IsValid() ? this->refMainMenu.Get() : nullptr;
}

} // namespace Application
