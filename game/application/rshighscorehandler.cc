/*
 * Runs the highscore state: after the base enter, the rules server plays the title sound and the
 * window opens with the cursor on; leaving releases the window before the base leave.
 */
#include "game/application/rshighscorehandler.h"
#include "game/application/rsmenuwindow.h"
#include "game/game/rsserver.h"
#include "gui/kguiwindow.h"

TOLL_IMPLEMENT_RTTI(Application::RsHighscoreHandler, Application::MenuHandler)

namespace Application
{

RsHighscoreHandler::RsHighscoreHandler()
{
}

RsHighscoreHandler::~RsHighscoreHandler()
{
    RsReleaseStateWindow(this->refHighscoreGui);
}

void
RsHighscoreHandler::OnStateEnter(const kString& prevState)
{
    MenuHandler::OnStateEnter(prevState);
    // The sound is requested before the window exists; the main menu does it the other way round.
    Game::RsServer::Instance()->PlayNamedSound("PRRSTitel");
    RsOpenMenuWindow(this->refHighscoreGui, "rshighscoregui", "refHighscoreGui");
}

void
RsHighscoreHandler::OnStateLeave(const kString& nextState)
{
    RsReleaseStateWindow(this->refHighscoreGui);
    MenuHandler::OnStateLeave(nextState);
}

kGuiWindow*
RsHighscoreHandler::GetWindow() const
{
    return this->refHighscoreGui.IsValid() ? this->refHighscoreGui.Get() : nullptr;
}

} // namespace Application
