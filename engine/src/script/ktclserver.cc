/*
 * Runs Tcl scripts for the engine and writes object state out as Tcl scripts. The constructor
 * creates an interpreter, loads the Latin-1 encoding and registers the engine commands. Text moves
 * between the engine's Latin-1 strings and Tcl's UTF-8 through NewTclString, GetLatin1 and
 * GetLatin1Text, which skip conversion when every byte is below 0x80. Run and RunScript evaluate
 * through Eval and report errors through kError or kPrintf depending on failOnError. Writing goes
 * WriteBegin, then nested begin, WriteCmd and WriteEndObject calls that raise and lower
 * indentLevel, then WriteEnd, which reports whether the levels balanced.
 */
#include "script/ktclserver.h"
#include "ktclcmds.h"
#include "kscripttext.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"

#include <tcl.h>

#include <cstring>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    // The class is registered under kscriptserver.
    cl->SetProperName("kTclServer");
    cl->SetInstanceSize(sizeof(kTclServer));
    ks->AddClass("kscriptserver", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kTclServer);
}

bool IsAscii(const char* str, int length)
{
    for (int i = 0; i < length; i++) {
        // ASCII bytes are identical in Latin-1 and UTF-8, so only bytes of 0x80 and above need
        // conversion.
        if (static_cast<unsigned char>(str[i]) >= 0x80) {
            return false;
        }
    }
    return true;
}

void InitTclLibrary()
{
    // Once per process: Tcl finds its encodings and script library.
    static bool done = false;
    // Tcl_FindExecutable runs once, before the first interpreter is created.
    if (!done) {
        Tcl_FindExecutable(nullptr);
        done = true;
    }
}

} // namespace

const kClassModule kTclServer::Module = { "ktclserver", InitClass, NewObject };

kTclServer::kTclServer() :
    interp(nullptr),
    latin1(nullptr),
    indentLevel(0),
    numWordCommands(0)
{
    InitTclLibrary();
    this->interp = Tcl_CreateInterp();
    k_assert(this->interp);
    // The standard script library is optional: without it Tcl's built-in
    // commands still work.
    Tcl_Init(this->interp);
    // The Latin-1 encoding handle is kept for the server's lifetime and freed in the destructor.
    this->latin1 = Tcl_GetEncoding(this->interp, "iso8859-1");
    k_assert(this->latin1);
    // Clears anything Tcl_Init left in the result, such as a failure message.
    Tcl_ResetResult(this->interp);
    kTclAddCommands(this);
}

kTclServer::~kTclServer()
{
    // The commands are removed while the interpreter still exists, then the encoding and the
    // interpreter are released.
    kTclRemoveCommands(this);
    Tcl_FreeEncoding(this->latin1);
    Tcl_DeleteInterp(this->interp);
    this->interp = nullptr;
}

//------------------------------------------------------------------------------
Tcl_Obj* kTclServer::NewTclString(const char* text) const
{
    k_assert(text);
    const int len = int(strlen(text));
    if (IsAscii(text, len)) {
        return Tcl_NewStringObj(text, len);
    }
    Tcl_DString ds;
    // A Latin-1 byte such as 0xE9 becomes the two UTF-8 bytes 0xC3 0xA9.
    Tcl_ExternalToUtfDString(this->latin1, text, len, &ds);
    Tcl_Obj* obj = Tcl_NewStringObj(Tcl_DStringValue(&ds), Tcl_DStringLength(&ds));
    Tcl_DStringFree(&ds);
    return obj;
}

void kTclServer::GetLatin1(Tcl_Obj* obj, kString& outText) const
{
    k_assert(obj);
    int len = 0;
    const char* utf = Tcl_GetStringFromObj(obj, &len);
    if (IsAscii(utf, len)) {
        outText.Set(utf, len);
        return;
    }
    Tcl_DString ds;
    Tcl_UtfToExternalDString(this->latin1, utf, len, &ds);
    outText.Set(Tcl_DStringValue(&ds), Tcl_DStringLength(&ds));
    Tcl_DStringFree(&ds);
}

const char* kTclServer::GetLatin1Text(Tcl_Obj* obj, kString& scratch) const
{
    k_assert(obj);
    int len = 0;
    const char* utf = Tcl_GetStringFromObj(obj, &len);
    if (IsAscii(utf, len)) {
        // ASCII text is returned as Tcl's own string, valid only while obj keeps that
        // representation; other text lands in scratch, which the caller must keep alive while
        // using the pointer.
        return utf;
    }
    this->GetLatin1(obj, scratch);
    return scratch.Get();
}

bool kTclServer::ReserveWordCommand()
{
    // The count of words RememberWord may register only grows, so at most MaxWordCommands are ever
    // created.
    if (this->numWordCommands >= MaxWordCommands) {
        return false;
    }
    this->numWordCommands++;
    return true;
}

void kTclServer::SetResult(const char* text) const
{
    Tcl_SetObjResult(this->interp, this->NewTclString(text));
}

void kTclServer::GetResult(kString& outText) const
{
    this->GetLatin1(Tcl_GetObjResult(this->interp), outText);
}

int kTclServer::Eval(const char* text, int length)
{
    int code;
    if (IsAscii(text, length)) {
        // TCL_EVAL_GLOBAL evaluates at global level, so variables the script sets are globals even
        // when Eval is called from inside a procedure.
        code = Tcl_EvalEx(this->interp, text, length, TCL_EVAL_GLOBAL);
    } else {
        Tcl_DString ds;
        Tcl_ExternalToUtfDString(this->latin1, text, length, &ds);
        code = Tcl_EvalEx(this->interp, Tcl_DStringValue(&ds), Tcl_DStringLength(&ds),
                          TCL_EVAL_GLOBAL);
        Tcl_DStringFree(&ds);
    }
    // A "return" at the top of a script ends it normally, also when the
    // script runs from inside another command.
    return (TCL_RETURN == code) ? TCL_OK : code;
}

//------------------------------------------------------------------------------
bool kTclServer::Run(const char* str, kString& outResult)
{
    k_assert(str);
    const int code = this->Eval(str, int(strlen(str)));
    // The result is fetched before checking the code, so on failure outResult holds the error
    // message.
    this->GetResult(outResult);
    if (TCL_OK != code) {
        if (this->failOnError) {
            kError("*** Tcl error '%s'\n", outResult.Get());
        } else {
            kPrintf("*** Tcl error '%s'\n", outResult.Get());
        }
        return false;
    }
    return true;
}

bool kTclServer::RunScript(const char* fileName, kString& outResult)
{
    k_assert(fileName);
    kFile* file = kFileServer2::Instance()->NewFileObject();
    k_assert(file);
    if (!file->Open(fileName, "r")) {
        file->Release();
        kError("Tcl_Eval(): could not open tcl script '%s'\n", fileName);
    }
    const int fileSize = file->GetSize();
    // One extra byte holds a terminator, because Eval is given strlen; a zero byte inside the file
    // ends the script there.
    char* scriptBuffer = kNewArray(char, fileSize + 1);
    k_assert(scriptBuffer);
    const int bytesRead = file->Read(scriptBuffer, fileSize);
    k_assert(bytesRead == fileSize);
    scriptBuffer[fileSize] = 0;
    file->Close();
    file->Release();

    const int code = this->Eval(scriptBuffer, int(strlen(scriptBuffer)));
    kDeleteArray(scriptBuffer);
    if (TCL_OK != code) {
        // The line within the script where the error arose, added to the error info together with
        // the file name.
        const int line = Tcl_GetErrorLine(this->interp);
        kString trace;
        trace.Format("\n    (file \"%.150s\" line %d)", fileName, line);
        // The file name is Latin-1, so the trace is converted to UTF-8 before Tcl stores it.
        trace.Latin1ToUtf8();
        Tcl_AddErrorInfo(this->interp, trace.Get());
        this->GetResult(outResult);
        if (this->failOnError) {
            kError("*** Tcl error '%s' in file %s line %d.\n", outResult.Get(), fileName, line);
        } else {
            kPrintf("*** Tcl error '%s' in file %s line %d.\n", outResult.Get(), fileName, line);
        }
        return false;
    }
    this->GetResult(outResult);
    return true;
}

kString kTclServer::Prompt()
{
    // With /usr/scene as current object the prompt is "/usr/scene> ".
    kString prompt = kKernelServer::Instance()->GetCwd()->GetFullName();
    prompt.Append("> ");
    return prompt;
}

//------------------------------------------------------------------------------
void kTclServer::AppendIndent(kString& line) const
{
    for (int i = 0; i < this->indentLevel; i++) {
        line.Append("\t");
    }
}

bool kTclServer::WriteSelLine(kFile* file, const kRoot* from, const kRoot* to) const
{
    kString line;
    this->AppendIndent(line);
    line.Append("sel ");
    // The relative path from from to to is written bare when it holds only letters, digits and
    // _-./, and quoted otherwise.
    kScriptText::AppendName(line, from->GetRelPath(to).Get());
    line.Append("\n");
    return file->PutS(line.Get());
}

kFile* kTclServer::WriteBegin(const char* filename, kRoot* obj)
{
    k_assert(filename);
    k_assert(obj);
    // Reset so a write that stopped midway does not indent the next file.
    this->indentLevel = 0;
    kFile* file = kFileServer2::Instance()->NewFileObject();
    k_assert(file);
    if (!file->Open(filename, "w")) {
        kPrintf("kTclServer::WriteBegin(): failed to open file '%s' for writing!\n", filename);
        file->Release();
        return nullptr;
    }
    // The header names the writing server's class and the saved object's class between $ markers
    // inside comment lines.
    kString header("# ---\n# $parser:");
    header.Append(this->GetClass()->GetName());
    header.Append("$ $class:");
    header.Append(obj->GetClass()->GetName());
    header.Append("$\n# ---\n");
    if (!file->PutS(header.Get())) {
        kPrintf("kTclServer::WriteBegin(): failed to write file '%s'!\n", filename);
        file->Close();
        file->Release();
        return nullptr;
    }
    return file;
}

bool kTclServer::WriteBeginNewObject(kFile* file, kRoot* obj, kRoot* owner)
{
    k_assert(file);
    k_assert(obj);
    k_assert(owner);
    kString line;
    this->AppendIndent(line);
    line.Append("new ");
    line.Append(obj->GetClass()->GetName());
    line.Append(" ");
    kScriptText::AppendName(line, obj->GetName());
    line.Append("\n");
    const bool ok = file->PutS(line.Get());
    // The level rises even when the write fails, so WriteEndObject's decrement keeps the count
    // balanced.
    this->indentLevel++;
    // The sel into the new object is written one level deeper than the new line; the result is
    // false if either write failed.
    return this->WriteSelLine(file, owner, obj) && ok;
}

bool kTclServer::WriteBeginNewObjectCmd(kFile* file, kRoot* obj, kRoot* owner, kCmd* cmd)
{
    k_assert(file);
    k_assert(obj);
    k_assert(owner);
    k_assert(cmd);
    // The command line itself creates the object, followed by the same indent and sel as
    // WriteBeginNewObject.
    const bool ok = this->WriteCmd(file, cmd);
    this->indentLevel++;
    return this->WriteSelLine(file, owner, obj) && ok;
}

bool kTclServer::WriteBeginSelObject(kFile* file, kRoot* obj, kRoot* owner)
{
    k_assert(file);
    k_assert(obj);
    k_assert(owner);
    this->indentLevel++;
    return this->WriteSelLine(file, owner, obj);
}

bool kTclServer::WriteCmd(kFile* file, kCmd* cmd)
{
    k_assert(file);
    k_assert(cmd);
    const char* name = cmd->GetProto()->GetName();
    k_assert(name);
    kString line;
    this->AppendIndent(line);
    line.Append(".");
    line.Append(name);
    // Rewinding before and after leaves the argument cursor at the start for whoever reads the
    // command next.
    cmd->Rewind();
    const int numArgs = cmd->GetNumInArgs();
    for (int i = 0; i < numArgs; i++) {
        line.Append(" ");
        kScriptText::AppendArg(line, *cmd->In());
    }
    cmd->Rewind();
    line.Append("\n");
    return file->PutS(line.Get());
}

bool kTclServer::WriteEndObject(kFile* file, kRoot* obj, kRoot* owner)
{
    k_assert(file);
    k_assert(obj);
    k_assert(owner);
    // Decremented before the sel back to owner, so that line sits at the level of the object's own
    // new line.
    this->indentLevel--;
    return this->WriteSelLine(file, obj, owner);
}

bool kTclServer::WriteEnd(kFile* file)
{
    k_assert(file);
    const bool ok = file->PutS("# ---\n# Eof\n");
    file->Close();
    file->Release();
    // False when begins and ends did not pair up, even if every write succeeded.
    return ok && (0 == this->indentLevel);
}
