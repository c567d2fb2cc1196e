/*
 * Runs the screen between the worlds as a menu state. Entering runs the base menu's entry and then
 * opens its window under the name refAssayMenuMain. Leaving stops the jukebox and releases the
 * window before the base menu's leave.
 */
#include "game/application/rsassaymenumainhandler.h"
#include "game/application/rsmenuwindow.h"
#include "game/audio/jukebox.h"
#include "gui/kguiwindow.h"

TOLL_IMPLEMENT_RTTI(Application::RsAssayMenuMainHandler, Application::MenuHandler)

namespace Application
{

RsAssayMenuMainHandler::RsAssayMenuMainHandler()
{
}

RsAssayMenuMainHandler::~RsAssayMenuMainHandler()
{
    // The destructor also releases the window, for a handler destroyed without leaving its state.
    RsReleaseStateWindow(this->refAssayMenuMain);
}

void
RsAssayMenuMainHandler::OnStateEnter(const kString& prevState)
{
    MenuHandler::OnStateEnter(prevState);
    RsOpenMenuWindow(this->refAssayMenuMain, "rsassaymenumaingui", "refAssayMenuMain");
}

void
RsAssayMenuMainHandler::OnStateLeave(const kString& nextState)
{
    Jukebox::Instance()->StopAll();
    RsReleaseStateWindow(this->refAssayMenuMain);
    MenuHandler::OnStateLeave(nextState);
}

kGuiWindow*
RsAssayMenuMainHandler::GetWindow() const
{
    return this->refAssayMenuMain.IsValid() ? this->refAssayMenuMain.Get() : nullptr;
}

} // namespace Application
