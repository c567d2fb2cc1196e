/*
 * In-game console and variable watcher. While the console is open, Trigger reads character and key
 * events from the input server and edits one fixed-size line with a cursor, insert or overwrite
 * mode, word jumps and a command history, marking the events it uses as handled. Return runs the
 * line through the script server and logs it. Render draws either the console, meaning the log's
 * recent lines with the edit line below them, or, when only watching, every variable under
 * /sys/var whose name matches the pattern.
 */
#include "misc/kconserver.h"
#include "gfx2/kgfxserver2.h"
#include "input/kinputevent.h"
#include "input/kinputserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kenv.h"
#include "kernel/kkernelserver.h"
#include "kernel/klinebuffer.h"
#include "kernel/kloghandler.h"
#include "kernel/kscriptserver.h"

#include <cstdio>
#include <cstring>

kConServer* kConServer::Singleton = nullptr;

namespace
{

/// Lines taken from the log's ring at most.
const int MaxLogLines = 512;
/// Longest part of a log line drawn.
const int MaxDrawnLine = 1021;

const vector4 ConsoleColor(1.0f, 0.9f, 0.5f, 1.0f);
const vector4 WatcherColor(0.43f, 0.69f, 1.0f, 1.0f);

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kConServer");
    cl->SetInstanceSize(int(sizeof(kConServer)));
    ks->AddClass("kroot", cl);
    kConServer::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kConServer);
}

kConServer* Self(kRoot* o)
{
    return static_cast<kConServer*>(o);
}

void n_open(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->Open();
}

void n_close(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->Close();
}

void n_toggle(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->Toggle();
}

void n_watch(kRoot* o, kCmd* cmd)
{
    Self(o)->Watch(cmd->In()->GetS());
}

void n_unwatch(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->Unwatch();
}

/// The keys whose key-down and key-up events the open console keeps from
/// the game: its editing keys, shift, space, digits and letters, and the
/// numeric pad.
bool IsConsoleKey(int key)
{
    switch (key) {
        case kConServer::KeyBack:
        case kConServer::KeyReturn:
        case kConServer::KeyShift:
        case kConServer::KeyCtrl:
        case kConServer::KeySpace:
        case kConServer::KeyEnd:
        case kConServer::KeyHome:
        case kConServer::KeyLeft:
        case kConServer::KeyUp:
        case kConServer::KeyRight:
        case kConServer::KeyDown:
        case kConServer::KeyInsert:
        case kConServer::KeyDelete:
            return true;
        default:
            return (key >= 29 && key <= 64) || (key >= 68 && key <= 83);
    }
}

/// One watcher line by the variable's type.
kString WatcherLine(const kEnv* env)
{
    // snprintf cuts longer text to 1023 characters.
    char buf[1024];
    const char* name = env->GetName();
    switch (env->GetType()) {
        case kArg::Int:
            snprintf(buf, sizeof(buf), "%s: %d\n", name, env->GetI());
            break;
        case kArg::Float:
            snprintf(buf, sizeof(buf), "%s: %f\n", name, double(env->GetF()));
            break;
        case kArg::String:
            snprintf(buf, sizeof(buf), "%s: %s\n", name, env->GetS() ? env->GetS() : "");
            break;
        case kArg::Bool:
            snprintf(buf, sizeof(buf), "%s: %s\n", name, env->GetB() ? "true" : "false");
            break;
        case kArg::Float4: {
            const vector4 v = env->GetF4();
            snprintf(buf, sizeof(buf), "%s: %f %f %f %f\n", name, double(v.x), double(v.y), double(v.z),
                     double(v.w));
            break;
        }
        default:
            snprintf(buf, sizeof(buf), "%s: <unknown data type>\n", name);
            break;
    }
    return kString(buf);
}

} // namespace

const kClassModule kConServer::Module = { "kconserver", InitClass, NewObject };

void kConServer::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_open_v", K_FOURCC('O', 'C', 'O', 'N'), n_open);
    cl->AddCmd("v_close_v", K_FOURCC('C', 'C', 'O', 'N'), n_close);
    cl->AddCmd("v_toggle_v", K_FOURCC('T', 'C', 'O', 'N'), n_toggle);
    cl->AddCmd("v_watch_s", K_FOURCC('W', 'T', 'C', 'H'), n_watch);
    cl->AddCmd("v_unwatch_v", K_FOURCC('U', 'W', 'T', 'C'), n_unwatch);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
kConServer::kConServer() :
    refInputServer("/sys/servers/input"),
    refScriptServer("/sys/servers/script"),
    refGfxServer("/sys/servers/gfx"),
    envClass(kKernelServer::Instance()->FindClass("kenv")),
    consoleOpen(false),
    watchersOpen(false),
    history(16, 16),
    historyIndex(0),
    cursor(0),
    overwrite(false),
    ctrlDown(false),
    scrollOffset(0)
{
    k_assert(0 == Singleton);
    Singleton = this;
    k_assert(this->envClass);
    // Every editing method relies on editLine staying terminated within EditLineSize.
    memset(this->editLine, 0, sizeof(this->editLine));
}

kConServer::~kConServer()
{
    k_assert(Singleton);
    Singleton = nullptr;
}

kConServer* kConServer::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

bool kConServer::SaveCmds(kPersistServer* /*ps*/)
{
    return true;
}

void kConServer::Open()
{
    this->consoleOpen = true;
}

void kConServer::Close()
{
    this->consoleOpen = false;
}

bool kConServer::Toggle()
{
    this->consoleOpen = !this->consoleOpen;
    return this->consoleOpen;
}

void kConServer::Watch(const kString& pattern)
{
    // Watch only records the pattern; matching happens at each render, so variables created later
    // also show up.
    this->watchersOpen = true;
    this->watchPattern = pattern;
}

void kConServer::Unwatch()
{
    this->watchersOpen = false;
}

void kConServer::InputTrigger(kRoot* console)
{
    // console must be an object of this class; the cast does not check it.
    static_cast<kConServer*>(console)->Trigger();
}

void kConServer::RenderHook()
{
    // Rendering happens only when an object exists at that path, and the cast takes it to be a
    // console server.
    if (kRoot* console = kKernelServer::Instance()->Lookup("/sys/servers/console")) {
        static_cast<kConServer*>(console)->Render();
    }
}

//------------------------------------------------------------------------------
void kConServer::Trigger()
{
    // A closed console leaves every event to the game.
    if (!this->consoleOpen) {
        return;
    }
    kInputServer* input = this->refInputServer.Resolve();
    if (!input) {
        return;
    }
    for (kInputEvent* e = input->FirstEvent(); e; e = input->NextEvent(e)) {
        if (this->HandleEvent(*e)) {
            e->SetHandled(true);
        }
    }
}

bool kConServer::HandleEvent(const kInputEvent& e)
{
    switch (e.GetType()) {
        case kInputEvent::Char:
            // Characters below 32 are not typed and stay with the game.
            if (e.GetIndex() < 32) {
                return false;
            }
            // Only Latin-1 can be typed; anything above is still kept from the game.
            if (e.GetIndex() <= 255) {
                this->TypeChar(char(e.GetIndex()));
            }
            return true;
        case kInputEvent::KeyDown:
            // Every key-down is applied to the line, but only console keys are kept from the game.
            this->HandleKeyDown(e.GetIndex());
            return IsConsoleKey(e.GetIndex());
        case kInputEvent::KeyUp:
            // Only the release of Ctrl matters here; it ends word jumps and log scrolling.
            if (KeyCtrl == e.GetIndex()) {
                this->ctrlDown = false;
            }
            return IsConsoleKey(e.GetIndex());
        default:
            return false;
    }
}

void kConServer::TypeChar(char c)
{
    const int length = int(strlen(this->editLine));
    if (this->overwrite) {
        // Overwriting the terminator lengthens the line, so a new terminator is written after the
        // typed character.
        const bool atEnd = (0 == this->editLine[this->cursor]);
        this->editLine[this->cursor] = c;
        if (atEnd) {
            this->editLine[this->cursor + 1 < EditLineSize ? this->cursor + 1 : this->cursor] = 0;
        }
    } else {
        // The last position keeps the terminator: a full line drops its end.
        const int moved = (length < EditLineSize - 1 ? length : EditLineSize - 2) - this->cursor;
        // For example, with a full line of EditLineSize - 1 characters and the cursor at 0,
        // EditLineSize - 2 characters move, so the last character is lost.
        if (moved > 0) {
            memmove(&this->editLine[this->cursor + 1], &this->editLine[this->cursor], size_t(moved));
        }
        this->editLine[this->cursor] = c;
        const int newLength = this->cursor + 1 + (moved > 0 ? moved : 0);
        this->editLine[newLength < EditLineSize ? newLength : EditLineSize - 1] = 0;
    }
    this->cursor++;
    // Typing with the cursor in the last slot leaves it there instead of moving past the array.
    if (this->cursor >= EditLineSize) {
        this->cursor = EditLineSize - 1;
        this->editLine[EditLineSize - 1] = 0;
    }
    // The last byte is set to zero again, so the line stays terminated whatever the edit did.
    this->editLine[EditLineSize - 1] = 0;
}

void kConServer::RemoveChar(int at)
{
    const int length = int(strlen(this->editLine));
    if (at < length) {
        // length - at bytes starting at at + 1 include the terminator, so it moves too.
        memmove(&this->editLine[at], &this->editLine[at + 1], size_t(length - at));
    }
}

void kConServer::WordLeft()
{
    // Skips the spaces left of the cursor, then the word before them, and stops at that word's
    // start.
    while (this->cursor > 0 && ' ' == this->editLine[this->cursor - 1]) {
        this->cursor--;
    }
    while (this->cursor > 0 && ' ' != this->editLine[this->cursor - 1]) {
        this->cursor--;
    }
}

void kConServer::WordRight()
{
    const int length = int(strlen(this->editLine));
    // Skips spaces, then the word, then the spaces after it, and stops at the next word's start or
    // at the end.
    while (this->cursor < length && ' ' == this->editLine[this->cursor]) {
        this->cursor++;
    }
    while (this->cursor < length && ' ' != this->editLine[this->cursor]) {
        this->cursor++;
    }
    while (this->cursor < length && ' ' == this->editLine[this->cursor]) {
        this->cursor++;
    }
}

void kConServer::HandleKeyDown(int key)
{
    // The length is taken before the edit; only End and Right use it, and neither changes the
    // line.
    const int length = int(strlen(this->editLine));
    switch (key) {
        case KeyBack:
            if (this->cursor > 0) {
                this->cursor--;
                // Backspace removes the character left of the cursor; at position 0 it does
                // nothing.
                this->RemoveChar(this->cursor);
            }
            break;
        case KeyDelete:
            // Delete at the end does nothing, since RemoveChar ignores positions at or past the
            // length.
            this->RemoveChar(this->cursor);
            break;
        case KeyReturn:
            this->ExecuteLine();
            break;
        case KeyCtrl:
            this->ctrlDown = true;
            break;
        case KeyHome:
            this->cursor = 0;
            break;
        case KeyEnd:
            // End puts the cursor on the terminator, where typing appends.
            this->cursor = length;
            break;
        case KeyLeft:
            if (this->ctrlDown) {
                this->WordLeft();
            } else if (this->cursor > 0) {
                this->cursor--;
            }
            break;
        case KeyRight:
            if (this->ctrlDown) {
                this->WordRight();
            } else if (this->cursor < length) {
                this->cursor++;
            }
            break;
        case KeyUp:
            if (this->ctrlDown) {
                // Ctrl+Up scrolls back through the log; RenderConsole clamps the offset to the
                // lines present.
                this->scrollOffset++;
            } else {
                this->WalkHistory(1);
            }
            break;
        case KeyDown:
            if (this->ctrlDown) {
                this->scrollOffset--;
            } else {
                this->WalkHistory(-1);
            }
            break;
        case KeyInsert:
            this->overwrite = !this->overwrite;
            break;
        default:
            break;
    }
}

void kConServer::WalkHistory(int step)
{
    // A step of 1 goes to an older command. The index counts back from the newest and is clamped
    // to 0..history size; for example, with 3 commands, index 1 shows history[2] and index 3 shows
    // history[0].
    int index = this->historyIndex + step;
    if (index < 0) {
        index = 0;
    }
    if (index > this->history.Size()) {
        index = this->history.Size();
    }
    this->historyIndex = index;
    // Index 0 is the empty line after the newest command.
    const char* line = (0 == index) ? "" : this->history[this->history.Size() - index].Get();
    kStrNCopy(this->editLine, line, sizeof(this->editLine));
    this->cursor = int(strlen(this->editLine));
}

void kConServer::ExecuteLine()
{
    // Any executed line resets history browsing to the empty line.
    this->historyIndex = 0;
    const kString line(this->editLine);
    if (!line.IsEmpty()) {
        // The oldest command is dropped first, so at most MaxHistory lines are kept.
        if (this->history.Size() >= MaxHistory) {
            this->history.Erase(0);
        }
        this->history.Append(line);
    }
    kScriptServer* script = this->refScriptServer.Resolve();
    const kString prompt = script ? script->Prompt() : kString();
    // The line is echoed with the prompt even when it is empty or there is no script server.
    kPrintf("%s%s\n", prompt.Get(), line.Get());
    if (!line.IsEmpty() && script) {
        // A mistyped command prints its error instead of ending the program.
        const bool failOnError = script->GetFailOnError();
        script->SetFailOnError(false);
        kString result;
        script->Run(line.Get(), result);
        // The previous setting is restored, whatever it was.
        script->SetFailOnError(failOnError);
        if (!result.IsEmpty()) {
            kPrintf("%s\n", result.Get());
        }
    }
    memset(this->editLine, 0, sizeof(this->editLine));
    this->cursor = 0;
    this->scrollOffset = 0;
}

//------------------------------------------------------------------------------
void kConServer::Render()
{
    kGfxServer2* gfx = this->refGfxServer.Resolve();
    if (!gfx) {
        return;
    }
    const int displayHeight = gfx->GetDisplayMode().GetHeight();
    // The console takes precedence: watchers are drawn only while the console is closed.
    if (this->consoleOpen) {
        this->RenderConsole(gfx, displayHeight, FontHeight);
    } else if (this->watchersOpen) {
        this->RenderWatchers(gfx, displayHeight, FontHeight);
    }
}

void kConServer::RenderConsole(kGfxServer2* gfx, int displayHeight, int fontHeight)
{
    k_assert(this->consoleOpen);
    k_assert(fontHeight > 0);
    k_assert(displayHeight > 0);
    kLogHandler* log = kKernelServer::Instance()->GetLogHandler();
    kLineBuffer* lineBuffer = log ? log->GetLineBuffer() : nullptr;
    if (!lineBuffer) {
        return;
    }
    // rows is how many text lines fit; for example, a height of 768 with a font height of 16 gives
    // 48.
    const int rows = displayHeight / fontHeight;
    const char* lines[MaxLogLines];
    const int numLines = lineBuffer->GetLines(lines, MaxLogLines);

    // At most rows - 3 log lines are shown, leaving room for the edit line. For example, with rows
    // 48, offset 0 and 100 lines, i = 44 and first = 0, so indices 44 down to 0 are drawn.
    int i = this->scrollOffset + rows - 4;
    // Scrolled past the last available line: the offset is pulled back so the window ends there.
    // For example, with 100 lines and rows 48, the offset becomes 55 and i becomes 99.
    if (i >= numLines) {
        this->scrollOffset = numLines - rows + 3;
        i = numLines - 1;
    }
    int first = i - rows + 4;
    // With few lines, for example 10 at rows 48, i becomes 9, first becomes 0 and the offset is
    // reset to 0.
    if (first < 0) {
        this->scrollOffset = 0;
        first = 0;
    }

    // Text is placed in -1..1 screen units, one row apart.
    const float step = 2.0f / float(rows);
    float y = -1.0f;
    for (; i >= first; i--) {
        kString text;
        // Each log line is cut to MaxDrawnLine characters before drawing.
        text.AppendRange(lines[i], MaxDrawnLine);
        gfx->Text(text, ConsoleColor, -1.0f, y);
        y += step;
    }
    kScriptServer* script = this->refScriptServer.Resolve();
    kString prompt = script ? script->Prompt() : kString();
    // The edit line is drawn with a bar at the cursor: the text before it, then "|", then the
    // rest.
    prompt.AppendRange(this->editLine, this->cursor);
    prompt.Append("|");
    prompt.Append(&this->editLine[this->cursor]);
    gfx->Text(prompt, ConsoleColor, -1.0f, y);
}

void kConServer::RenderWatchers(kGfxServer2* gfx, int displayHeight, int fontHeight)
{
    k_assert(this->watchersOpen);
    k_assert(this->envClass);
    k_assert(fontHeight > 0);
    k_assert(displayHeight > 0);
    kRoot* vars = kKernelServer::Instance()->Lookup("/sys/var");
    if (!vars) {
        return;
    }
    const float step = 2.0f / float(displayHeight / fontHeight);
    float y = -1.0f;
    for (kRoot* child = vars->GetHead(); child; child = child->GetSucc()) {
        // Only kenv children whose names match watchPattern are shown, in child order.
        if (child->IsA(this->envClass) && kStrMatch(child->GetName(), this->watchPattern.Get())) {
            gfx->Text(WatcherLine(static_cast<kEnv*>(child)), WatcherColor, -1.0f, y);
            y += step;
        }
    }
}
