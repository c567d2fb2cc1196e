/*
 * A client window that shows a text file's lines in a text view, with a Close button below. OnShow
 * builds both children inside the window's form layout, loads the file named by SetFilename and
 * lays everything out, and OnHide releases the children. A ButtonUp from Close shuts the window.
 */
#include "gui/kguitextwindow.h"
#include "kguichildren.h"
#include "gui/kguiformlayout.h"
#include "gui/kguiserver.h"
#include "gui/kguitextbutton.h"
#include "gui/kguitextview.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiTextWindow");
    cl->SetInstanceSize(sizeof(kGuiTextWindow));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiTextWindow);
}

const float Gap = 0.005f;
/// Longer lines arrive in pieces of this size.
const int LinePiece = 1024;

} // namespace

const kClassModule kGuiTextWindow::Module = { "kguitextwindow", InitClass, NewObject };

kGuiTextWindow::kGuiTextWindow()
{
}

kGuiTextWindow::~kGuiTextWindow()
{
}

void kGuiTextWindow::SetFilename(const char* name)
{
    k_assert(name);
    this->filename = name;
}

const char* kGuiTextWindow::GetFilename() const
{
    // An empty name reads back as null.
    return this->filename.IsEmpty() ? nullptr : this->filename.Get();
}

kGuiTextView* kGuiTextWindow::GetTextView() const
{
    return this->refTextView.IsValid() ? this->refTextView.Get() : nullptr;
}

void kGuiTextWindow::OnShow()
{
    k_assert(kGuiServer::Instance()->GetSkin());
    kGuiClientWindow::OnShow();
    // The window always takes the middle 70% of the screen in each direction, whatever rectangle
    // it had before.
    const rectangle r(0.15f, 0.15f, 0.85f, 0.85f);
    this->SetRect(r);
    kGuiFormLayout* layout = this->refFormLayout.Get();
    {
        // Widgets created while this guard lives become children of the layout.
        kGuiWorkingObject cwd(layout);
        kGuiTextButton* close = kGuiNewDialogButton("CloseButton", "Close", "GuiSmall");
        layout->AttachForm(close, kGuiFormLayout::Right, Gap);
        layout->AttachForm(close, kGuiFormLayout::Bottom, Gap);
        close->OnShow();
        this->refCloseButton = close;

        kGuiTextView* view = static_cast<kGuiTextView*>(kGuiNewWidget("kguitextview",
                                                                      "TextView"));
        view->SetDefaultBrush("list_background");
        view->SetFont("GuiDefault");
        layout->AttachForm(view, kGuiFormLayout::Top, Gap);
        layout->AttachForm(view, kGuiFormLayout::Left, Gap);
        layout->AttachForm(view, kGuiFormLayout::Right, Gap);
        // The view's bottom is tied to the Close button, so the view fills all the space above it.
        // The button is created first so it can be named here.
        layout->AttachWidget(view, kGuiFormLayout::Bottom, close, Gap);
        view->OnShow();
        this->refTextView = view;
    }
    // The text is loaded only after the view exists, because LoadText uses the view without a
    // check.
    this->LoadText();
    this->UpdateLayout(r);
}

void kGuiTextWindow::OnHide()
{
    kGuiReleaseChild(this->refTextView);
    kGuiReleaseChild(this->refCloseButton);
    kGuiClientWindow::OnHide();
}

void kGuiTextWindow::LoadText()
{
    kGuiTextView* view = this->refTextView.Get();
    view->BeginAppend();
    if (this->filename.IsEmpty()) {
        view->AppendLine("No filename!");
    } else {
        kFile* file = kKernelServer::Instance()->GetFileServer()->NewFileObject();
        if (file->Open(this->filename.Get(), "r")) {
            char line[LinePiece];
            // Each piece read becomes one view line, so a file line longer than the buffer shows
            // as several lines.
            while (file->GetS(line, sizeof(line))) {
                view->AppendLine(line);
            }
            file->Close();
        } else {
            kString msg;
            msg.Format("Could not open text file '%s'!", this->filename.Get());
            view->AppendLine(msg.Get());
        }
        // The file object is released whether or not it opened.
        file->Release();
    }
    view->EndAppend();
}

void kGuiTextWindow::OnEvent(const kGuiEvent& event)
{
    if (kGuiEvent::ButtonUp == event.GetType() && event.GetWidget()
        && this->refCloseButton.IsValid() && event.GetWidget() == this->refCloseButton.Get()) {
        this->Close();
    }
    // The base class still receives the event after Close.
    kGuiClientWindow::OnEvent(event);
}
