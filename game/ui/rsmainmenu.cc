/*
 * The main menu is a menu page with the "mainmenu_bg" backdrop; all its behaviour is RsMenuPage's.
 */
#include "game/ui/rsmainmenu.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("UI::RsMainMenu");
    cl->SetInstanceSize(sizeof(UI::RsMainMenu));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(UI::RsMainMenu);
}

} // namespace

namespace UI
{

const kClassModule RsMainMenu::Module = { "rsmainmenu", InitClass, NewObject };

// With None as own button all five buttons act, and highscore and quit return to "MainMenu".
RsMainMenu::RsMainMenu() :
    RsMenuPage("mainmenu_bg", "MainMenu", RsMenuButtons::None)
{
}

} // namespace UI
