#ifndef K_CLASS_H
#define K_CLASS_H
//------------------------------------------------------------------------------
/**
    @class kClass
    The registry record of one engine class, named by its lower-case script
    class name ("kroot"). It knows its parent class, its CamelCase proper
    name, its instance size, the command prototypes it declares itself and,
    once EndCmds has run, a table sorted by id of the commands of the class
    and all its ancestors. Command ids are unique along a class chain.

    refCount counts the registered classes whose parent is this class; the
    kernel server frees classes leaves first at shutdown.
*/
#include "kernel/ktypes.h"
#include "kernel/kcmdprotonative.h"
#include "util/kstring.h"
#include "util/khashnode.h"
#include "util/khashlist.h"
#include "util/kkeyarray.h"

class kRoot;
class kKernelServer;

class kClass : public kHashNode
{
public:
    /// Runs once at registration: proper name, size, parent, commands.
    typedef bool (*InitFunction)(kClass* cl, kKernelServer* ks);
    /// Constructs one object of the class.
    typedef kRoot* (*NewFunction)();

    /// Runs the init function at once.
    kClass(const char* name, kKernelServer* ks, InitFunction initFunc, NewFunction newFunc);
    /// Leaves the parent class and frees the command tables.
    ~kClass();

    kClass(const kClass&) = delete;
    kClass& operator=(const kClass&) = delete;

    /// A new object of this class, its instanceClass set.
    kRoot* NewObject();

    void SetProperName(const char* name);
    const char* GetProperName() const;
    void SetInstanceSize(int size);
    int GetInstanceSize() const;
    kClass* GetSuperClass() const;
    /// Links the parent class (kKernelServer::AddClass does this).
    void SetSuperClass(kClass* superClass);

    //--- command tables -------------------------------------------------------
    /// Starts the list of this class's own commands.
    void BeginCmds();
    /// Declares one command of this class.
    void AddCmd(const char* protoDef, kFourCC id, kCmdProc proc);
    /// Builds the id table of this class and its ancestors; a repeated id is
    /// fatal.
    void EndCmds();
    /// The command of that name of this class or an ancestor, or null.
    kCmdProto* FindCmdByName(const char* name) const;
    /// The command of that id from the nearest class up the chain that has a
    /// table, or null.
    kCmdProto* FindCmdById(kFourCC id) const;
    /// The commands this class declares itself, in order; null without any.
    kHashList* GetCmdList() const;

    //--- subclass count -------------------------------------------------------
    void AddRef();
    void RemRef();
    int GetRefCount() const;

private:
    kKernelServer* kernelServer;
    kClass* superClass;
    kString properName;
    kHashList* cmdList;
    kKeyArray<kCmdProto*>* cmdTable;
    int refCount;
    int instanceSize;
    InitFunction initFunction;
    NewFunction newFunction;
};

//------------------------------------------------------------------------------
inline kCmdProto* kClass::FindCmdById(kFourCC id) const
{
    const kClass* cl = this;
    while (cl && !cl->cmdTable) {
        cl = cl->superClass;
    }
    kCmdProto* proto = nullptr;
    if (cl) {
        cl->cmdTable->Find(int(id), proto);
    }
    return proto;
}

inline kClass* kClass::GetSuperClass() const
{
    return this->superClass;
}

inline int kClass::GetInstanceSize() const
{
    return this->instanceSize;
}

inline const char* kClass::GetProperName() const
{
    return this->properName.Get();
}

inline kHashList* kClass::GetCmdList() const
{
    return this->cmdList;
}

inline int kClass::GetRefCount() const
{
    return this->refCount;
}

#endif
