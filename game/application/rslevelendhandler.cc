/*
 * Runs the level-end state: after the base enter, all audio is stopped and the tally window opens
 * with the cursor on; leaving releases the window before the base leave.
 */
#include "game/application/rslevelendhandler.h"
#include "game/application/rsmenuwindow.h"
#include "game/audio/jukebox.h"
#include "gui/kguiwindow.h"

TOLL_IMPLEMENT_RTTI(Application::RsLevelEndHandler, Application::MenuHandler)

namespace Application
{

RsLevelEndHandler::RsLevelEndHandler()
{
}

RsLevelEndHandler::~RsLevelEndHandler()
{
    RsReleaseStateWindow(this->refLevelEndGui);
}

void
RsLevelEndHandler::OnStateEnter(const kString& prevState)
{
    MenuHandler::OnStateEnter(prevState);
    // StopAll resets the audio server itself, so sounds still running from the game end here even
    // while the jukebox holds queued requests.
    Jukebox::Instance()->StopAll();
    RsOpenMenuWindow(this->refLevelEndGui, "rslevelendgui", "refLevelEndGui");
}

void
RsLevelEndHandler::OnStateLeave(const kString& nextState)
{
    RsReleaseStateWindow(this->refLevelEndGui);
    MenuHandler::OnStateLeave(nextState);
}

kGuiWindow*
RsLevelEndHandler::GetWindow() const
{
    return this->refLevelEndGui.IsValid() ? this->refLevelEndGui.Get() : nullptr;
}

} // namespace Application
