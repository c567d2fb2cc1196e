#ifndef K_ROOT_H
#define K_ROOT_H
//------------------------------------------------------------------------------
/**
    @class kRoot
    The base of every engine object: a named node in the one object tree
    rooted at "/", reachable by a "/"-separated path, reference counted,
    scriptable through its class's commands and able to write itself out as
    script commands.

    An object starts with a reference count of 1 and is destroyed when
    Release brings the count to 0 or when its parent is destroyed, whatever
    its own count. Destroying an object destroys its subtree and clears every
    kRef that points into it.
*/
#include "kernel/ktypes.h"
#include "kernel/kcmd.h"
#include "util/kstring.h"
#include "util/klist.h"
#include "util/knode.h"

class kClass;
class kKernelServer;
class kPersistServer;
struct kClassModule;

class kRoot
{
public:
    /// Save mode bits: the children are written before the own commands.
    static const int SaveChildrenFirst = (1 << 0);
    /// Save mode bits: the children are not written at all.
    static const int SaveNoChildren = (1 << 1);

    kRoot();

    //--- the five virtual operations every engine class starts with ----------
    /// Called once after New has named the object and linked it into the tree.
    virtual void Initialize();
    /// Decrements the count and destroys the object at 0; true when destroyed.
    virtual bool Release();
    /// Writes the commands that recreate the object's state.
    virtual bool SaveCmds(kPersistServer* ps);
    /// The byte size of one object of the class.
    virtual int GetInstanceSize() const;
    /// Destroys the children, clears the references, leaves the parent.
    virtual ~kRoot();

    kRoot(const kRoot&) = delete;
    kRoot& operator=(const kRoot&) = delete;

    //--- name and class -------------------------------------------------------
    const char* GetName() const;
    void SetName(const char* str);
    kClass* GetClass() const;
    /// Set once by kClass::NewObject.
    void SetClass(kClass* cl);
    /// True when the object's class is cl or a descendant of cl.
    bool IsA(const kClass* cl) const;
    /// True when the object's class is exactly cl.
    bool IsInstanceOf(const kClass* cl) const;

    //--- reference count ------------------------------------------------------
    void AddRef();
    int GetRefCount() const;

    //--- tree -----------------------------------------------------------------
    kRoot* GetParent() const;
    /// First and last child, or null.
    kRoot* GetHead() const;
    kRoot* GetTail() const;
    /// Next and previous sibling, or null.
    kRoot* GetSucc() const;
    kRoot* GetPred() const;
    /// Makes child the first child of this object.
    void AddHead(kRoot* child);
    /// Makes child the last child of this object.
    void AddTail(kRoot* child);
    /// Unlinks this object from its parent.
    void Remove();
    /// "." is this object, ".." its parent, else the first child of that name.
    kRoot* Find(const char* str) const;
    /// Re-orders the children by name, byte-wise ascending.
    void Sort();

    //--- paths ----------------------------------------------------------------
    /// The path from the root ("/", "/sys", ...).
    kString GetFullName() const;
    /// The relative path from this object to other ("../../d").
    kString GetRelPath(const kRoot* other) const;
    /// The instance sizes of this object and all its descendants.
    int GetTreeSize() const;

    //--- commands and persistence ---------------------------------------------
    /// Runs a command on this object; true.
    bool Dispatch(kCmd* cmd);
    void SetSaveModeFlags(int flags);
    int GetSaveModeFlags() const;
    /// SaveAs with the object's own name.
    bool Save();
    /// Writes the object and its subtree through the persistence server.
    bool SaveAs(const char* name);
    /// A copy of the object and its subtree, named name relative to the
    /// working object.
    kRoot* Clone(const char* name);
    /// Clears every kRef that points at this object.
    void InvalidateAllRefs();

    /// The class module of kroot.
    static const kClassModule Module;
    /// The script commands of kroot.
    static void InitCmds(kClass* cl);

private:
    friend class kRefBase;

    /// The steps of SaveAs and Clone; children are saved or cloned by mode.
    bool SaveSelfAndChildren(kPersistServer* ps, bool clone);
    static kRoot* FromNode(kNode* node);
    void AppendFullName(kString& outPath) const;

    kNode siblingNode;
    kString name;
    kList refList;
    kClass* instanceClass;
    kRoot* parent;
    kList childList;
    int refCount;
    int saveModeFlags;
};

//------------------------------------------------------------------------------
inline const char* kRoot::GetName() const
{
    return this->name.Get();
}

inline kClass* kRoot::GetClass() const
{
    return this->instanceClass;
}

inline void kRoot::AddRef()
{
    this->refCount++;
}

inline int kRoot::GetRefCount() const
{
    return this->refCount;
}

inline kRoot* kRoot::GetParent() const
{
    return this->parent;
}

inline kRoot* kRoot::FromNode(kNode* node)
{
    return node ? static_cast<kRoot*>(node->GetPtr()) : nullptr;
}

inline kRoot* kRoot::GetHead() const
{
    return FromNode(this->childList.GetHead());
}

inline kRoot* kRoot::GetTail() const
{
    return FromNode(this->childList.GetTail());
}

inline kRoot* kRoot::GetSucc() const
{
    return this->siblingNode.IsLinked() ? FromNode(this->siblingNode.GetSucc()) : nullptr;
}

inline kRoot* kRoot::GetPred() const
{
    return this->siblingNode.IsLinked() ? FromNode(this->siblingNode.GetPred()) : nullptr;
}

inline bool kRoot::Dispatch(kCmd* cmd)
{
    k_assert(cmd->GetProto());
    cmd->Rewind();
    cmd->GetProto()->Dispatch(this, cmd);
    cmd->Rewind();
    return true;
}

inline void kRoot::SetSaveModeFlags(int flags)
{
    this->saveModeFlags = flags;
}

inline int kRoot::GetSaveModeFlags() const
{
    return this->saveModeFlags;
}

#endif
