/*
 * Keeps the single kernel server, which holds the registry of classes by name and the tree of
 * named objects under a root. Objects are addressed by "/"-separated paths, either from the root
 * or from a current working object. The constructor registers the kernel package and builds the
 * root, the standard servers and the memory variables under /sys. New and NewNoFail create objects
 * along a path, Lookup finds them, and PushCwd/PopCwd switch the working object for a nested
 * scope. Output goes through a replaceable log handler that falls back to a default one, and
 * destruction releases the servers and the tree before the classes.
 */
#include "kernel/kkernelserver.h"
#include "kernel/kclassmodule.h"
#include "kernel/kdefaultloghandler.h"
#include "kernel/kenv.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelpackage.h"
#include "kernel/kloghandler.h"
#include "kernel/kpersistserver.h"
#include "kernel/kremoteserver.h"
#include "kernel/kroot.h"
#include "kernel/ktimeserver.h"
#include "kernel/kwin32wrapper.h"

#include <cstdio>
#include <cstring>

namespace
{

// The one live kernel server; the constructor sets it, the destructor clears it, and Instance and
// HasInstance read it.
kKernelServer* Singleton = nullptr;

/// The next non-empty "/"-separated component of a writable path, cut off
/// with a terminator; null at the end. cursor moves behind it.
char* NextComponent(char*& cursor)
{
    // Example on "a//b/": successive calls return "a", then "b", then null, because runs of
    // slashes are skipped and the trailing slash leaves nothing.
    while ('/' == *cursor) {
        cursor++;
    }
    if (0 == *cursor) {
        return nullptr;
    }
    char* start = cursor;
    while (*cursor && ('/' != *cursor)) {
        cursor++;
    }
    // The separator is overwritten with a terminator so start becomes a string of its own; at the
    // end of the text the cursor stays on the terminator.
    if (*cursor) {
        *cursor++ = 0;
    }
    return start;
}

/// "." and ".." only navigate; no object can be found under those names.
bool IsNavigation(const char* name)
{
    return (0 == strcmp(name, ".")) || (0 == strcmp(name, ".."));
}

/// Releases a server and clears the kernel's reference to it.
template<class TYPE>
void ReleaseServer(kRef<TYPE>& ref)
{
    if (ref.IsValid()) {
        kRoot* server = ref.Get();
        // The reference is cleared before Release so the kernel never holds a pointer to an object
        // that is being released.
        ref.Invalidate();
        server->Release();
    }
}

} // namespace

//------------------------------------------------------------------------------
kKernelServer::kKernelServer() :
    classList(64),
    root(nullptr),
    cwd(nullptr),
    defaultLogHandler(nullptr),
    logHandler(nullptr),
    win32Wrapper(nullptr)
{
    this->win32Wrapper = kNew(kWin32Wrapper);
    // Only one kernel server may exist at a time.
    k_assert(0 == Singleton);
    Singleton = this;
    // The default handler is created and opened before any package is added, so class registration
    // can already log.
    this->defaultLogHandler = kNew(kDefaultLogHandler);
    this->SetLogHandler(this->defaultLogHandler);

    // The kernel classes must be registered before NewUnnamedObject can make a "kroot".
    this->AddPackage(kKernelPackage);

    // The root is made without a path because New resolves paths from root or cwd, and neither
    // exists yet.
    this->root = this->NewUnnamedObject("kroot");
    k_assert(this->root);
    this->root->SetName("/");
    this->cwd = this->root;

    // Each New creates the missing "sys" and "servers" parents as kroot objects, which is why
    // these calls need the root in place.
    this->fileServer = static_cast<kFileServer2*>(this->New("kfileserver2", "/sys/servers/file2"));
    this->persistServer = static_cast<kPersistServer*>(this->New("kpersistserver", "/sys/servers/persist"));
    this->remoteServer = static_cast<kRemoteServer*>(this->New("kremoteserver", "/sys/servers/remote"));
    this->timeServer = static_cast<kTimeServer*>(this->New("ktimeserver", "/sys/servers/time"));
    this->memHighWaterSize = static_cast<kEnv*>(this->New("kenv", "/sys/var/mem_highwatersize"));
    this->memTotalSize = static_cast<kEnv*>(this->New("kenv", "/sys/var/mem_totalsize"));
    this->memTotalCount = static_cast<kEnv*>(this->New("kenv", "/sys/var/mem_totalcount"));
}

kKernelServer::~kKernelServer()
{
    // Passing null switches back to the default handler, which this destructor closes and deletes
    // further down.
    this->SetLogHandler(nullptr);

    ReleaseServer(this->timeServer);
    ReleaseServer(this->persistServer);
    ReleaseServer(this->fileServer);
    ReleaseServer(this->remoteServer);
    // The object tree is released before FreeClasses, so classes are freed only after the objects
    // made from them.
    if (this->root) {
        this->root->Release();
        this->root = nullptr;
        this->cwd = nullptr;
    }

    this->FreeClasses();

    this->logHandler->Close();
    this->logHandler = nullptr;
    kLogHandler::SetTarget(nullptr);
    kDelete(this->defaultLogHandler);
    this->defaultLogHandler = nullptr;
    Singleton = nullptr;
    kDelete(this->win32Wrapper);
    this->win32Wrapper = nullptr;
    kRef<kRoot>* ref;
    // Each entry was allocated by PushCwd and is freed here.
    while ((ref = this->cwdStack.Pop())) {
        kDelete(ref);
    }
}

void kKernelServer::FreeClasses()
{
    // Leaves first: a class is freed once no registered class derives from it.
    bool freedOne = true;
    // A pass frees every class whose count is zero; passes repeat until the list is empty or a
    // pass frees nothing, and whatever is left is reported.
    while (freedOne && !this->classList.IsEmpty()) {
        freedOne = false;
        kHashNode* node = this->classList.GetHead();
        while (node) {
            // The successor is read before the node may be removed and deleted.
            kHashNode* next = node->GetSucc();
            kClass* cl = static_cast<kClass*>(node);
            if (0 == cl->GetRefCount()) {
                cl->Remove();
                kDelete(cl);
                freedOne = true;
            }
            node = next;
        }
    }
    if (!this->classList.IsEmpty()) {
        kPrintf("~kKernelServer(): ref_count error cleaning up class list!\n");
        kPrintf("Offending classes:\n");
        for (kHashNode* node = this->classList.GetHead(); node; node = node->GetSucc()) {
            const kClass* cl = static_cast<kClass*>(node);
            kPrintf("%s: refcount %d\n", cl->GetName(), cl->GetRefCount());
        }
        kError("kKernelServer: Refcount errors occured during cleanup, check log for details!\n");
    }
}

kKernelServer* kKernelServer::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

bool kKernelServer::HasInstance()
{
    return 0 != Singleton;
}

//------------------------------------------------------------------------------
void kKernelServer::AddPackage(PackageFunction package)
{
    k_assert(package);
    package(this);
}

kClass* kKernelServer::AddModule(const char* name, kClass::InitFunction initFunc,
                                 kClass::NewFunction newFunc)
{
    k_assert(name && initFunc && newFunc);
    // A name that is already registered returns the existing class; its functions are not
    // replaced.
    kClass* cl = this->FindClass(name);
    if (!cl) {
        cl = kNew(kClass)(name, this, initFunc, newFunc);
        this->classList.AddTail(cl);
    }
    return cl;
}

kClass* kKernelServer::AddModule(const kClassModule& module)
{
    return this->AddModule(module.name, module.initFunction, module.newFunction);
}

void kKernelServer::AddClass(const char* superClassName, kClass* cl)
{
    k_assert(superClassName);
    k_assert(cl);
    kClass* superClass = this->FindClass(superClassName);
    if (!superClass) {
        kError("kKernelServer::AddClass(): Could not open super class '%s'\n", superClassName);
    }
    // The superclass's count includes this subclass, which keeps FreeClasses from deleting the
    // superclass first.
    superClass->AddRef();
    cl->SetSuperClass(superClass);
}

kClass* kKernelServer::FindClass(const char* name) const
{
    k_assert(name);
    return static_cast<kClass*>(this->classList.Find(name));
}

//------------------------------------------------------------------------------
kRoot* kKernelServer::NewUnnamedObject(const char* className)
{
    k_assert(className);
    kClass* cl = this->FindClass(className);
    // Returns null for an unknown class name; the object is neither named nor linked into the
    // tree.
    return cl ? cl->NewObject() : nullptr;
}

kRoot* kKernelServer::CheckCreatePath(const char* className, const char* path, bool dieOnError)
{
    k_assert(className);
    k_assert(path);
    // New dies on every failure, NewNoFail prints it and returns null.
    void (*report)(const char*, ...) = dieOnError ? kError : kPrintf;

    // The copy needs a byte for the terminator, so a path of K_MAXPATH bytes or more is refused.
    if (strlen(path) >= size_t(K_MAXPATH)) {
        report("kKernelServer: Path too long for new object of class '%s' (%d bytes or more)!\n",
               className, K_MAXPATH);
        return nullptr;
    }
    char buf[K_MAXPATH];
    kStrNCopy(buf, path, sizeof(buf));
    char* cursor = buf;
    char* component = NextComponent(cursor);
    if (!component) {
        report("kKernelServer: Empty name for new object of class '%s'!\n", className);
        return nullptr;
    }

    // Example: for "/sys/servers/time" with nothing yet under the root, "sys" and "servers" are
    // created as kroot objects and the last component "time" as className.
    kRoot* cur = IsAbsPath(path) ? this->root : this->cwd;
    char* nextComponent;
    // Every component except the last is a parent; component always trails one step behind
    // nextComponent.
    while ((nextComponent = NextComponent(cursor))) {
        kRoot* child = cur->Find(component);
        if (!child) {
            // A missing "." or ".." cannot be created, so such a path fails.
            child = IsNavigation(component) ? nullptr : this->NewUnnamedObject("kroot");
            if (!child) {
                report("kKernelServer: Couldn't create object '%s' in path '%s'.\n", component, path);
                return nullptr;
            }
            // Each new object is named and linked under its parent before Initialize runs.
            child->SetName(component);
            cur->AddTail(child);
            child->Initialize();
        }
        cur = child;
        component = nextComponent;
    }

    // An object that already exists under the last name is returned whatever its class, and
    // nothing new is made.
    kRoot* o = cur->Find(component);
    if (o) {
        return o;
    }
    o = IsNavigation(component) ? nullptr : this->NewUnnamedObject(className);
    if (!o) {
        report("kKernelServer: Couldn't create object '%s' of class '%s'.\n", path, className);
        return nullptr;
    }
    o->SetName(component);
    cur->AddTail(o);
    o->Initialize();
    return o;
}

kRoot* kKernelServer::New(const char* className, const char* path)
{
    // With dieOnError set, every failure goes through kError.
    kRoot* o = this->CheckCreatePath(className, path, true);
    k_assert(o);
    return o;
}

kRoot* kKernelServer::NewNoFail(const char* className, const char* path)
{
    return this->CheckCreatePath(className, path, false);
}

kRoot* kKernelServer::Lookup(const char* path) const
{
    k_assert(path);
    // An empty path finds nothing, while "/" has no components and yields the root.
    if (0 == path[0]) {
        return nullptr;
    }
    if (strlen(path) >= size_t(K_MAXPATH)) {
        kPrintf("kKernelServer::Lookup(): path too long (%d bytes or more)!\n", K_MAXPATH);
        return nullptr;
    }
    char buf[K_MAXPATH];
    kStrNCopy(buf, path, sizeof(buf));
    char* cursor = buf;
    kRoot* cur = IsAbsPath(path) ? this->root : this->cwd;
    char* component;
    // The walk stops at the first missing component and returns null.
    while (cur && (component = NextComponent(cursor))) {
        cur = cur->Find(component);
    }
    return cur;
}

kRoot* kKernelServer::Load(const char* path)
{
    k_assert(path);
    kPersistServer* ps = this->GetPersistServer();
    k_assert(ps);
    return ps->LoadObject(path, nullptr);
}

//------------------------------------------------------------------------------
void kKernelServer::SetCwd(kRoot* o)
{
    // Null resets the working object to the root.
    this->cwd = o ? o : this->root;
}

void kKernelServer::PushCwd(kRoot* o)
{
    // The previous working object is kept through a kRef, so PopCwd can tell whether it was
    // destroyed in the meantime.
    this->cwdStack.Push(kNew(kRef<kRoot>)(this->cwd));
    this->cwd = o ? o : this->root;
}

kRoot* kKernelServer::PopCwd()
{
    kRoot* prev = this->cwd;
    kRef<kRoot>* ref = this->cwdStack.Pop();
    k_assert2(ref, "PopCwd() without a PushCwd()");
    // A previous working object that no longer exists is replaced by the root; the return value is
    // the working object that was active before the pop.
    this->cwd = ref->IsValid() ? ref->Get() : this->root;
    kDelete(ref);
    return prev;
}

//------------------------------------------------------------------------------
void kKernelServer::SetLogHandler(kLogHandler* handler)
{
    // The old handler is closed only when it is open, because Close asserts that it is.
    if (this->logHandler && this->logHandler->IsOpen()) {
        this->logHandler->Close();
    }
    this->logHandler = handler ? handler : this->defaultLogHandler;
    // The global target follows the handler before the new handler is opened; Open asserts it was
    // closed, which the Close above ensures even when the same handler is set again.
    kLogHandler::SetTarget(this->logHandler);
    this->logHandler->Open();
}

void kKernelServer::Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Without a handler, output goes straight to standard output.
    if (this->logHandler) {
        this->logHandler->Print(format, args);
    } else {
        vprintf(format, args);
    }
    va_end(args);
}

void kKernelServer::Message(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    if (this->logHandler) {
        this->logHandler->Message(format, args);
    } else {
        vprintf(format, args);
    }
    va_end(args);
}

//------------------------------------------------------------------------------
void kKernelServer::Trigger()
{
    int highWaterSize = 0;
    int totalSize = 0;
    int totalCount = 0;
    // Copies the current memory statistics into the three kenv variables under /sys/var, skipping
    // any that has been released.
    kMemoryStats(highWaterSize, totalSize, totalCount);
    if (this->memHighWaterSize.IsValid()) {
        this->memHighWaterSize->SetI(highWaterSize);
    }
    if (this->memTotalSize.IsValid()) {
        this->memTotalSize->SetI(totalSize);
    }
    if (this->memTotalCount.IsValid()) {
        this->memTotalCount->SetI(totalCount);
    }
}

void kKernelServer::ReplaceFileServer(const char* className)
{
    k_assert(className);
    // The old server is released first; if it were still found at this path, New would return it
    // instead of creating className.
    ReleaseServer(this->fileServer);
    kRoot* o = this->New(className, "/sys/servers/file2");
    // The cast below is only sound for a file server class.
    k_assert(o->IsA(this->FindClass("kfileserver2")));
    this->fileServer = static_cast<kFileServer2*>(o);
    k_assert(this->fileServer.IsValid());
}

kFileServer2* kKernelServer::GetFileServer() const
{
    // Returns null once the server has been released or destroyed.
    return this->fileServer.IsValid() ? this->fileServer.Get() : nullptr;
}

kPersistServer* kKernelServer::GetPersistServer() const
{
    return this->persistServer.IsValid() ? this->persistServer.Get() : nullptr;
}

kTimeServer* kKernelServer::GetTimeServer() const
{
    return this->timeServer.IsValid() ? this->timeServer.Get() : nullptr;
}

kRemoteServer* kKernelServer::GetRemoteServer() const
{
    return this->remoteServer.IsValid() ? this->remoteServer.Get() : nullptr;
}
