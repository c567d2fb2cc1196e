/*
 * kRoot is the base of the named object tree. Each object has a name, a class, a parent, a child
 * list linked through each child's siblingNode, a reference count starting at 1, and a refList of
 * kRefBase references that point at it. Release deletes the object at zero. The destructor
 * releases each child until it dies, nulls the references and unlinks from the parent. Saving and
 * cloning drive the kernel's persist server in order: BeginObject, then SaveSelfAndChildren (which
 * recurses into children through Save or Clone), then EndObject. saveModeFlags set the order and
 * whether children are written.
 */
#include "kernel/kroot.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"
#include "kernel/kref.h"
#include "util/karray.h"

#include <algorithm>
#include <cstring>

namespace
{

bool InitClass(kClass* cl, kKernelServer* /*ks*/)
{
    cl->SetProperName("kRoot");
    cl->SetInstanceSize(sizeof(kRoot));
    // Unlike the server classes, kroot is registered under no parent class.
    kRoot::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kRoot);
}

/// The chain of objects from the top of the tree down to o.
void GetChain(const kRoot* o, kArray<const kRoot*>& outChain)
{
    // Example: for /a/b the loop collects [b, a, /], and the reverse gives [/, a, b].
    for (; o; o = o->GetParent()) {
        outChain.Append(o);
    }
    // Collected bottom-up; the path is read top-down.
    std::reverse(outChain.Begin(), outChain.End());
}

} // namespace

const kClassModule kRoot::Module = { "kroot", InitClass, NewObject };

//------------------------------------------------------------------------------
kRoot::kRoot() :
    siblingNode(this),
    instanceClass(nullptr),
    parent(nullptr),
    refCount(1),
    saveModeFlags(0)
{
}

kRoot::~kRoot()
{
    // Objects are expected to die only through Release reaching zero.
    k_assert(this->refCount == 0);
    if (kKernelServer::HasInstance()) {
        kKernelServer* ks = kKernelServer::Instance();
        // If this object is the kernel's current object, that is cleared so it never points at
        // freed memory.
        if (ks->GetCwd() == this) {
            ks->SetCwd(nullptr);
        }
    }
    // Children die with their parent, whatever their own counts.
    kRoot* child;
    while ((child = this->GetHead())) {
        // Release is called until it returns true, meaning the child was deleted; the child's
        // destructor unlinks it, so GetHead then moves on to the next child.
        while (!child->Release()) {
        }
    }
    // References are nulled before the object goes away, so holders see an invalid reference
    // instead of a dangling pointer.
    this->InvalidateAllRefs();
    this->Remove();
}

//------------------------------------------------------------------------------
void kRoot::Initialize()
{
}

bool kRoot::Release()
{
    k_assert(refCount > 0);
    // When this returns true the object is gone, and the caller must not touch it.
    if (--this->refCount == 0) {
        kDelete(this);
        return true;
    }
    return false;
}

bool kRoot::SaveCmds(kPersistServer* /*ps*/)
{
    // kRoot itself writes no commands and reports success.
    return true;
}

int kRoot::GetInstanceSize() const
{
    // This requires SetClass to have been called.
    k_assert(this->instanceClass);
    return this->instanceClass->GetInstanceSize();
}

//------------------------------------------------------------------------------
void kRoot::SetName(const char* str)
{
    this->name = str;
}

void kRoot::SetClass(kClass* cl)
{
    this->instanceClass = cl;
}

bool kRoot::IsA(const kClass* cl) const
{
    // IsA matches the object's own class or any ancestor, whereas IsInstanceOf matches the exact
    // class only.
    for (const kClass* c = this->instanceClass; c; c = c->GetSuperClass()) {
        if (c == cl) {
            return true;
        }
    }
    return false;
}

bool kRoot::IsInstanceOf(const kClass* cl) const
{
    return this->instanceClass == cl;
}

//------------------------------------------------------------------------------
void kRoot::AddHead(kRoot* child)
{
    k_assert(child);
    child->parent = this;
    this->childList.AddHead(&child->siblingNode);
}

void kRoot::AddTail(kRoot* child)
{
    k_assert(child);
    child->parent = this;
    this->childList.AddTail(&child->siblingNode);
}

void kRoot::Remove()
{
    // This may be called on an object that is in no list; parent is cleared either way.
    if (this->siblingNode.IsLinked()) {
        this->siblingNode.Remove();
    }
    this->parent = nullptr;
}

kRoot* kRoot::Find(const char* str) const
{
    k_assert(str);
    // Only "." (self) and ".." (the parent, null at the top) are special. Any other string,
    // slashes included, is compared to the direct children's names.
    if ('.' == str[0]) {
        if (0 == str[1]) {
            return const_cast<kRoot*>(this);
        }
        if (('.' == str[1]) && (0 == str[2])) {
            return this->parent;
        }
    }
    for (kRoot* child = this->GetHead(); child; child = child->GetSucc()) {
        // If names repeat, the first matching child in list order is returned.
        if (0 == strcmp(child->GetName(), str)) {
            return child;
        }
    }
    return nullptr;
}

void kRoot::Sort()
{
    kArray<kRoot*> children;
    kRoot* child;
    // The children are unlinked into an array, sorted by name and relinked. stable_sort keeps
    // children with equal names in their previous order.
    while ((child = this->GetHead())) {
        child->siblingNode.Remove();
        children.Append(child);
    }
    std::stable_sort(children.Begin(), children.End(), [](const kRoot* a, const kRoot* b) {
        return strcmp(a->GetName(), b->GetName()) < 0;
    });
    for (int i = 0; i < children.Size(); i++) {
        this->childList.AddTail(&children[i]->siblingNode);
    }
}

//------------------------------------------------------------------------------
void kRoot::AppendFullName(kString& outPath) const
{
    // Example: with a root named "/", a child "sys" and a grandchild "var", the path builds as
    // "/", then "/sys" (no separator after the root), then "/sys/var".
    if (this->parent) {
        this->parent->AppendFullName(outPath);
        // The root's own name is the separator.
        const bool parentIsRoot = (!this->parent->parent) && (0 == strcmp(this->parent->GetName(), "/"));
        if (!parentIsRoot) {
            outPath.Append("/");
        }
    }
    outPath.Append(this->name);
}

kString kRoot::GetFullName() const
{
    kString path;
    this->AppendFullName(path);
    return path;
}

kString kRoot::GetRelPath(const kRoot* other) const
{
    k_assert(other);
    // Short cases for self, parent and direct child skip building the chains.
    if (other == this) {
        return kString(".");
    }
    if (other == this->parent) {
        return kString("..");
    }
    if (other->parent == this) {
        return kString(other->GetName());
    }
    kArray<const kRoot*> thisChain;
    kArray<const kRoot*> otherChain;
    GetChain(this, thisChain);
    GetChain(other, otherChain);
    int common = 0;
    // Example: from /a/b/c to /a/d the chains share [/, a], so common is 2, giving "../../" +
    // "d/", and after stripping, "../../d".
    while ((common < thisChain.Size()) && (common < otherChain.Size()) &&
           (thisChain[common] == otherChain[common])) {
        common++;
    }
    kString path;
    for (int i = common; i < thisChain.Size(); i++) {
        path.Append("../");
    }
    for (int i = common; i < otherChain.Size(); i++) {
        path.Append(otherChain[i]->GetName());
        path.Append("/");
    }
    path.StripTrailingSlash();
    return path;
}

int kRoot::GetTreeSize() const
{
    // This sums the class instance sizes over the whole subtree, not the memory actually
    // allocated.
    int size = this->GetInstanceSize();
    for (const kRoot* child = this->GetHead(); child; child = child->GetSucc()) {
        size += child->GetTreeSize();
    }
    return size;
}

//------------------------------------------------------------------------------
void kRoot::InvalidateAllRefs()
{
    kNode* node;
    // Invalidate unlinks the reference from refList, so the loop ends once every reference is
    // nulled.
    while ((node = this->refList.GetHead())) {
        static_cast<kRefBase*>(node)->Invalidate();
    }
}

//------------------------------------------------------------------------------
bool kRoot::SaveSelfAndChildren(kPersistServer* ps, bool clone)
{
    bool result = true;
    const bool childrenFirst = 0 != (this->saveModeFlags & SaveChildrenFirst);
    const bool saveChildren = 0 == (this->saveModeFlags & SaveNoChildren);
    if (!childrenFirst) {
        result = this->SaveCmds(ps);
    }
    if (saveChildren) {
        for (kRoot* child = this->GetHead(); child; child = child->GetSucc()) {
            if (clone) {
                // Each child opens its own object on the persist server through Clone or Save,
                // inside this object's BeginObject and EndObject.
                child->Clone(child->GetName());
            } else {
                child->Save();
            }
        }
    }
    if (childrenFirst) {
        result = this->SaveCmds(ps);
    }
    // The result reflects only this object's SaveCmds; the children's results are ignored.
    return result;
}

bool kRoot::Save()
{
    return this->SaveAs(this->GetName());
}

bool kRoot::SaveAs(const char* objName)
{
    k_assert(objName);
    kPersistServer* ps = kKernelServer::Instance()->GetPersistServer();
    k_assert(ps);
    // kError aborts, so a failed BeginObject does not reach the save below.
    if (!ps->BeginObject(this, objName)) {
        kError("kRoot::SaveAs(): BeginObject() failed!");
    }
    const bool saved = this->SaveSelfAndChildren(ps, false);
    // The file is only in place once EndObject has written and renamed it.
    const bool written = ps->EndObject();
    // Both the object's commands and the EndObject write must succeed.
    return saved && written;
}

kRoot* kRoot::Clone(const char* objName)
{
    k_assert(objName);
    kPersistServer* ps = kKernelServer::Instance()->GetPersistServer();
    k_assert(ps);
    const kPersistServer::SaveMode oldMode = ps->GetSaveMode();
    // Clone mode is set for the whole subtree and restored at the end.
    ps->SetSaveMode(kPersistServer::SaveMode::Clone);
    if (!ps->BeginObject(this, objName)) {
        kError("kRoot::Clone(): BeginObject() failed!");
    }
    // The clone target is available only after BeginObject has run in clone mode.
    kRoot* clone = ps->GetCloneTarget();
    // Failures while cloning are not reported; the caller gets whatever object the persist server
    // created.
    this->SaveSelfAndChildren(ps, true);
    ps->EndObject();
    ps->SetSaveMode(oldMode);
    return clone;
}
