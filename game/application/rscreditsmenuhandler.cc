/*
 * Runs the credits screen as a menu state. Its window opens after the base menu's entry and is
 * released before the base menu's leave, so it exists only while the state is current.
 */
#include "game/application/rscreditsmenuhandler.h"
#include "game/application/rsmenuwindow.h"
#include "gui/kguiwindow.h"

TOLL_IMPLEMENT_RTTI(Application::RsCreditsMenuHandler, Application::MenuHandler)

namespace Application
{

RsCreditsMenuHandler::RsCreditsMenuHandler()
{
}

RsCreditsMenuHandler::~RsCreditsMenuHandler()
{
    // Also released here, for a handler destroyed without leaving the state.
    RsReleaseStateWindow(this->refCreditMenu);
}

void
RsCreditsMenuHandler::OnStateEnter(const kString& prevState)
{
    MenuHandler::OnStateEnter(prevState);
    RsOpenMenuWindow(this->refCreditMenu, "rscreditmenugui", "refCreditMenu");
}

void
RsCreditsMenuHandler::OnStateLeave(const kString& nextState)
{
    RsReleaseStateWindow(this->refCreditMenu);
    MenuHandler::OnStateLeave(nextState);
}

kGuiWindow*
RsCreditsMenuHandler::GetWindow() const
{
    return this->refCreditMenu.IsValid() ? this->refCreditMenu.Get() : nullptr;
}

} // namespace Application
