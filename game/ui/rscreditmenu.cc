/*
 * Registers UI::RsCreditMenu as a kguiclientwindow subclass and builds it as an RsMenuPage with
 * the "credits_bg" background, the "MainMenu" state and Credits as its own button.
 */
#include "game/ui/rscreditmenu.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

// Describes the class to the kernel: its name, its size and its base kguiclientwindow.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("UI::RsCreditMenu");
    cl->SetInstanceSize(sizeof(UI::RsCreditMenu));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

// Factory of the class module; each call makes one credits page.
kRoot* NewObject()
{
    return kNew(UI::RsCreditMenu);
}

} // namespace

namespace UI
{

const kClassModule RsCreditMenu::Module = { "rscreditmenugui", InitClass, NewObject };

RsCreditMenu::RsCreditMenu() :
    RsMenuPage("credits_bg", "MainMenu", RsMenuButtons::Credits)
{
}

} // namespace UI
