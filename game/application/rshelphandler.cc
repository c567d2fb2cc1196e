/*
 * Runs the help screen state. The base enter comes first, and then the window is opened with the
 * mouse cursor shown. On leaving, the window is released before the base leave. The destructor
 * releases the window only if no leave has already done so.
 */
#include "game/application/rshelphandler.h"
#include "game/application/rsmenuwindow.h"
#include "gui/kguiwindow.h"

TOLL_IMPLEMENT_RTTI(Application::RsHelpHandler, Application::MenuHandler)

namespace Application
{

RsHelpHandler::RsHelpHandler()
{
}

RsHelpHandler::~RsHelpHandler()
{
    RsReleaseStateWindow(this->refHelpMenu);
}

void
RsHelpHandler::OnStateEnter(const kString& prevState)
{
    MenuHandler::OnStateEnter(prevState);
    RsOpenMenuWindow(this->refHelpMenu, "rshelpmenugui", "refHelpMenu");
}

void
RsHelpHandler::OnStateLeave(const kString& nextState)
{
    RsReleaseStateWindow(this->refHelpMenu);
    MenuHandler::OnStateLeave(nextState);
}

kGuiWindow*
RsHelpHandler::GetWindow() const
{
    return this->refHelpMenu.IsValid() ? this->refHelpMenu.Get() : nullptr;
}

} // namespace Application
