/*
 * A client window that lists graphics objects in a category browser and loads the selected one
 * through the scene link, either replacing its node list or appending to it. OnShow builds the
 * browser and three buttons into the window's form layout and keeps refs to them; OnHide releases
 * them. A button-up on one of the buttons, or a double click in the browser, leads to Load, Append
 * or a time reset. A load that goes ahead also resets the time server's time.
 */
#include "gui/kguigraphicsbrowserwindow.h"
#include "kguichildren.h"
#include "gui/kguicategorybrowser.h"
#include "gui/kguiformlayout.h"
#include "gui/kguiscenelink.h"
#include "gui/kguiserver.h"
#include "gui/kguitextbutton.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiGraphicsBrowserWindow");
    cl->SetInstanceSize(sizeof(kGuiGraphicsBrowserWindow));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiGraphicsBrowserWindow);
}

const float Gap = 0.005f;

} // namespace

const kClassModule kGuiGraphicsBrowserWindow::Module = { "kguigraphicsbrowserwindow", InitClass,
                                                         NewObject };

kGuiGraphicsBrowserWindow::kGuiGraphicsBrowserWindow()
{
}

kGuiGraphicsBrowserWindow::~kGuiGraphicsBrowserWindow()
{
}

kGuiCategoryBrowser* kGuiGraphicsBrowserWindow::GetCategoryBrowser() const
{
    // Returns null before OnShow has made the browser and after OnHide has released it.
    return this->refCatBrowser.IsValid() ? this->refCatBrowser.Get() : nullptr;
}

void kGuiGraphicsBrowserWindow::OnShow()
{
    k_assert2(kGuiServer::Instance()->GetSkin(), "skin");
    kGuiClientWindow::OnShow();
    this->SetTitle("Graphics Object Browser");
    kGuiFormLayout* layout = this->refFormLayout.Get();
    {
        // The widgets below are created while cwd holds the layout. The layout's own OnShow and
        // the window's layout update follow only after the block ends.
        kGuiWorkingObject cwd(layout);
        kGuiTextButton* load = kGuiNewDialogButton("LoadButton", "Load", "GuiSmall");
        // Load sits in the bottom-right corner, Append is placed left of it and Reset Time left of
        // Append, each Gap apart, so the buttons run right to left.
        layout->AttachForm(load, kGuiFormLayout::Right, Gap);
        layout->AttachForm(load, kGuiFormLayout::Bottom, Gap);
        this->refLoadButton = load;

        kGuiTextButton* add = kGuiNewDialogButton("addButton", "Append", "GuiSmall");
        layout->AttachWidget(add, kGuiFormLayout::Right, load, Gap);
        layout->AttachForm(add, kGuiFormLayout::Bottom, Gap);
        this->refAddButton = add;

        kGuiTextButton* time = kGuiNewDialogButton("TimeButton", "Reset Time", "GuiSmall");
        layout->AttachWidget(time, kGuiFormLayout::Right, add, Gap);
        layout->AttachForm(time, kGuiFormLayout::Bottom, Gap);
        this->refTimeButton = time;

        kGuiCategoryBrowser* cat = static_cast<kGuiCategoryBrowser*>(
            kGuiNewWidget("kguicategorybrowser", "CatBrowser"));
        cat->SetDirectory("proj:export/gfxlib");
        cat->SetLetterSelection(true);
        layout->AttachForm(cat, kGuiFormLayout::Top, Gap);
        layout->AttachForm(cat, kGuiFormLayout::Left, Gap);
        layout->AttachForm(cat, kGuiFormLayout::Right, Gap);
        // Both Bottom rules apply in the third layout pass, in this order, and the later one sets
        // the final value. The browser ends Gap above Append's top, e.g. at 0.875 for a top of
        // 0.88.
        layout->AttachWidget(cat, kGuiFormLayout::Bottom, load, Gap);
        layout->AttachWidget(cat, kGuiFormLayout::Bottom, add, Gap);
        this->refCatBrowser = cat;
    }
    // The layout's children are shown first, then laid out against the window's current rectangle.
    layout->OnShow();
    this->UpdateLayout(this->rect);
}

void kGuiGraphicsBrowserWindow::OnHide()
{
    kGuiReleaseChild(this->refCatBrowser);
    kGuiReleaseChild(this->refLoadButton);
    kGuiReleaseChild(this->refAddButton);
    kGuiReleaseChild(this->refTimeButton);
    kGuiClientWindow::OnHide();
}

void kGuiGraphicsBrowserWindow::LoadSelected(bool clear)
{
    const kGuiCategoryBrowser* cat = this->GetCategoryBrowser();
    // Without a browser or a selection there is nothing to load, and the click does nothing.
    const kString path = cat ? cat->GetSelectedPath() : kString();
    if (path.IsEmpty()) {
        return;
    }
    kGuiSceneLink* scene = kGuiSceneLink::Instance();
    if (!scene->HasNodeList()) {
        // Nothing in the program makes a node list yet: a click must not end it.
        kPrintf("kGuiGraphicsBrowserWindow: no node list to load '%s' into\n", path.Get());
        return;
    }
    // Load empties the node list and puts its default entry back before loading; Append keeps what
    // is already there.
    if (clear) {
        scene->ClearNodeList();
        scene->AddDefaultEntry();
    }
    scene->LoadObject(path.Get());
    kTimeServer::Instance()->ResetTime();
}

void kGuiGraphicsBrowserWindow::Load()
{
    this->LoadSelected(true);
}

void kGuiGraphicsBrowserWindow::Append()
{
    this->LoadSelected(false);
}

void kGuiGraphicsBrowserWindow::OnEvent(const kGuiEvent& event)
{
    const kGuiWidget* w = event.GetWidget();
    const kGuiEvent::Type type = event.GetType();
    if (w) {
        // self shows whether a handler destroyed this window; if it did, the base class must not
        // get the event.
        kRef<kRoot> self(this);
        if (kGuiEvent::ButtonUp == type && kGuiIsRef(w, this->refLoadButton)) {
            this->Load();
        } else if (kGuiEvent::SelectionDblClicked == type && kGuiIsRef(w, this->refCatBrowser)) {
            this->Load();
        } else if (kGuiEvent::ButtonUp == type && kGuiIsRef(w, this->refAddButton)) {
            this->Append();
        } else if (kGuiEvent::ButtonUp == type && kGuiIsRef(w, this->refTimeButton)) {
            kTimeServer::Instance()->ResetTime();
        }
        if (!self.IsValid()) {
            return;
        }
    }
    kGuiClientWindow::OnEvent(event);
}
