/*
 * Fills a text view with the names of the entries in one folder. Entries are filtered by kind
 * (file or subfolder), by a wildcard pattern and by a fixed hidden list, and their extensions can
 * be cut off. Each setter stores its value and marks the list dirty. OnFrame rebuilds the list
 * through List only while it is dirty, and OnShow always rebuilds it, so a change made while the
 * view is shown appears on the next frame. The script commands reach the same setters through the
 * n_ functions, and GetSelection maps the text view's selection index back to a listed line.
 */
#include "gui/kguidirlister.h"
#include "kguicmdargs.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kdirectory.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"

#include <cstring>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiDirLister");
    cl->SetInstanceSize(sizeof(kGuiDirLister));
    // The first argument names the parent class, kguitextview, which matches the kGuiTextView base
    // that OnShow and OnFrame call into.
    ks->AddClass("kguitextview", cl);
    kGuiDirLister::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiDirLister);
}

// This cast is valid only because these handlers are registered on this class, so o is always a
// kGuiDirLister.
kGuiDirLister* Self(kRoot* o)
{
    return static_cast<kGuiDirLister*>(o);
}

void n_setdirectory(kRoot* o, kCmd* cmd)
{
    Self(o)->SetDirectory(cmd->In()->GetS());
}

void n_getdirectory(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetDirectory());
}

void n_setignoresubdirs(kRoot* o, kCmd* cmd)
{
    Self(o)->SetIgnoreSubDirs(cmd->In()->GetB());
}

void n_getignoresubdirs(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->GetIgnoreSubDirs());
}

void n_setignorefiles(kRoot* o, kCmd* cmd)
{
    Self(o)->SetIgnoreFiles(cmd->In()->GetB());
}

void n_getignorefiles(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->GetIgnoreFiles());
}

/// Entries never listed.
bool IsHidden(const kString& name)
{
    // The check runs after ExtractFileName, so only whole names match: "CVSfiles" is still listed.
    return name == "." || name == ".." || name == "CVS";
}

} // namespace

const kClassModule kGuiDirLister::Module = { "kguidirlister", InitClass, NewObject };

void kGuiDirLister::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    // In each prototype string the part before the first underscore is the output type and the
    // part after the last is the input type (v, s and b, matching the In/Out calls above). The
    // pattern and stripExtension fields have no command in this list.
    cl->AddCmd("v_setdirectory_s", K_FOURCC('S', 'D', 'I', 'R'), n_setdirectory);
    cl->AddCmd("s_getdirectory_v", K_FOURCC('G', 'D', 'I', 'R'), n_getdirectory);
    cl->AddCmd("v_setignoresubdirs_b", K_FOURCC('S', 'I', 'S', 'D'), n_setignoresubdirs);
    cl->AddCmd("b_getignoresubdirs_v", K_FOURCC('G', 'I', 'S', 'D'), n_getignoresubdirs);
    cl->AddCmd("v_setignorefiles_b", K_FOURCC('S', 'I', 'F', 'L'), n_setignorefiles);
    cl->AddCmd("b_getignorefiles_v", K_FOURCC('G', 'I', 'F', 'L'), n_getignorefiles);
    cl->EndCmds();
}

// The pattern "*" matches every name. dirty starts true, so the first OnFrame lists the folder
// even if no setter has been called.
kGuiDirLister::kGuiDirLister() :
    directory("xxx:"),
    pattern("*"),
    stripExtension(false),
    ignoreSubDirs(false),
    ignoreFiles(false),
    dirty(true)
{
}

kGuiDirLister::~kGuiDirLister()
{
}

//------------------------------------------------------------------------------
void kGuiDirLister::SetDirectory(const char* dir)
{
    // Null is rejected. Setting dirty defers the listing to the next OnFrame, so several setters
    // in a row cost only one listing.
    k_assert(dir);
    this->directory = dir;
    this->dirty = true;
}

void kGuiDirLister::SetPattern(const char* p)
{
    k_assert(p);
    this->pattern = p;
    this->dirty = true;
}

void kGuiDirLister::SetStripExtension(bool b)
{
    this->stripExtension = b;
    this->dirty = true;
}

void kGuiDirLister::SetIgnoreSubDirs(bool b)
{
    this->ignoreSubDirs = b;
    this->dirty = true;
}

void kGuiDirLister::SetIgnoreFiles(bool b)
{
    this->ignoreFiles = b;
    this->dirty = true;
}

const char* kGuiDirLister::GetSelection() const
{
    // Returns null for a negative index (no selection) or for an index at or past the current line
    // count, for example after a re-list shrank the list.
    const int i = this->selectionIndex;
    return (i >= 0 && i < this->GetNumLines()) ? this->textArray[i].Get() : nullptr;
}

//------------------------------------------------------------------------------
void kGuiDirLister::List()
{
    kFileServer2* fs = kKernelServer::Instance()->GetFileServer();
    // A fresh directory object is taken from the file server. It is deleted below whether or not
    // the folder opens.
    kDirectory* dir = fs->NewDirectoryObject();
    k_assert(dir);
    this->BeginAppend();
    // A folder that cannot be opened is only reported. dirty is still cleared, so the listing is
    // not retried until a setter marks it dirty again or OnShow runs.
    if (!dir->Open(this->directory.Get())) {
        kPrintf("kGuiDirLister %s: cannot open folder '%s'\n", this->GetName(),
                this->directory.Get());
    } else {
        for (bool more = dir->SetToFirstEntry(); more; more = dir->SetToNextEntry()) {
            const bool isDir = kDirectory::DIRECTORY == dir->GetEntryType();
            // The entry is reduced to its last path component, so the pattern and the hidden check
            // both see bare names.
            kString name = kString(dir->GetEntryName()).ExtractFileName();
            // An entry is skipped if its kind is ignored, if it fails the wildcard, or if it is
            // hidden. With both ignore flags set, the list is always empty.
            if ((isDir && this->ignoreSubDirs) || (!isDir && this->ignoreFiles)
                || !kStrMatch(name.Get(), this->pattern.Get()) || IsHidden(name)) {
                continue;
            }
            if (this->stripExtension) {
                // For "level.map" the extension starts at offset 6, so the range passed is 0 to 5,
                // the part before the dot. Names without an extension are kept whole.
                const char* ext = name.GetExtension();
                if (ext) {
                    name = name.ExtractRange(0, int(ext - name.Get()) - 1);
                }
            }
            this->AppendLine(name.Get());
        }
        dir->Close();
    }
    kDelete(dir);
    this->EndAppend();
    // The view scrolls back to the top because the old first line may lie past the end of the new
    // list. The slider is then updated to match the new line count.
    this->firstVisibleLine = 0;
    this->UpdateSlider();
    this->dirty = false;
}

void kGuiDirLister::OnShow()
{
    // The list is rebuilt each time the view appears, even when nothing is dirty, so it reflects
    // files that changed while it was hidden.
    this->List();
    kGuiTextView::OnShow();
}

void kGuiDirLister::OnFrame()
{
    // The rebuild happens only after a setter changed something. Without this flag, the folder
    // would be read on every frame.
    if (this->dirty) {
        this->List();
    }
    kGuiTextView::OnFrame();
}
