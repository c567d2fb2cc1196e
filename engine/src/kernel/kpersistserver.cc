/*
 * Loads, saves and clones objects through script servers. Loading reads "$key:value$" tags from
 * the head of an object file to pick the script server and the class, creates the object, and runs
 * the file with that object as the working object. Saving and cloning share one nesting protocol:
 * BeginObject pushes onto objStack, PutCmd passes commands, and EndObject pops. In Save mode a
 * saver script server writes everything to a temporary file that is renamed over the target at the
 * end. In Clone mode new objects of the same classes are created and each command is dispatched to
 * them.
 */
#include "kernel/kpersistserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "kernel/kscriptserver.h"
#include "platform/os/osfile.h"

#include <cstring>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kPersistServer");
    cl->SetInstanceSize(sizeof(kPersistServer));
    // Registers the class under kroot together with its four script commands.
    ks->AddClass("kroot", cl);
    kPersistServer::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kPersistServer);
}

kPersistServer* Self(kRoot* o)
{
    return static_cast<kPersistServer*>(o);
}

void n_setsavelevel(kRoot* o, kCmd* cmd)
{
    Self(o)->SetSaveLevel(cmd->In()->GetI());
}

void n_getsavelevel(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetSaveLevel());
}

void n_setsaverclass(kRoot* o, kCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    // A null string argument becomes an empty name.
    Self(o)->SetSaverClass(name ? name : "");
}

void n_getsaverclass(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetSaverClass().Get());
}

/// Size of the file head that holds the tags.
const int TagAreaSize = 256;
/// Longest tag value kept.
const int MaxTagValue = 127;

/// True when cl is base or derives from it.
bool DerivesFrom(const kClass* cl, const kClass* base)
{
    for (; cl; cl = cl->GetSuperClass()) {
        if (cl == base) {
            return true;
        }
    }
    return false;
}

/// The object's name when none is given: the file's last path component
/// without its extension.
kString NameFromFile(const char* fileName)
{
    kString path(fileName);
    path.ConvertBackslashes();
    kString name = path.ExtractFileName();
    const char* dot = strrchr(name.Get(), '.');
    if (dot) {
        name.TerminateAtIndex(int(dot - name.Get()));
    }
    return name;
}

} // namespace

const kClassModule kPersistServer::Module = { "kpersistserver", InitClass, NewObject };
kPersistServer* kPersistServer::Singleton = nullptr;

void kPersistServer::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setsavelevel_i", K_FOURCC('S', 'S', 'L', 'V'), n_setsavelevel);
    cl->AddCmd("i_getsavelevel_v", K_FOURCC('G', 'S', 'L', 'V'), n_getsavelevel);
    cl->AddCmd("v_setsaverclass_s", K_FOURCC('S', 'S', 'C', 'L'), n_setsaverclass);
    cl->AddCmd("s_getsaverclass_v", K_FOURCC('G', 'S', 'C', 'L'), n_getsaverclass);
    cl->EndCmds();
}

kPersistServer::kPersistServer() :
    refFileServer("/sys/servers/file2"),
    refSaver("/sys/servers/script"),
    file(nullptr),
    saveMode(SaveMode::Save),
    cloneTarget(nullptr),
    origCwd(nullptr),
    saveLevel(0),
    writeFailed(false)
{
    // Only one persist server may exist at a time.
    k_assert(0 == Singleton);
    Singleton = this;
}

kPersistServer::~kPersistServer()
{
    k_assert(0 == this->file);
    k_assert(0 != Singleton);
    Singleton = nullptr;
}

kPersistServer* kPersistServer::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

//------------------------------------------------------------------------------
bool kPersistServer::ReadTag(const char* fileName, const char* tagName, kString& outValue)
{
    k_assert(fileName && tagName);
    kFile* f = this->refFileServer->NewFileObject();
    k_assert(f);
    if (!f->Open(fileName, "r")) {
        f->Release();
        return false;
    }
    char buf[TagAreaSize];
    // Only the first TagAreaSize bytes are searched, and num is smaller for a shorter file.
    const int num = f->Read(buf, TagAreaSize);
    f->Close();
    f->Release();

    const int tagLen = int(strlen(tagName));
    for (int i = 0; i < num; i++) {
        if ('$' != buf[i]) {
            continue;
        }
        // buf is not terminated, so every search is bounded by num.
        const char* close = static_cast<const char*>(memchr(buf + i + 1, '$', size_t(num - i - 1)));
        if (!close) {
            kMessage("$...$ definition in object file outside first 256 bytes!");
            return false;
        }
        const int end = int(close - buf);
        const char* colon = static_cast<const char*>(memchr(buf + i + 1, ':', size_t(end - i - 1)));
        if (!colon) {
            kMessage("$...$ definition in object file broken!");
            return false;
        }
        // Example: with tagName "class" and "$class:kroot$" in the head, keyLen is 5 and the value
        // is "kroot".
        const int keyLen = int(colon - (buf + i + 1));
        if (keyLen == tagLen && 0 == memcmp(buf + i + 1, tagName, size_t(tagLen))) {
            int valueLen = end - int(colon - buf) - 1;
            // Longer values are cut to MaxTagValue characters.
            if (valueLen > MaxTagValue) {
                valueLen = MaxTagValue;
            }
            outValue.Set(colon + 1, valueLen);
            return true;
        }
        // Jumps past the rest of a tag with another key; the loop's increment then steps over its
        // closing "$".
        i = end;
    }
    return false;
}

kScriptServer* kPersistServer::FindScriptServer(const char* className)
{
    kKernelServer* ks = kKernelServer::Instance();
    const kClass* scriptServerClass = ks->FindClass("kscriptserver");
    // A server at the standard path is used only if its class is exactly the one asked for.
    kRoot* script = ks->Lookup("/sys/servers/script");
    if (script && 0 == strcmp(script->GetClass()->GetName(), className) &&
        script->IsA(scriptServerClass)) {
        return static_cast<kScriptServer*>(script);
    }
    const kClass* cl = ks->FindClass(className);
    // Other classes are rejected before anything is created, so no non-script object enters the
    // tree.
    if (!cl || !DerivesFrom(cl, scriptServerClass)) {
        kPrintf("kPersistServer: '%s' is no script server class!\n", className);
        return nullptr;
    }
    // Other script servers live as children of the persist server, named after their class, and
    // are created once and then reused.
    kRoot* localServer = this->Find(className);
    if (!localServer) {
        // The working object is switched so that the relative name className is created under this
        // object.
        ks->PushCwd(this);
        localServer = ks->NewNoFail(className, className);
        ks->PopCwd();
        k_assert(localServer);
    }
    if (!localServer->IsA(scriptServerClass)) {
        kPrintf("kPersistServer: '%s' is no script server!\n", localServer->GetFullName().Get());
        return nullptr;
    }
    return static_cast<kScriptServer*>(localServer);
}

kRoot* kPersistServer::LoadFromFile(const char* path, const char* objName)
{
    kString parser, className;
    // Both the parser tag and the class tag must be present.
    if (!this->ReadTag(path, "parser", parser) || !this->ReadTag(path, "class", className)) {
        return nullptr;
    }
    kScriptServer* loaderServer = this->FindScriptServer(parser.Get());
    if (!loaderServer) {
        kPrintf("kPersistServer: object file '%s' names no script server!\n", path);
        return nullptr;
    }
    kKernelServer* ks = kKernelServer::Instance();
    if (!ks->FindClass(className.Get())) {
        kPrintf("kPersistServer: object file '%s' names the unknown class '%s'!\n", path,
                className.Get());
        return nullptr;
    }
    // objName is resolved like any path, relative to the current working object unless it is
    // absolute.
    kRoot* obj = ks->NewNoFail(className.Get(), objName);
    if (!obj) {
        return nullptr;
    }
    // The script may destroy what it was given.
    kRef<kRoot> ref(obj);
    // The object is the working object while its script runs, so the script's relative names and
    // commands apply to it.
    ks->PushCwd(obj);
    kString result;
    const bool ok = loaderServer->RunScript(path, result);
    ks->PopCwd();
    if (!ok) {
        kPrintf("kPersistServer: object file '%s' failed to load!\n", path);
        // The kRef shows whether the script left the object alive, and only then is it released.
        if (ref.IsValid()) {
            ref->Release();
        }
        return nullptr;
    }
    return ref.IsValid() ? ref.Get() : nullptr;
}

kRoot* kPersistServer::LoadObject(const char* fileName, const char* name)
{
    k_assert(fileName);
    // Example: "gfx\tree.k2" with no name given yields "tree".
    const kString objName = name ? kString(name) : NameFromFile(fileName);
    k_assert(!objName.IsEmpty());

    kKernelServer* ks = kKernelServer::Instance();
    kRoot* existing = ks->Lookup(objName.Get());
    // Loading over an existing object is a fatal error.
    if (existing) {
        kError("kPersistServer: trying to overwrite existing object '%s'!\n",
               existing->GetFullName().Get());
    }
    // If the path is not a loadable file, it is tried as a directory holding "_main.k2".
    kRoot* obj = this->LoadFromFile(fileName, objName.Get());
    if (!obj) {
        kString mainFile(fileName);
        mainFile.Append("/_main.k2");
        obj = this->LoadFromFile(mainFile.Get(), objName.Get());
    }
    if (!obj) {
        kMessage("kPersistServer: Could not load object '%s'!\n", fileName);
    }
    return obj;
}

//------------------------------------------------------------------------------
void kPersistServer::SetSaveMode(SaveMode mode)
{
    this->saveMode = mode;
}

kPersistServer::SaveMode kPersistServer::GetSaveMode() const
{
    return this->saveMode;
}

void kPersistServer::SetSaveLevel(int level)
{
    this->saveLevel = level;
}

int kPersistServer::GetSaveLevel() const
{
    return this->saveLevel;
}

void kPersistServer::SetSaverClass(const char* name)
{
    k_assert(name);
    const kString saverClass(name);
    k_assert(!saverClass.IsEmpty());
    // An unknown or unsuitable class leaves the current saver unchanged.
    kScriptServer* saver = this->FindScriptServer(saverClass.Get());
    if (saver) {
        this->refSaver.SetPath(saver->GetFullName().Get());
    }
}

kString kPersistServer::GetSaverClass()
{
    return kString(this->refSaver->GetClass()->GetName());
}

//------------------------------------------------------------------------------
bool kPersistServer::BeginObject(kRoot* obj, const char* name)
{
    k_assert(obj && name);
    switch (this->saveMode) {
        case SaveMode::Save:
            return this->BeginSave(obj, name);
        case SaveMode::Clone:
            return this->BeginClone(obj, name);
    }
    // Reached only for a saveMode other than Save and Clone.
    return false;
}

bool kPersistServer::EndObject()
{
    switch (this->saveMode) {
        case SaveMode::Save:
            return this->EndSave();
        case SaveMode::Clone:
            return this->EndClone();
    }
    return false;
}

bool kPersistServer::BeginSave(kRoot* obj, const char* fname)
{
    kScriptServer* saver = this->refSaver.Get();
    k_assert(saver);
    // An empty stack marks the outermost object, which opens the file.
    if (this->objStack.IsEmpty()) {
        k_assert(0 == this->file);
        k_assert(fname);
        k_assert(obj);
        // The target is replaced only by a completely written file.
        this->fileName = fname;
        this->tempFileName = this->fileName;
        this->tempFileName.Append(".tmp");
        this->writeFailed = false;
        this->file = saver->WriteBegin(this->tempFileName.Get(), obj);
        if (!this->file) {
            kPrintf("kPersistServer: could not open file '%s' for writing!\n", fname);
            return false;
        }
    } else {
        k_assert(this->file);
        if (!saver->WriteBeginNewObject(this->file, obj, this->objStack.Top())) {
            // A nested write failure is only recorded, and obj is still pushed so the matching
            // EndSave stays balanced; FinishFile sees the failure at the end.
            this->writeFailed = true;
        }
    }
    this->objStack.Push(obj);
    return true;
}

bool kPersistServer::EndSave()
{
    kRoot* obj = this->objStack.Pop();
    k_assert(obj);
    kScriptServer* saver = this->refSaver.Get();
    if (!this->objStack.IsEmpty()) {
        if (!saver->WriteEndObject(this->file, obj, this->objStack.Top())) {
            this->writeFailed = true;
        }
        return true;
    }
    k_assert(this->file);
    const bool written = saver->WriteEnd(this->file);
    // The file is forgotten before FinishFile so a new save can start; the result depends on both
    // WriteEnd and any failure recorded by nested calls or PutCmd.
    this->file = nullptr;
    return this->FinishFile(written && !this->writeFailed);
}

bool kPersistServer::FinishFile(bool written)
{
    kFileServer2* fs = this->refFileServer.Get();
    // Both names go through ManglePath before the platform rename.
    const kString tempPath = fs->ManglePath(this->tempFileName);
    if (written) {
        const kString path = fs->ManglePath(this->fileName);
        if (os::RenameFile(tempPath.Get(), path.Get())) {
            return true;
        }
    }
    // On any failure the temporary file is deleted, and a file already at the target stays as it
    // was.
    kPrintf("kPersistServer: could not write file '%s'!\n", this->fileName.Get());
    fs->DeleteFile(this->tempFileName);
    return false;
}

bool kPersistServer::BeginClone(kRoot* obj, const char* name)
{
    kKernelServer* ks = kKernelServer::Instance();
    if (this->objStack.IsEmpty()) {
        // A clone inside its own source would be cloned again without end.
        for (const kRoot* o = ks->GetCwd(); o; o = o->GetParent()) {
            if (o == obj) {
                kPrintf("kPersistServer: cannot clone '%s' into itself!\n", obj->GetFullName().Get());
                return false;
            }
        }
        // Replaying onto an existing object would overwrite it, whatever its class.
        kRoot* existing = ks->Lookup(name);
        if (existing) {
            kPrintf("kPersistServer: clone target '%s' exists!\n", existing->GetFullName().Get());
            return false;
        }
        this->origCwd = ks->GetCwd();
    }
    // The clone has obj's class and is created at name relative to the current working object,
    // which for nested calls is the parent clone.
    this->cloneTarget = ks->New(obj->GetClass()->GetName(), name);
    k_assert(this->cloneTarget->GetRefCount() == 1);
    // The current working object is pushed, and the clone becomes the working object so nested
    // objects are created under it.
    this->objStack.Push(ks->GetCwd());
    ks->SetCwd(this->cloneTarget);
    return true;
}

bool kPersistServer::EndClone()
{
    kRoot* obj = this->objStack.Pop();
    k_assert(obj);
    // Popping back to a parent clone makes that clone the target of the commands that follow.
    // Popping the outermost level leaves cloneTarget on the top clone. Example: cloning A with
    // child B into C creates C, then C/B; the inner EndClone puts C back into cloneTarget and the
    // outer one leaves it there for GetCloneTarget.
    if (obj != this->origCwd) {
        this->cloneTarget = obj;
    }
    kKernelServer::Instance()->SetCwd(obj);
    return true;
}

//------------------------------------------------------------------------------
kCmd* kPersistServer::GetCmd(kRoot* o, kFourCC id)
{
    k_assert(o);
    kCmdProto* proto = o->GetClass()->FindCmdById(id);
    if (!proto) {
        kError("kPersistServer::GetCmd(): unknown command '%s' for object '%s'\n",
               kFourCCToString(id), o->GetFullName().Get());
    }
    // The command comes from the prototype of its class and is given back to it in PutCmd.
    return proto->NewCmd();
}

bool kPersistServer::PutCmd(kCmd* cmd)
{
    return this->PutCmd(0, cmd);
}

bool kPersistServer::PutCmd(int level, kCmd* cmd)
{
    k_assert(cmd);
    bool ok = true;
    // Commands below saveLevel are dropped; with saveLevel 1, PutCmd(cmd) uses level 0 and is
    // skipped, while PutCmd(1, cmd) is kept.
    if (level >= this->saveLevel) {
        if (SaveMode::Save == this->saveMode) {
            ok = this->refSaver->WriteCmd(this->file, cmd);
            if (!ok) {
                this->writeFailed = true;
            }
        } else {
            k_assert(this->cloneTarget);
            this->cloneTarget->Dispatch(cmd);
        }
    }
    // Every command is returned to its prototype whether it was kept, dropped or failed, so the
    // caller must not use it after this call.
    cmd->GetProto()->RelCmd(cmd);
    return ok;
}

kRoot* kPersistServer::GetCloneTarget() const
{
    return this->cloneTarget;
}
