/*
 * Implements the engine's Tcl command procedures; each one receives the kTclServer as client data
 * and reports errors through the server's result. The fixed commands wrap kernel-server calls that
 * create, delete, select, load and list objects. unknown routes any other word to
 * RunEngineCommand. RunEngineCommand splits the word into an object path and a command name,
 * converts the remaining words into the command's inputs with GetInArgs, dispatches it and turns
 * the outputs into the Tcl result with PutOutArgs. A word that resolves to an engine command is
 * then registered as a Tcl command of its own, up to the server's limit.
 */
#include "ktclcmds.h"
#include "script/ktclserver.h"
#include "kernel/kclass.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"

#include <tcl.h>

#include <cstring>

namespace
{

kTclServer* Server(ClientData cd)
{
    return static_cast<kTclServer*>(cd);
}

int Fail(kTclServer* ts, const char* msg)
{
    // The message becomes the interpreter result and TCL_ERROR is returned, so callers can return
    // Fail directly.
    ts->SetResult(msg);
    return TCL_ERROR;
}

/// An error whose message names an object: it also goes to the log.
int FailLogged(kTclServer* ts, const kString& msg)
{
    kPrintf("*** %s\n", msg.Get());
    return Fail(ts, msg.Get());
}

int NoObject(kTclServer* ts, const char* path)
{
    kString msg;
    msg.Format("Object '%s' does not exist.", path);
    return Fail(ts, msg.Get());
}

int SetFullNameResult(kTclServer* ts, const kRoot* obj)
{
    ts->SetResult(obj->GetFullName().Get());
    return TCL_OK;
}

/// True when deleting obj would destroy the root or the running server.
bool IsProtected(const kTclServer* ts, const kRoot* obj)
{
    if (obj == kKernelServer::Instance()->GetRoot()) {
        return true;
    }
    // Walks from the server up through its parents, so any object that contains the server,
    // directly or further up, is also protected.
    for (const kRoot* o = ts; o; o = o->GetParent()) {
        if (o == obj) {
            return true;
        }
    }
    return false;
}

//------------------------------------------------------------------------------
int CmdNew(ClientData cd, Tcl_Interp*, int objc, Tcl_Obj* const objv[])
{
    kTclServer* ts = Server(cd);
    if (objc != 3) {
        // objv[0] is the command word itself, so new class name makes three words.
        return Fail(ts, "Syntax is 'name = new class name'");
    }
    kString className, name;
    // Tcl hands over UTF-8, and the kernel gets Latin-1 copies.
    ts->GetLatin1(objv[1], className);
    ts->GetLatin1(objv[2], name);
    kRoot* obj = kKernelServer::Instance()->NewNoFail(className.Get(), name.Get());
    if (!obj) {
        // The error result is the empty text here.
        return Fail(ts, "");
    }
    return SetFullNameResult(ts, obj);
}

int CmdDelete(ClientData cd, Tcl_Interp*, int objc, Tcl_Obj* const objv[])
{
    kTclServer* ts = Server(cd);
    if (objc != 2) {
        return Fail(ts, "Syntax is 'delete name'");
    }
    kString name;
    ts->GetLatin1(objv[1], name);
    kRoot* obj = kKernelServer::Instance()->Lookup(name.Get());
    if (!obj) {
        return NoObject(ts, name.Get());
    }
    if (IsProtected(ts, obj)) {
        kString msg;
        msg.Format("Object '%s' cannot be deleted.", obj->GetFullName().Get());
        return Fail(ts, msg.Get());
    }
    // The object is released, and the result is reset so delete returns an empty value.
    obj->Release();
    Tcl_ResetResult(ts->GetInterp());
    return TCL_OK;
}

int CmdSel(ClientData cd, Tcl_Interp*, int objc, Tcl_Obj* const objv[])
{
    kTclServer* ts = Server(cd);
    if (objc != 2) {
        return Fail(ts, "Syntax is 'name = sel name'");
    }
    kString name;
    ts->GetLatin1(objv[1], name);
    kKernelServer* ks = kKernelServer::Instance();
    kRoot* obj = ks->Lookup(name.Get());
    if (!obj) {
        return NoObject(ts, name.Get());
    }
    // Makes the object the kernel's current object, which words without a path and the prompt then
    // use.
    ks->SetCwd(obj);
    return SetFullNameResult(ts, obj);
}

int CmdPsel(ClientData cd, Tcl_Interp*, int objc, Tcl_Obj* const[])
{
    kTclServer* ts = Server(cd);
    if (objc != 1) {
        return Fail(ts, "Syntax is 'name = psel'");
    }
    return SetFullNameResult(ts, kKernelServer::Instance()->GetCwd());
}

int CmdGet(ClientData cd, Tcl_Interp*, int objc, Tcl_Obj* const objv[])
{
    kTclServer* ts = Server(cd);
    if (objc != 2) {
        return Fail(ts, "Syntax is 'name = get filename'");
    }
    kString fileName;
    ts->GetLatin1(objv[1], fileName);
    kRoot* obj = kKernelServer::Instance()->Load(fileName.Get());
    if (!obj) {
        kString msg;
        msg.Format("Could not load object '%s'", fileName.Get());
        return Fail(ts, msg.Get());
    }
    return SetFullNameResult(ts, obj);
}

int CmdExists(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    kTclServer* ts = Server(cd);
    if (objc != 2) {
        return Fail(ts, "Syntax is 'exists name'");
    }
    kString name;
    ts->GetLatin1(objv[1], name);
    const bool found = (nullptr != kKernelServer::Instance()->Lookup(name.Get()));
    // The result is the one-character string 1 or 0.
    Tcl_SetObjResult(interp, Tcl_NewStringObj(found ? "1" : "0", 1));
    return TCL_OK;
}

int CmdDir(ClientData cd, Tcl_Interp*, int objc, Tcl_Obj* const[])
{
    kTclServer* ts = Server(cd);
    if (objc != 1) {
        return Fail(ts, "Syntax is 'dir'");
    }
    kString names;
    // Lists only direct children of the current object, each followed by a space, so a non-empty
    // result ends in a space.
    for (kRoot* child = kKernelServer::Instance()->GetCwd()->GetHead(); child;
         child = child->GetSucc()) {
        names.Append(child->GetName());
        names.Append(" ");
    }
    ts->SetResult(names.Get());
    return TCL_OK;
}

int CmdExit(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const[])
{
    kTclServer* ts = Server(cd);
    if (objc != 1) {
        return Fail(ts, "Syntax is 'exit'");
    }
    // Only sets the flag; the current script keeps running.
    ts->SetQuitRequested(true);
    Tcl_ResetResult(interp);
    return TCL_OK;
}

int CmdPuts(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    kTclServer* ts = Server(cd);
    // puts with no words prints nothing and returns an empty result.
    if (objc < 2) {
        Tcl_ResetResult(interp);
        return TCL_OK;
    }
    bool newline = true;
    // Any word before the last that equals -nonewline drops the newline; other words, such as a
    // channel name, are ignored and the text always goes to kPrintf.
    for (int i = 1; i < objc - 1; i++) {
        if (0 == strcmp(Tcl_GetString(objv[i]), "-nonewline")) {
            newline = false;
        }
    }
    kString text;
    ts->GetLatin1(objv[objc - 1], text);
    kPrintf(newline ? "%s\n" : "%s", text.Get());
    // The original Tcl object, not the Latin-1 copy, becomes the result.
    Tcl_SetObjResult(interp, objv[objc - 1]);
    return TCL_OK;
}

//------------------------------------------------------------------------------
/// The first "." that is followed by neither "." nor "/", or -1.
int FindCmdDot(const char* word)
{
    // For /usr/obj.setpos the dot at index 8 splits path /usr/obj from command setpos; in ../a.b
    // the leading dots are skipped, because each is followed by a dot or a slash, and the split
    // falls at index 4.
    for (const char* p = word; *p; p++) {
        if ('.' == p[0] && '.' != p[1] && '/' != p[1]) {
            return int(p - word);
        }
    }
    return -1;
}

bool GetInArgs(kTclServer* ts, kCmd* cmd, int objc, Tcl_Obj* const objv[])
{
    // The word count must match the input count exactly; there are no defaults and no extra words.
    if (objc != cmd->GetNumInArgs()) {
        return false;
    }
    for (int i = 0; i < objc; i++) {
        kArg* arg = cmd->In();
        switch (arg->GetType()) {
            case kArg::Int: {
                int val;
                // A null interpreter keeps Tcl from writing its own conversion message; the caller
                // writes one naming the object and command.
                if (TCL_OK != Tcl_GetIntFromObj(nullptr, objv[i], &val)) {
                    return false;
                }
                arg->SetI(val);
                break;
            }
            case kArg::Float: {
                double val;
                if (TCL_OK != Tcl_GetDoubleFromObj(nullptr, objv[i], &val)) {
                    return false;
                }
                // Narrowed to float, so precision beyond float is lost.
                arg->SetF(float(val));
                break;
            }
            case kArg::Bool: {
                int val;
                if (TCL_OK != Tcl_GetBooleanFromObj(nullptr, objv[i], &val)) {
                    return false;
                }
                arg->SetB(0 != val);
                break;
            }
            case kArg::String: {
                kString scratch;
                const char* text = ts->GetLatin1Text(objv[i], scratch);
                // The word :null: stands for a null text, matching how OutArgObj and the writer
                // spell one.
                arg->SetS(0 == strcmp(text, ":null:") ? nullptr : text);
                break;
            }
            case kArg::Object: {
                kString scratch;
                const char* path = ts->GetLatin1Text(objv[i], scratch);
                // Only null gives a null object; a path Lookup does not resolve fails the whole
                // call.
                if (0 == strcmp(path, "null")) {
                    arg->SetO(nullptr);
                } else {
                    kRoot* o = kKernelServer::Instance()->Lookup(path);
                    if (!o) {
                        kPrintf("could not lookup '%s' as object!\n", path);
                        return false;
                    }
                    arg->SetO(o);
                }
                break;
            }
            case kArg::List:
                kPrintf("List values aren't acceptable in arguments.");
                return false;
            default:
                kError("kTclServer::_getInArg(): unsupported data type!");
        }
    }
    return true;
}

Tcl_Obj* ListArgObj(kTclServer* ts, const kArg& listArg);

/// The Tcl value of an output argument; null for a Void one.
Tcl_Obj* OutArgObj(kTclServer* ts, const kArg& arg, bool inList)
{
    // OutArgObj and ListArgObj call each other, so nested lists become nested Tcl lists.
    switch (arg.GetType()) {
        case kArg::Void:
            return nullptr;
        case kArg::Int:
            return Tcl_NewIntObj(arg.GetI());
        case kArg::Float:
            return Tcl_NewDoubleObj(double(arg.GetF()));
        case kArg::String:
            return ts->NewTclString(arg.GetS() ? arg.GetS() : ":null:");
        case kArg::Bool:
            // Booleans are spelled true and false, not 1 and 0.
            return arg.GetB() ? Tcl_NewStringObj("true", 4) : Tcl_NewStringObj("false", 5);
        case kArg::Object:
            if (arg.GetO()) {
                return ts->NewTclString(arg.GetO()->GetFullName().Get());
            }
            return Tcl_NewStringObj("null", 4);
        case kArg::List:
            return ListArgObj(ts, arg);
        default:
            if (inList) {
                kError("kTclServer _putOutListArg(): unsupported argument type!");
            }
            kError("kTclServer::_putOutArgs(): unsupported data type!");
    }
}

Tcl_Obj* ListArgObj(kTclServer* ts, const kArg& listArg)
{
    k_assert(kArg::List == listArg.GetType());
    int count = 0;
    // GetL returns the element array and sets count; Void elements are left out of the list.
    const kArg* elements = listArg.GetL(count);
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    for (int i = 0; i < count; i++) {
        Tcl_Obj* obj = OutArgObj(ts, elements[i], true);
        if (obj) {
            Tcl_ListObjAppendElement(nullptr, list, obj);
        }
    }
    return list;
}

void PutOutArgs(kTclServer* ts, kCmd* cmd)
{
    Tcl_Interp* interp = ts->GetInterp();
    const int numOut = cmd->GetNumOutArgs();
    cmd->Rewind();
    // A single output becomes the result itself, not a one-element list; no outputs give an empty
    // result, and two or more give a list with Void outputs skipped.
    if (1 == numOut) {
        Tcl_Obj* obj = OutArgObj(ts, *cmd->Out(), false);
        if (obj) {
            Tcl_SetObjResult(interp, obj);
        } else {
            Tcl_ResetResult(interp);
        }
        return;
    }
    Tcl_ResetResult(interp);
    if (0 == numOut) {
        return;
    }
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    for (int i = 0; i < numOut; i++) {
        Tcl_Obj* obj = OutArgObj(ts, *cmd->Out(), false);
        if (obj) {
            Tcl_ListObjAppendElement(nullptr, list, obj);
        }
    }
    Tcl_SetObjResult(interp, list);
}

/// Runs the engine command that objv[0] names with the words behind it as
/// inputs; outKnown tells whether the word named an object's command.
int RunEngineCommand(kTclServer* ts, int objc, Tcl_Obj* const objv[], bool& outKnown)
{
    outKnown = false;
    kKernelServer* ks = kKernelServer::Instance();
    kString scratch;
    const char* word = ts->GetLatin1Text(objv[0], scratch);
    const int dot = FindCmdDot(word);

    // With no dot, or with a leading dot, the current object receives the command, so setpos and
    // .setpos both go to the current object.
    kRoot* obj = ks->GetCwd();
    const char* cmdName = word;
    if (dot >= 0) {
        cmdName = word + dot + 1;
        if (dot > 0) {
            kString path;
            path.Set(word, dot);
            obj = ks->Lookup(path.Get());
            if (!obj) {
                return NoObject(ts, path.Get());
            }
        }
    }
    // A word ending in a dot, such as obj., names no command.
    if (0 == *cmdName) {
        return Fail(ts, "No command.");
    }
    kCmdProto* proto = obj->GetClass()->FindCmdByName(cmdName);
    if (!proto) {
        kString msg;
        // With a dot the word named an object's command, so the failure is also logged; a plain
        // unknown word gets only a result message.
        if (dot >= 0) {
            msg.Format("Object '%s' doesn't accept command '%s'", obj->GetFullName().Get(), cmdName);
            return FailLogged(ts, msg);
        }
        msg.Format("unknown command '%s'", word);
        return Fail(ts, msg.Get());
    }
    // From here on the word counts as known even if its arguments fail, so unknown still registers
    // it.
    outKnown = true;
    kCmd* cmd = proto->NewCmd();
    if (!GetInArgs(ts, cmd, objc - 1, objv + 1)) {
        // The command goes back to its prototype on every path after NewCmd.
        proto->RelCmd(cmd);
        kString msg;
        msg.Format("Broken input args, object '%s', command '%s'", obj->GetFullName().Get(), cmdName);
        return FailLogged(ts, msg);
    }
    obj->Dispatch(cmd);
    // Outputs are read into the result before RelCmd returns the command.
    PutOutArgs(ts, cmd);
    proto->RelCmd(cmd);
    return TCL_OK;
}

/// A word that named an engine command once, made a Tcl command of its own.
int CmdEngineWord(ClientData cd, Tcl_Interp*, int objc, Tcl_Obj* const objv[])
{
    bool known = false;
    // objv[0] is the word itself, the same shape unknown passes after dropping its own leading
    // word.
    return RunEngineCommand(Server(cd), objc, objv, known);
}

/// Lets Tcl find a known word directly next time instead of failing its
/// look-up and calling "unknown" again. The word still resolves its object
/// and command on every call, so it behaves exactly as through "unknown".
void RememberWord(kTclServer* ts, Tcl_Obj* wordObj)
{
    const char* word = Tcl_GetString(wordObj);
    Tcl_CmdInfo info;
    // Words holding :: are skipped, existing Tcl commands are never replaced, and registration
    // stops once ReserveWordCommand reports the limit.
    if (strstr(word, "::") || Tcl_GetCommandInfo(ts->GetInterp(), word, &info) ||
        !ts->ReserveWordCommand()) {
        return;
    }
    // There is no delete procedure, and kTclRemoveCommands removes only the fixed table, so
    // registered words stay until the interpreter is deleted.
    Tcl_CreateObjCommand(ts->GetInterp(), word, CmdEngineWord, ts, nullptr);
}

int CmdUnknown(ClientData cd, Tcl_Interp*, int objc, Tcl_Obj* const objv[])
{
    kTclServer* ts = Server(cd);
    if (objc < 2) {
        return Fail(ts, "No command.");
    }
    bool known = false;
    // objv[0] is the word unknown itself, so the engine word starts at objv[1].
    const int code = RunEngineCommand(ts, objc - 1, objv + 1, known);
    if (known) {
        RememberWord(ts, objv[1]);
    }
    return code;
}

//------------------------------------------------------------------------------
struct CommandEntry
{
    const char* name;
    Tcl_ObjCmdProc* proc;
};

// Creating a command under one of these names replaces any Tcl command of that name, including
// Tcl's own puts and exit.
const CommandEntry Commands[] = {
    { "new", CmdNew },
    { "delete", CmdDelete },
    { "sel", CmdSel },
    { "psel", CmdPsel },
    { "get", CmdGet },
    { "exists", CmdExists },
    { "dir", CmdDir },
    { "exit", CmdExit },
    { "puts", CmdPuts },
    { "unknown", CmdUnknown },
};

} // namespace

void kTclAddCommands(kTclServer* ts)
{
    k_assert(ts && ts->GetInterp());
    for (size_t i = 0; i < sizeof(Commands) / sizeof(Commands[0]); i++) {
        // Every procedure gets ts as client data, which Server casts back.
        Tcl_CreateObjCommand(ts->GetInterp(), Commands[i].name, Commands[i].proc, ts, nullptr);
    }
}

void kTclRemoveCommands(kTclServer* ts)
{
    k_assert(ts && ts->GetInterp());
    for (size_t i = 0; i < sizeof(Commands) / sizeof(Commands[0]); i++) {
        Tcl_DeleteCommand(ts->GetInterp(), Commands[i].name);
    }
}
