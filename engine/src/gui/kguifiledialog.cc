/*
 * A file load or save dialog built inside a client window. OnShow lays out OK and Cancel buttons
 * and, in save mode, a Delete button and a name entry. Above them, a folder lister shows only the
 * files that match the pattern. OK resolves a name from the entry or the selection, appends the
 * extension, and refuses names that reach outside the folder. In save mode it asks before
 * overwriting an existing file, and Delete always asks first. Confirmations return as DialogOk
 * events from message boxes tracked by ref. OnOk and OnCancel are hooks whose true result lets the
 * dialog close.
 */
#include "gui/kguifiledialog.h"
#include "kguichildren.h"
#include "gui/kguidirlister.h"
#include "gui/kguiformlayout.h"
#include "gui/kguimessagebox.h"
#include "gui/kguiserver.h"
#include "gui/kguiskin.h"
#include "gui/kguitextbutton.h"
#include "gui/kguitextentry.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"

#include <cstring>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiFileDialog");
    cl->SetInstanceSize(sizeof(kGuiFileDialog));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiFileDialog);
}

// Gap is the margin, in layout units, between the widgets and the window edges.
const float Gap = 0.005f;
const char* const Font = "GuiSmall";

/// A name that joined to the folder could point elsewhere: a separator, an
/// assign, or a step up.
bool LeavesFolder(const kString& name)
{
    // For example, "../x", "sub/x", "home:x" and "." are all refused, and so is "a..b" because any
    // "..". An empty name is not refused here.
    return strpbrk(name.Get(), "/\\:") || strstr(name.Get(), "..") || name == ".";
}

} // namespace

const kClassModule kGuiFileDialog::Module = { "kguifiledialog", InitClass, NewObject };

// GetFullPath joins directory and filename with nothing between them, so directory must end in its
// own separator or colon.
kGuiFileDialog::kGuiFileDialog() :
    directory("home:"),
    saveMode(false),
    pattern("*"),
    stripExtension(false),
    selectFirst(false),
    listTextColor(0.0f, 0.0f, 0.0f, 1.0f),
    entryTextColor(0.0f, 0.0f, 0.0f, 1.0f)
{
    // Without a title of its own the dialog says what it does.
    this->title.Delete();
    this->texts[OkText] = "Ok";
    this->texts[CancelText] = "Cancel";
    this->texts[OverwriteMessageText] = "Overwrite existing file?";
    this->texts[OverwriteOkText] = "Ok";
    this->texts[OverwriteCancelText] = "Cancel";
}

kGuiFileDialog::~kGuiFileDialog()
{
}

// Returning false from either hook keeps the dialog open. Both default to true.
bool kGuiFileDialog::OnOk()
{
    return true;
}

bool kGuiFileDialog::OnCancel()
{
    return true;
}

//------------------------------------------------------------------------------
void kGuiFileDialog::SetDirectory(const char* dir)
{
    k_assert(dir);
    this->directory = dir;
}

void kGuiFileDialog::SetExtension(const char* ext)
{
    k_assert(ext);
    this->extension = ext;
}

void kGuiFileDialog::SetDefaultName(const char* name)
{
    k_assert(name);
    this->defaultName = name;
}

void kGuiFileDialog::SetPattern(const char* p)
{
    k_assert(p);
    this->pattern = p;
}

void kGuiFileDialog::SetText(TextId id, const char* text)
{
    k_assert((id >= 0) && (id < NumTextIds));
    k_assert(text);
    this->texts[id] = text;
}

const char* kGuiFileDialog::GetText(TextId id) const
{
    k_assert((id >= 0) && (id < NumTextIds));
    return this->texts[id].Get();
}

const char* kGuiFileDialog::GetFilename() const
{
    // Returns null rather than an empty string when no name has been resolved or when
    // ResolveFilename refused the name.
    return this->filename.IsEmpty() ? nullptr : this->filename.Get();
}

kString kGuiFileDialog::GetFullPath() const
{
    // For example, "home:" plus "save1.dat" gives "home:save1.dat". filename already includes the
    // extension.
    kString path = this->directory;
    path.Append(this->filename);
    return path;
}

//------------------------------------------------------------------------------
void kGuiFileDialog::OnShow()
{
    kGuiServer* gui = kGuiServer::Instance();
    k_assert(gui->GetSkin());
    kGuiClientWindow::OnShow();
    // The mode-based title is used only when the caller set none.
    if (this->title.IsEmpty()) {
        this->SetTitle(this->saveMode ? "Save File" : "Load File");
    }
    kGuiFormLayout* layout = this->refFormLayout.Get();
    {
        kGuiWorkingObject cwd(layout);
        // Cancel is placed bottom right, OK bottom left and Delete bottom centre. The entry sits
        // above OK, and the lister fills the rest of the window above the entry or OK.
        kGuiTextButton* cancel = kGuiNewDialogButton("CancelButton",
                                                     this->texts[CancelText].Get(), Font);
        layout->AttachForm(cancel, kGuiFormLayout::Right, Gap);
        layout->AttachForm(cancel, kGuiFormLayout::Bottom, Gap);
        cancel->OnShow();
        this->refCancelButton = cancel;

        kGuiTextButton* ok = kGuiNewDialogButton("OkButton", this->texts[OkText].Get(), Font);
        layout->AttachForm(ok, kGuiFormLayout::Left, Gap);
        layout->AttachForm(ok, kGuiFormLayout::Bottom, Gap);
        ok->OnShow();
        this->refOkButton = ok;

        kGuiWidget* aboveButtons = ok;
        if (this->saveMode) {
            kGuiTextButton* del = kGuiNewDialogButton("deletebutton",
                                                      this->texts[DeleteText].Get(), Font);
            layout->AttachPos(del, kGuiFormLayout::HCenter, 0.5f);
            layout->AttachForm(del, kGuiFormLayout::Bottom, Gap);
            del->OnShow();
            this->refDeleteButton = del;

            kGuiTextEntry* entry = static_cast<kGuiTextEntry*>(kGuiNewWidget("kguitextentry",
                                                                             "TextEntry"));
            entry->SetFont(Font);
            entry->SetAlignment(kGuiTextLabel::Left);
            kGuiSetBrushes(entry, "textentry_n", "textentry_p", "textentry_h");
            entry->SetCursorBrush("textcursor");
            entry->SetColor(this->entryTextColor);
            // The entry's height is fixed to its brush height, while its width may stretch.
            const float h = gui->ComputeScreenSpaceBrushSize("textentry_n").y;
            entry->SetMinSize(vector2(0.0f, h));
            entry->SetMaxSize(vector2(1.0f, h));
            entry->SetFileNameMode(true);
            if (!this->defaultName.IsEmpty()) {
                entry->SetText(this->defaultName.Get());
            }
            layout->AttachForm(entry, kGuiFormLayout::Left, Gap);
            layout->AttachForm(entry, kGuiFormLayout::Right, Gap);
            layout->AttachWidget(entry, kGuiFormLayout::Bottom, ok, Gap);
            entry->OnShow();
            this->refTextEntry = entry;
            aboveButtons = entry;
        }

        kGuiDirLister* lister = static_cast<kGuiDirLister*>(kGuiNewWidget("kguidirlister",
                                                                          "DirLister"));
        lister->SetDefaultBrush("list_background");
        lister->SetHighlightBrush("list_selection");
        lister->SetFont(Font);
        lister->SetDirectory(this->directory.Get());
        lister->SetIgnoreFiles(false);
        // Only files are listed, so the user cannot browse into subfolders.
        lister->SetIgnoreSubDirs(true);
        lister->SetSelectionEnabled(true);
        lister->SetTextColor(this->listTextColor);
        lister->SetPattern(this->pattern.Get());
        lister->SetStripExtension(this->stripExtension);
        layout->AttachForm(lister, kGuiFormLayout::Top, Gap);
        layout->AttachForm(lister, kGuiFormLayout::Left, Gap);
        layout->AttachForm(lister, kGuiFormLayout::Right, Gap);
        layout->AttachWidget(lister, kGuiFormLayout::Bottom, aboveButtons, Gap);
        // With selectFirst the first line starts selected; otherwise nothing is selected.
        lister->SetSelectionIndex(this->selectFirst ? 0 : -1);
        lister->OnShow();
        this->refDirLister = lister;
    }
    if (this->refTextEntry.IsValid() && this->refDirLister->GetSelection()) {
        this->refTextEntry->SetText("");
    }
    // The layout is recomputed with the current rect now that the children exist.
    this->UpdateLayout(this->rect);
}

void kGuiFileDialog::OnHide()
{
    kGuiReleaseChild(this->refDirLister);
    kGuiReleaseChild(this->refTextEntry);
    kGuiReleaseChild(this->refOkButton);
    kGuiReleaseChild(this->refCancelButton);
    kGuiReleaseChild(this->refDeleteButton);
    kGuiClientWindow::OnHide();
}

//------------------------------------------------------------------------------
void kGuiFileDialog::ResolveFilename()
{
    kString name;
    // In save mode the typed text is used even if empty; otherwise the lister's selection is used.
    // The extension is added only to a non-empty name, so "game" with extension "sav" gives
    // "game.sav", which also undoes the lister's stripExtension.
    if (this->refTextEntry.IsValid()) {
        name = this->refTextEntry->GetText();
    } else if (this->refDirLister.IsValid() && this->refDirLister->GetSelection()) {
        name = this->refDirLister->GetSelection();
    }
    if (!name.IsEmpty() && !this->extension.IsEmpty()) {
        name.Append(".");
        name.Append(this->extension);
    }
    // A refused name is logged and cleared, so GetFilename returns null and neither OK nor Delete
    // acts.
    if (LeavesFolder(name)) {
        kPrintf("kGuiFileDialog %s: file name '%s' refused: it must name a file in '%s'\n",
                this->GetName(), name.Get(), this->directory.Get());
        name.Delete();
    }
    this->filename = name;
}

kGuiMessageBox* kGuiFileDialog::OpenQuestion(TextId message, TextId ok, TextId cancel,
                                             const char* brush)
{
    // The returned box must be stored in a ref by the caller so that OnEvent can recognise its
    // DialogOk.
    kGuiWindow* w = kGuiServer::Instance()->NewWindow("kguimessagebox", false);
    k_assert(w);
    kGuiMessageBox* box = static_cast<kGuiMessageBox*>(w);
    box->SetText(this->texts[message].Get());
    box->SetOkText(this->texts[ok].Get());
    box->SetCancelText(this->texts[cancel].Get());
    box->SetTitleBar(false);
    box->SetType(kGuiMessageBox::OkCancelButtons);
    box->SetModal(true);
    if (brush) {
        box->SetDefaultBrush(brush);
    }
    box->Show();
    return box;
}

void kGuiFileDialog::HandleOk()
{
    this->ResolveFilename();
    // With no usable name the dialog simply stays open.
    if (this->filename.IsEmpty()) {
        return;
    }
    kFileServer2* fs = kKernelServer::Instance()->GetFileServer();
    // Accept is postponed until the overwrite box sends DialogOk, which OnEvent routes back to
    // Accept.
    if (this->saveMode && fs->FileExists(this->GetFullPath())) {
        this->refOverwriteMessageBox = this->OpenQuestion(OverwriteMessageText, OverwriteOkText,
                                                          OverwriteCancelText);
        return;
    }
    this->Accept();
}

void kGuiFileDialog::Accept()
{
    if (this->OnOk()) {
        this->Close();
    }
}

void kGuiFileDialog::DeleteFile()
{
    kFileServer2* fs = kKernelServer::Instance()->GetFileServer();
    // A failed delete leaves the list and the entry unchanged.
    if (this->filename.IsEmpty() || !fs->DeleteFile(this->GetFullPath())) {
        return;
    }
    if (this->refDirLister.IsValid()) {
        // The list is rebuilt at once because the directory did not change, so the lister is not
        // dirty. The entry then shows the lister's current selection, or an empty string.
        this->refDirLister->List();
        if (this->refTextEntry.IsValid()) {
            const char* selected = this->refDirLister->GetSelection();
            this->refTextEntry->SetText(selected ? selected : "");
        }
    }
}

void kGuiFileDialog::OnEvent(const kGuiEvent& event)
{
    const kGuiWidget* w = event.GetWidget();
    const kGuiEvent::Type type = event.GetType();
    // Closing or a hook may destroy this window, so the base handler runs only while self is still
    // valid.
    kRef<kRoot> self(this);
    if (w) {
        const bool fromLister = this->refDirLister.IsValid() && w == this->refDirLister.Get();
        if (kGuiEvent::ButtonUp == type && this->refOkButton.IsValid()
            && w == this->refOkButton.Get()) {
            this->HandleOk();
        } else if (kGuiEvent::SelectionDblClicked == type && fromLister
                   && (!this->saveMode || !this->refOverwriteMessageBox.IsValid())) {
            this->HandleOk();
        } else if (kGuiEvent::ButtonUp == type && this->refCancelButton.IsValid()
                   && w == this->refCancelButton.Get()) {
            if (this->OnCancel()) {
                this->Close();
            }
        } else if (kGuiEvent::ButtonUp == type && this->refDeleteButton.IsValid()
                   && w == this->refDeleteButton.Get()) {
            // The name is resolved before asking, so the question opens only for an acceptable
            // name. The file deleted on confirmation is the one resolved here.
            this->ResolveFilename();
            if (!this->filename.IsEmpty()) {
                this->refDeleteMessageBox = this->OpenQuestion(
                    DeleteMessageText, DeleteOkText, DeleteCancelText, "bg300x150");
            }
        } else if (kGuiEvent::DialogOk == type && this->refOverwriteMessageBox.IsValid()
                   && w == this->refOverwriteMessageBox.Get()) {
            this->Accept();
        } else if (kGuiEvent::DialogOk == type && this->refDeleteMessageBox.IsValid()
                   && w == this->refDeleteMessageBox.Get()) {
            this->DeleteFile();
        } else if (kGuiEvent::SelectionChanged == type && fromLister
                   && this->refTextEntry.IsValid()) {
            const char* selected = this->refDirLister->GetSelection();
            this->refTextEntry->SetText(selected ? selected : "");
        }
    }
    if (self.IsValid()) {
        kGuiClientWindow::OnEvent(event);
    }
}
