/*
 * Lists the game's GUI window class modules and hands them to the kernel server in a single call.
 */
#include "game/application/rsguipackage.h"
#include "game/ui/rsassaymenumain.h"
#include "game/ui/rscreditmenu.h"
#include "game/ui/rshelpmenu.h"
#include "game/ui/rshighscoregui.h"
#include "game/ui/rsingamemenu.h"
#include "game/ui/rslevelendgui.h"
#include "game/ui/rsmainmenu.h"
#include "game/ui/rsmissionoptionmenu.h"
#include "game/ui/rsonscreengui.h"
#include "game/ui/rsstatuswindow.h"

// The trailing nullptr ends the list, and entries are added in array order, so a new screen goes
// in before it.
const kClassModule* const RsGuiClasses[] = {
    &UI::RsIngameMenu::Module,
    &UI::RsMainMenu::Module,
    &UI::RsStatusWindow::Module,
    &UI::RsHighscoreGui::Module,
    &UI::RsCreditMenu::Module,
    &UI::RsAssayMenuMain::Module,
    &UI::RsMissionOptionMenu::Module,
    &UI::RsHelpMenu::Module,
    &UI::RsLevelEndGui::Module,
    &UI::RsOnScreenGui::Module,
    nullptr,
};

void RsGuiPackage(kKernelServer* ks)
{
    kAddModules(ks, RsGuiClasses);
}
