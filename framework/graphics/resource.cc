/*
 * Resolves a resource name into a scene node under the graphics pool, loading the file it lives in
 * only when no other handle has done so. A name reads category/file/path: the category is a node
 * under the pool (the pool itself when empty), the file is the root node found in or loaded into
 * that category, and the rest is a path of child names under that root. The handle holds
 * references on both the root and the node, and Unload releases both.
 */
#include "graphics/resource.h"
#include "kernel/kkernelserver.h"
#include "scene/kscenenode.h"
#include "util/karray.h"

TOLL_IMPLEMENT_RTTI(Graphics::Resource, Foundation::RefCounted)

namespace Graphics
{

namespace
{

/// The parts between the slashes, empty ones included ("/box" has an empty
/// category).
kArray<kString> SplitName(const kString& name)
{
    kArray<kString> parts;
    const char* text = name.Get();
    const char* start = text;
    for (const char* c = text;; c++) {
        if ('/' == *c || 0 == *c) {
            // ExtractRange takes the offset and length of the part just ended; the terminating
            // zero closes the last part, so "chars/hero/body" gives "chars", "hero" and "body".
            parts.Append(name.ExtractRange(int(start - text), int(c - start)));
            if (0 == *c) {
                break;
            }
            start = c + 1;
        }
    }
    return parts;
}

} // namespace

//------------------------------------------------------------------------------
Resource::Resource()
{
}

//------------------------------------------------------------------------------
Resource::~Resource()
{
    if (this->IsLoaded()) {
        this->Unload();
    }
}

//------------------------------------------------------------------------------
kRoot*
Resource::GetPool()
{
    // The pool is looked up on each call and must exist.
    kRoot* pool = kKernelServer::Instance()->Lookup("/res/gfx");
    k_assert2(pool, "/res/gfx");
    return pool;
}

//------------------------------------------------------------------------------
kSceneNode*
Resource::GetNode() const
{
    return this->refNode.IsValid() ? static_cast<kSceneNode*>(this->refNode.Get()) : nullptr;
}

//------------------------------------------------------------------------------
/**
    A file already loaded by another handle is shared, even when this handle
    names a child of it: releasing it to load it again would pull the nodes
    from under the other handles' render contexts.
*/
void
Resource::Load()
{
    k_assert(!this->name.IsEmpty());
    k_assert(!this->IsLoaded());
    kKernelServer* kernel = kKernelServer::Instance();
    kRoot* pool = GetPool();

    const kArray<kString> parts = SplitName(this->name);
    k_assert(parts.Size() >= 2);
    kRoot* category = pool;
    if (!parts[0].IsEmpty()) {
        // A missing category node is created as a plain kroot under the pool so the file can load
        // into it.
        category = pool->Find(parts[0].Get());
        if (!category) {
            kernel->PushCwd(pool);
            category = kernel->New("kroot", parts[0].Get());
            kernel->PopCwd();
        }
        k_assert(category);
    }

    // Looked up by the file's name inside the category, which is where an earlier load of the same
    // file put it.
    kRoot* root = category->Find(parts[1].Get());
    if (root) {
        root->AddRef();
    } else {
        kString file;
        if (parts[0].IsEmpty()) {
            // With an empty category, "/box" loads gfxlib:box.k2 straight into the pool.
            file.Format("gfxlib:%s.k2", parts[1].Get());
        } else {
            file.Format("gfxlib:%s/%s.k2", parts[0].Get(), parts[1].Get());
        }
        kernel->PushCwd(category);
        root = kernel->Load(file.Get());
        kernel->PopCwd();
        if (!root) {
            kError("Resource: Failed to load resource '%s'\n", this->name.Get());
        }
    }
    this->refRootNode = root;

    kRoot* node = root;
    // Parts from the third on walk down from the root; "chars/hero/body" ends at the child body of
    // the root loaded from gfxlib:chars/hero.k2.
    for (int i = 2; node && i < parts.Size(); i++) {
        node = node->Find(parts[i].Get());
    }
    if (!node || !node->IsA(kernel->FindClass("kscenenode"))) {
        kError("Resource: Failed to load resource '%s'\n", this->name.Get());
    }
    node->AddRef();
    this->refNode = node;
    // The node's resources are preloaded as soon as the handle is loaded.
    static_cast<kSceneNode*>(node)->PreloadResources();
}

//------------------------------------------------------------------------------
void
Resource::Unload()
{
    k_assert(this->IsLoaded());
    this->refNode->Release();
    this->refNode.Invalidate();
    if (this->refRootNode.IsValid()) {
        this->refRootNode->Release();
        this->refRootNode.Invalidate();
    }
}

} // namespace Graphics
