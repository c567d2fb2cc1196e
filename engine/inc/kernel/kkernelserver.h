#ifndef K_KERNELSERVER_H
#define K_KERNELSERVER_H
//------------------------------------------------------------------------------
/**
    @class kKernelServer
    The one object that every engine object is made by. It keeps the
    registry of classes (looked up by lower-case script class name), creates
    objects of a class by name at a path of the object tree, keeps the
    current working object and a stack of earlier ones, routes all text
    output to the current log handler and owns the kernel's servers: the file
    server, the persistence server, the remote server and the time server.

    There is exactly one kernel server; everything reaches it through
    Instance(). Paths are "/"-separated; a path that does not begin with "/"
    is relative to the working object. Paths of K_MAXPATH bytes or more are
    refused.
*/
#include "kernel/ktypes.h"
#include "kernel/kclass.h"
#include "kernel/kref.h"
#include "util/khashlist.h"
#include "util/kstack.h"

#include <cstdarg>

class kRoot;
class kEnv;
class kLogHandler;
class kDefaultLogHandler;
class kFileServer2;
class kPersistServer;
class kTimeServer;
class kRemoteServer;
class kWin32Wrapper;
struct kClassModule;

class kKernelServer
{
public:
    /// A class package: registers its class modules, parents first.
    typedef void (*PackageFunction)(kKernelServer* ks);

    /// Registers the kernel package and creates the root and the servers.
    kKernelServer();
    /// Releases the servers and the tree, then frees the classes; classes
    /// still referenced at that point are a fatal error.
    ~kKernelServer();

    kKernelServer(const kKernelServer&) = delete;
    kKernelServer& operator=(const kKernelServer&) = delete;

    /// The kernel server (asserts that it exists).
    static kKernelServer* Instance();
    /// True while a kernel server exists.
    static bool HasInstance();

    //--- classes --------------------------------------------------------------
    /// Calls the package function once.
    void AddPackage(PackageFunction package);
    /// Registers a class module; a known name returns the known class.
    kClass* AddModule(const char* name, kClass::InitFunction initFunc,
                      kClass::NewFunction newFunc);
    kClass* AddModule(const kClassModule& module);
    /// Links cl to its parent class (fatal when the parent is unknown).
    void AddClass(const char* superClassName, kClass* cl);
    /// The class of that script name, or null.
    kClass* FindClass(const char* name) const;

    //--- objects --------------------------------------------------------------
    /// An object with no name and no parent; null for an unknown class.
    kRoot* NewUnnamedObject(const char* className);
    /// The object at path, created when missing; failures are fatal.
    kRoot* New(const char* className, const char* path);
    /// The object at path, created when missing; null on failure.
    kRoot* NewNoFail(const char* className, const char* path);
    /// The object at path, or null.
    kRoot* Lookup(const char* path) const;
    /// Loads an object file through the persistence server.
    kRoot* Load(const char* path);
    /// True when the path begins with "/".
    static bool IsAbsPath(const char* path);

    //--- working object -------------------------------------------------------
    /// Null means the root.
    void SetCwd(kRoot* o);
    kRoot* GetCwd() const;
    /// Remembers the working object and makes o (null: the root) the new one.
    void PushCwd(kRoot* o);
    /// Returns the working object and goes back to the remembered one (the
    /// root when that object has died meanwhile).
    kRoot* PopCwd();
    kRoot* GetRoot() const;

    //--- output ---------------------------------------------------------------
    /// Closes the current handler and installs and opens the new one (null:
    /// the default handler).
    void SetLogHandler(kLogHandler* handler);
    kLogHandler* GetLogHandler() const;
    kDefaultLogHandler* GetDefaultLogHandler() const;
    void Print(const char* format, ...) K_PRINTF_FORMAT(2, 3);
    void Message(const char* format, ...) K_PRINTF_FORMAT(2, 3);

    //--- frame and servers ----------------------------------------------------
    /// Publishes the heap statistics under /sys/var once per frame.
    void Trigger();
    /// Replaces the file server by a new object of the named class.
    void ReplaceFileServer(const char* className);
    /// The kernel's servers, or null once released.
    kFileServer2* GetFileServer() const;
    kPersistServer* GetPersistServer() const;
    kTimeServer* GetTimeServer() const;
    kRemoteServer* GetRemoteServer() const;

private:
    /// Creates the object at path; reports failures fatally or by a line.
    kRoot* CheckCreatePath(const char* className, const char* path, bool dieOnError);
    /// Frees the classes, leaves first; reports those left over.
    void FreeClasses();

    kRef<kFileServer2> fileServer;
    kRef<kPersistServer> persistServer;
    kRef<kTimeServer> timeServer;
    kRef<kRemoteServer> remoteServer;
    kHashList classList;
    kRoot* root;
    kRoot* cwd;
    /// Earlier working objects, as references that clear when they die.
    kStack<kRef<kRoot>*> cwdStack;
    kDefaultLogHandler* defaultLogHandler;
    kLogHandler* logHandler;
    kRef<kEnv> memHighWaterSize;
    kRef<kEnv> memTotalSize;
    kRef<kEnv> memTotalCount;
    kWin32Wrapper* win32Wrapper;
};

//------------------------------------------------------------------------------
inline kRoot* kKernelServer::GetCwd() const
{
    return this->cwd;
}

inline kRoot* kKernelServer::GetRoot() const
{
    return this->root;
}

inline kLogHandler* kKernelServer::GetLogHandler() const
{
    return this->logHandler;
}

inline kDefaultLogHandler* kKernelServer::GetDefaultLogHandler() const
{
    return this->defaultLogHandler;
}

inline bool kKernelServer::IsAbsPath(const char* path)
{
    return path && ('/' == path[0]);
}

#endif
