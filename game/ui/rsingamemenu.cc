/*
 * Builds the pause overlay each time it is shown: the "rspauseveil" backdrop, then one label that
 * draws the "rspause" picture, sized to that brush and centred a little above the middle. The
 * label is kept in onScreenImage so that OnHide can release it before the base class hides the
 * window.
 */
#include "game/ui/rsingamemenu.h"
#include "game/ui/rsscreenparts.h"
#include "gui/kguiformlayout.h"
#include "gui/kguilabel.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("UI::RsIngameMenu");
    cl->SetInstanceSize(sizeof(UI::RsIngameMenu));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(UI::RsIngameMenu);
}

} // namespace

namespace UI
{

const kClassModule RsIngameMenu::Module = { "rsingamemenu", InitClass, NewObject };

RsIngameMenu::RsIngameMenu()
{
}

RsIngameMenu::~RsIngameMenu()
{
}

void
RsIngameMenu::OnShow()
{
    RsPrepareScreen(this, "rspauseveil");
    kGuiClientWindow::OnShow();
    kGuiFormLayout* layout = this->GetFormLayout();
    kGuiLabel* image = static_cast<kGuiLabel*>(RsNewWidget(layout, "kguilabel", "ImageLabel"));
    image->SetDefaultBrush("rspause");
    RsSizeToBrush(image, "rspause");
    RsAttachCentre(layout, image, 0.5f, 0.4f);
    image->Show();
    this->onScreenImage = image;
    // The layout spans the whole window, so the centre fractions above are shares of the screen.
    layout->SetRect(rectangle(0.0f, 0.0f, 1.0f, 1.0f));
}

void
RsIngameMenu::OnHide()
{
    RsReleaseChild(this->onScreenImage, "!this->onScreenImage.isvalid()");
    kGuiClientWindow::OnHide();
}

} // namespace UI
