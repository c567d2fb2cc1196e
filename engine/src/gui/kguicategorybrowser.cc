/*
 * A form layout holding two directory listers side by side. The left one lists the subdirectories
 * of a base directory as categories; the right one lists the files of the selected category. Both
 * are built as children on show and released on hide. As a registered event listener, it retargets
 * the file lister when the category selection changes. It also reposts the file lister's selection
 * events as its own.
 */
#include "gui/kguicategorybrowser.h"
#include "kguichildren.h"
#include "gui/kguidirlister.h"
#include "gui/kguiserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiCategoryBrowser");
    cl->SetInstanceSize(sizeof(kGuiCategoryBrowser));
    ks->AddClass("kguiformlayout", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiCategoryBrowser);
}

} // namespace

const kClassModule kGuiCategoryBrowser::Module = { "kguicategorybrowser", InitClass, NewObject };

kGuiCategoryBrowser::kGuiCategoryBrowser() :
    directory("home:export/gfxlib"),
    letterSelection(false)
{
}

kGuiCategoryBrowser::~kGuiCategoryBrowser()
{
}

void kGuiCategoryBrowser::SetDirectory(const char* dir)
{
    k_assert(dir);
    this->directory = dir;
}

const char* kGuiCategoryBrowser::GetDirectory() const
{
    return this->directory.Get();
}

void kGuiCategoryBrowser::SetLetterSelection(bool b)
{
    this->letterSelection = b;
}

bool kGuiCategoryBrowser::GetLetterSelection() const
{
    return this->letterSelection;
}

kGuiDirLister* kGuiCategoryBrowser::GetCategoryLister() const
{
    return this->refCatLister.IsValid() ? this->refCatLister.Get() : nullptr;
}

kGuiDirLister* kGuiCategoryBrowser::GetFileLister() const
{
    return this->refFileLister.IsValid() ? this->refFileLister.Get() : nullptr;
}

kString kGuiCategoryBrowser::GetSelectedPath() const
{
    const kGuiDirLister* files = this->GetFileLister();
    if (!files || !files->GetSelection()) {
        return kString();
    }
    // With nothing selected this is an empty string; otherwise e.g. directory
    // "home:export/gfxlib/trees" and selection "oak" give "home:export/gfxlib/trees/oak".
    return kString(files->GetDirectory()) + "/" + files->GetSelection();
}

//------------------------------------------------------------------------------
kGuiDirLister* kGuiCategoryBrowser::NewLister(const char* name)
{
    kGuiDirLister* lister = static_cast<kGuiDirLister*>(kGuiNewWidget("kguidirlister", name));
    lister->SetDefaultBrush("list_background");
    lister->SetHighlightBrush("list_selection");
    lister->SetFont("GuiSmall");
    lister->SetSelectionEnabled(true);
    // Letter jump follows the setting at show time; a later SetLetterSelection does not reach
    // listers already built.
    lister->SetLetterJump(this->letterSelection);
    return lister;
}

void kGuiCategoryBrowser::OnShow()
{
    {
        // The working object makes both listers children of this browser. The scope ends before
        // the rest of show, so nothing created later is placed here.
        kGuiWorkingObject cwd(this);
        kGuiDirLister* cats = this->NewLister("CatLister");
        cats->SetDirectory(this->directory.Get());
        cats->SetIgnoreFiles(true);
        cats->SetIgnoreSubDirs(false);
        this->AttachForm(cats, Top, 0.0f);
        this->AttachForm(cats, Left, 0.0f);
        this->AttachForm(cats, Bottom, 0.0f);
        // The categories end at 29.5% of the width and the files start at 30.5%, leaving a 1% gap.
        this->AttachPos(cats, Right, 0.295f);
        this->refCatLister = cats;

        kGuiDirLister* files = this->NewLister("FileLister");
        files->SetIgnoreSubDirs(true);
        files->SetIgnoreFiles(false);
        this->AttachForm(files, Top, 0.0f);
        this->AttachForm(files, Right, 0.0f);
        this->AttachForm(files, Bottom, 0.0f);
        this->AttachPos(files, Left, 0.305f);
        this->refFileLister = files;
    }
    // Fills the file lister if the category lister already has a selection.
    this->UpdateFileLister();
    kGuiServer::Instance()->RegisterEventListener(this);
    kGuiFormLayout::OnShow();
}

void kGuiCategoryBrowser::OnHide()
{
    kGuiServer::Instance()->UnregisterEventListener(this);
    // The attach rules refer to the listers, so they are cleared before the listers are released;
    // each release asserts that the lister is gone.
    this->ClearAttachRules();
    kGuiReleaseChild(this->refCatLister);
    kGuiReleaseChild(this->refFileLister);
    kGuiFormLayout::OnHide();
}

void kGuiCategoryBrowser::UpdateFileLister()
{
    const kGuiDirLister* cats = this->GetCategoryLister();
    kGuiDirLister* files = this->GetFileLister();
    if (cats && files && cats->GetSelection()) {
        // The path joins the base directory and the category, e.g. "home:export/gfxlib" and
        // "trees" give "home:export/gfxlib/trees".
        files->SetDirectory((this->directory + "/" + cats->GetSelection()).Get());
    }
}

void kGuiCategoryBrowser::OnEvent(const kGuiEvent& event)
{
    const kGuiWidget* w = event.GetWidget();
    const kGuiEvent::Type type = event.GetType();
    if (w && kGuiEvent::SelectionChanged == type && w == this->GetCategoryLister()) {
        this->UpdateFileLister();
    } else if (w && w == this->GetFileLister()
               && (kGuiEvent::SelectionChanged == type || kGuiEvent::SelectionDblClicked == type)) {
        // Posting may destroy this browser; if it does, the method returns without touching
        // members or the base handler.
        kRef<kRoot> self(this);
        this->PostEvent(type);
        if (!self.IsValid()) {
            return;
        }
    }
    kGuiFormLayout::OnEvent(event);
}
