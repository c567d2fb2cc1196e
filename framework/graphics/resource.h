#ifndef TOLL_GRAPHICS_RESOURCE_H
#define TOLL_GRAPHICS_RESOURCE_H
//------------------------------------------------------------------------------
/**
    @class Graphics::Resource
    A handle on one loaded scene file below the graphics resource pool
    "/res/gfx". The name is "category/name" (the file
    "gfxlib:category/name.k2") or "category/name/child/..." for a node below
    the file's root. Handles naming the same file share its nodes: each
    loaded handle holds one reference on the file's root node and one on
    the node it renders, so a file lives until its last handle unloads.
    A file or child that does not exist is a fatal error naming it.
*/
#include "foundation/refcounted.h"
#include "kernel/kref.h"
#include "kernel/kroot.h"
#include "util/kstring.h"

class kSceneNode;

namespace Graphics
{

class Resource : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    Resource();
    /// Unloads a loaded resource.
    virtual ~Resource();

    void SetName(const kString& n);
    const kString& GetName() const;
    /// Loads or shares the file and finds the node (asserts a name and
    /// that nothing is loaded).
    void Load();
    /// Lets go of the nodes (asserts that they are loaded).
    void Unload();
    bool IsLoaded() const;
    /// The node rendered, or null when not loaded.
    kSceneNode* GetNode() const;

    /// The pool every resource is looked up in.
    static kRoot* GetPool();

private:
    kString name;
    kRef<kRoot> refRootNode;
    kRef<kRoot> refNode;
};

//------------------------------------------------------------------------------
inline void
Resource::SetName(const kString& n)
{
    this->name = n;
}

inline const kString&
Resource::GetName() const
{
    return this->name;
}

inline bool
Resource::IsLoaded() const
{
    return this->refNode.IsValid();
}

} // namespace Graphics

#endif
