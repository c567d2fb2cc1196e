/*
 * A console text view. Each frame it shows the newest kernel log lines and, when focused, a prompt
 * line holding the edited command with '|' at the cursor. Keys edit the line or walk the command
 * history, and Return runs the line through the script server with the entry's working object as
 * the kernel's current object. Tab-completion candidates are rebuilt from the children of the
 * object named by the word before the cursor whenever the line or the working object changes.
 */
#include "gui/kguicmdentry.h"
#include "kguikeys.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "kernel/klinebuffer.h"
#include "kernel/kloghandler.h"
#include "kernel/kscriptserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiCmdEntry");
    cl->SetInstanceSize(sizeof(kGuiCmdEntry));
    ks->AddClass("kguitextview", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiCmdEntry);
}

const int LineSize = 1024;

/// Index of the last path separator of the word, -1 when it has none.
int LastSeparator(const kString& word)
{
    // Example: "/sys/ser" gives 4, and a ':' counts as a separator too.
    for (int i = word.Length() - 1; i >= 0; i--) {
        if ('/' == word[i] || '\\' == word[i] || ':' == word[i]) {
            return i;
        }
    }
    return -1;
}

} // namespace

const kClassModule kGuiCmdEntry::Module = { "kguicmdentry", InitClass, NewObject };

kGuiCmdEntry::kGuiCmdEntry() :
    refScriptServer("/sys/servers/script"),
    lineEditor(LineSize),
    ctrlDown(false),
    historyIndex(0),
    history(0, 16)
{
}

kGuiCmdEntry::~kGuiCmdEntry()
{
}

kRoot* kGuiCmdEntry::GetWorkingObject() const
{
    return this->refWorkingObject.IsValid() ? this->refWorkingObject.Get() : nullptr;
}

//------------------------------------------------------------------------------
void kGuiCmdEntry::OnShow()
{
    // The working object starts as the kernel's current object at the time the entry is shown.
    this->refWorkingObject = kKernelServer::Instance()->GetCwd();
    this->UpdateTabComplete();
    kGuiTextView::OnShow();
}

void kGuiCmdEntry::OnFrame()
{
    if (!this->shown) {
        return;
    }
    this->BeginAppend();
    this->AppendLogLines();
    if (this->hasFocus) {
        this->AppendLine(this->GetPromptLine().Get());
    }
    this->EndAppend();
    kGuiTextView::OnFrame();
}

void kGuiCmdEntry::AppendLogLines()
{
    kLogHandler* log = kKernelServer::Instance()->GetLogHandler();
    kLineBuffer* lines = log ? log->GetLineBuffer() : nullptr;
    const int numVisible = this->GetNumVisibleLines();
    // One visible line is held back for the prompt, so with fewer than two there is no room for
    // log lines; e.g. ten visible lines allow nine log lines.
    if (!lines || numVisible < 2) {
        return;
    }
    // The ring holds no more than K_NUM_LINES lines, however tall the view.
    const int maxLines = numVisible - 1 < K_NUM_LINES ? numVisible - 1 : K_NUM_LINES;
    const char* newest[K_NUM_LINES];
    const int num = lines->GetLines(newest, maxLines);
    // Lines are appended in reverse of the order GetLines filled them.
    for (int i = num - 1; i >= 0; i--) {
        this->AppendLine(newest[i]);
    }
}

kString kGuiCmdEntry::GetPromptLine()
{
    kKernelServer* ks = kKernelServer::Instance();
    // The prompt is asked for with the working object as current object, and PopCwd restores the
    // kernel's own current object.
    ks->PushCwd(this->GetWorkingObject());
    kScriptServer* script = this->refScriptServer.Resolve();
    kString line = script ? script->Prompt() : kString();
    ks->PopCwd();
    const char* text = this->lineEditor.GetContent();
    const int cursor = this->lineEditor.GetCursorPos();
    // Example: content "ls abc" with the cursor at 3 gives the prompt followed by "ls |abc".
    line.AppendRange(text, cursor);
    line.Append("|");
    line.Append(text + cursor);
    return line;
}

//------------------------------------------------------------------------------
void kGuiCmdEntry::OnChar(uchar chr)
{
    if (!this->shown) {
        return;
    }
    if (this->lineEditor.IsValidChar(char(chr))) {
        this->lineEditor.InsertChar(char(chr));
        this->UpdateTabComplete();
    }
    kGuiWidget::OnChar(chr);
}

bool kGuiCmdEntry::OnKeyDown(int key)
{
    if (!this->shown) {
        return false;
    }
    kEditLine& line = this->lineEditor;
    switch (key) {
    case kGuiKeyLeft:
        if (this->ctrlDown) {
            line.WordLeft();
        } else {
            line.CursorLeft();
        }
        break;
    case kGuiKeyRight:
        if (this->ctrlDown) {
            line.WordRight();
        } else {
            line.CursorRight();
        }
        break;
    case kGuiKeyHome: line.CursorHome(); break;
    case kGuiKeyEnd: line.CursorEnd(); break;
    case kGuiKeyBack:
        // Backspace at the start of the line does nothing; otherwise it steps left and deletes the
        // character there.
        if (line.GetCursorPos() > 0) {
            line.CursorLeft();
            line.Delete();
        }
        break;
    case kGuiKeyDelete: line.Delete(); break;
    case kGuiKeyUp: this->HistoryBack(); break;
    case kGuiKeyDown: this->HistoryForward(); break;
    case kGuiKeyReturn: {
        // Running the command may release this widget, so after Execute nothing of it is touched
        // unless the reference still holds.
        kRef<kRoot> self(this);
        this->Execute();
        if (!self.IsValid()) {
            return true;
        }
        break;
    }
    case kGuiKeyInsert: line.ToggleOverwrite(); return true;
    // Tab, Control and unhandled keys return false so they stay unconsumed; handled keys fall
    // through to refresh the completion.
    case kGuiKeyTab: this->Complete(); return false;
    case kGuiKeyControl: this->ctrlDown = true; return false;
    default: return false;
    }
    this->UpdateTabComplete();
    return true;
}

void kGuiCmdEntry::OnKeyUp(int key)
{
    if (kGuiKeyControl == key) {
        this->ctrlDown = false;
    }
}

//------------------------------------------------------------------------------
void kGuiCmdEntry::Execute()
{
    kKernelServer* ks = kKernelServer::Instance();
    kScriptServer* script = this->refScriptServer.Resolve();
    if (!script) {
        return;
    }
    ks->PushCwd(this->GetWorkingObject());
    const kString command(this->lineEditor.GetContent());
    // The typed text is printed as text, never used as a format.
    ks->Print("%s%s\n", script->Prompt().Get(), command.Get());
    // Errors are made non-fatal for this one run, and the previous setting is put back afterwards.
    const bool failOnError = script->GetFailOnError();
    script->SetFailOnError(false);
    kString result;
    script->Run(command.Get(), result);
    script->SetFailOnError(failOnError);
    if (!result.IsEmpty()) {
        ks->Print("%s\n", result.Get());
    }
    if (!command.IsEmpty()) {
        this->history.Append(command);
        // The index points one past the newest entry, so the first Up recalls the newest command.
        this->historyIndex = this->history.Size();
    }
    this->lineEditor.SetContent("");
    kRoot* cwd = ks->GetCwd();
    // A command that changed the current object makes it the new working object before PopCwd
    // restores the kernel's previous one.
    if (cwd != this->GetWorkingObject()) {
        this->refWorkingObject = cwd;
        this->UpdateTabComplete();
    }
    ks->PopCwd();
}

void kGuiCmdEntry::HistoryBack()
{
    if (this->history.Size() > 0) {
        // Example: with three entries and index 3, Up recalls entry 2; at index 0 it stays at 0.
        this->historyIndex = this->historyIndex > 0 ? this->historyIndex - 1 : 0;
        this->lineEditor.SetContent(this->history[this->historyIndex].Get());
        this->lineEditor.CursorEnd();
    }
}

void kGuiCmdEntry::HistoryForward()
{
    const int last = this->history.Size() - 1;
    if (last >= 0) {
        // Forward stops at the newest entry, and the line stays filled with it.
        this->historyIndex = this->historyIndex < last ? this->historyIndex + 1 : last;
        this->lineEditor.SetContent(this->history[this->historyIndex].Get());
        this->lineEditor.CursorEnd();
    }
}

void kGuiCmdEntry::UpdateTabComplete()
{
    const kString word = this->lineEditor.GetWordBeforeCursor();
    const int sep = LastSeparator(word);
    // Example: "/sys/ser" gives the prefix "ser" and looks up "/sys/"; a word without a separator
    // uses the working object and the whole word as prefix.
    this->tabComplete.SetPrefix(word.ExtractRange(sep + 1, word.Length() - sep - 1));
    this->tabComplete.Clear();
    kRoot* parent = this->GetWorkingObject();
    if (sep >= 0) {
        // The path part keeps its separator: "/sys/" names "/sys", "/" the root.
        const kString path = word.ExtractRange(0, sep + 1);
        kKernelServer* ks = kKernelServer::Instance();
        ks->PushCwd(this->GetWorkingObject());
        parent = ks->Lookup(path.Get());
        ks->PopCwd();
    }
    if (!parent) {
        return;
    }
    for (kRoot* child = parent->GetHead(); child; child = child->GetSucc()) {
        this->tabComplete.AddCandidate(kString(child->GetName()));
    }
}

void kGuiCmdEntry::Complete()
{
    const kString next = this->tabComplete.GetNext();
    if (!next.IsEmpty()) {
        // The partial name back to the last space or slash is replaced by the next candidate;
        // nothing changes when there is none.
        this->lineEditor.DeleteLeftUntil(" /");
        this->lineEditor.InsertString(next.Get());
    }
}
