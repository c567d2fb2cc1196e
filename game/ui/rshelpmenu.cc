/*
 * Registers UI::RsHelpMenu as a kguiclientwindow subclass and builds it as an RsMenuPage with the
 * "help_bg" background, the "Help" state and Help as its own button.
 */
#include "game/ui/rshelpmenu.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

// Describes the class to the kernel: its name, its size and its base kguiclientwindow.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("UI::RsHelpMenu");
    cl->SetInstanceSize(sizeof(UI::RsHelpMenu));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

// Factory of the class module; each call makes one help page.
kRoot* NewObject()
{
    return kNew(UI::RsHelpMenu);
}

} // namespace

namespace UI
{

const kClassModule RsHelpMenu::Module = { "rshelpmenugui", InitClass, NewObject };

RsHelpMenu::RsHelpMenu() :
    RsMenuPage("help_bg", "Help", RsMenuButtons::Help)
{
}

} // namespace UI
