/*
 * Fills a client window titled "Shell" with a command-entry widget attached to all four sides.
 * OnShow creates the entry and OnHide releases it.
 */
#include "gui/kguiconsolewindow.h"
#include "kguichildren.h"
#include "gui/kguicmdentry.h"
#include "gui/kguiformlayout.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiConsoleWindow");
    cl->SetInstanceSize(sizeof(kGuiConsoleWindow));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiConsoleWindow);
}

} // namespace

const kClassModule kGuiConsoleWindow::Module = { "kguiconsolewindow", InitClass, NewObject };

kGuiConsoleWindow::kGuiConsoleWindow()
{
}

kGuiConsoleWindow::~kGuiConsoleWindow()
{
}

void kGuiConsoleWindow::OnShow()
{
    kGuiClientWindow::OnShow();
    this->SetTitle("Shell");
    kGuiFormLayout* layout = this->refFormLayout.Get();
    {
        kGuiWorkingObject cwd(layout);
        kGuiCmdEntry* entry = static_cast<kGuiCmdEntry*>(kGuiNewWidget("kguicmdentry",
                                                                       "CmdEntry"));
        layout->AttachForm(entry, kGuiFormLayout::Left, 0.0f);
        layout->AttachForm(entry, kGuiFormLayout::Right, 0.0f);
        layout->AttachForm(entry, kGuiFormLayout::Top, 0.0f);
        // Only the bottom edge keeps a small gap; the other three sides are flush with the form.
        layout->AttachForm(entry, kGuiFormLayout::Bottom, 0.005f);
        this->refCmdEntry = entry;
    }
    // The entry is not shown on its own here; the layout's OnShow runs only after the entry's
    // attach rules exist.
    layout->OnShow();
    this->UpdateLayout(this->rect);
}

void kGuiConsoleWindow::OnHide()
{
    // The child is released before the base OnHide.
    kGuiReleaseChild(this->refCmdEntry);
    kGuiClientWindow::OnHide();
}
