/*
 * Drawable mesh node, registered under kmaterialnode. It stores a mesh file name, a group index,
 * mesh usage flags and an optional resource loader path. LoadResources loads a shared kMesh2 keyed
 * by name and usage. At render time, ApplyGeometry sets the mesh and the chosen group's vertex and
 * index ranges, and RenderGeometry then draws an indexed triangle list. CheckMesh guards both
 * steps and logs a bad mesh or group once; a later successful load allows the message again. A new
 * mesh name releases the current mesh, and the new one loads on the next LoadResources.
 */
#include "scene/kshapenode.h"
#include "gfx2/kmeshgroup.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kShapeNode");
    cl->SetInstanceSize(int(sizeof(kShapeNode)));
    ks->AddClass("kmaterialnode", cl);
    kShapeNode::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kShapeNode);
}

kShapeNode* Self(kRoot* obj)
{
    return static_cast<kShapeNode*>(obj);
}

void n_setmesh(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetMesh(cmd->In()->GetS());
}

void n_getmesh(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(Self(obj)->GetMesh());
}

void n_setgroupindex(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetGroupIndex(cmd->In()->GetI());
}

void n_getgroupindex(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetI(Self(obj)->GetGroupIndex());
}

void n_setmeshresourceloader(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetMeshResourceLoader(cmd->In()->GetS());
}

void n_getmeshresourceloader(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(Self(obj)->GetMeshResourceLoader());
}

void n_setvertexshaderneed(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetVertexShaderNeed(cmd->In()->GetB());
}

void n_getvertexshaderneed(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetB(Self(obj)->GetVertexShaderNeed());
}

} // namespace

const kClassModule kShapeNode::Module = {"kshapenode", InitClass, NewObject};

void kShapeNode::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setmesh_s", K_FOURCC('S', 'M', 'S', 'H'), n_setmesh);
    cl->AddCmd("s_getmesh_v", K_FOURCC('G', 'M', 'S', 'H'), n_getmesh);
    cl->AddCmd("v_setgroupindex_i", K_FOURCC('S', 'G', 'R', 'I'), n_setgroupindex);
    cl->AddCmd("i_getgroupindex_v", K_FOURCC('G', 'G', 'R', 'I'), n_getgroupindex);
    cl->AddCmd("v_setmeshresourceloader_s", K_FOURCC('S', 'M', 'R', 'L'), n_setmeshresourceloader);
    cl->AddCmd("s_getmeshresourceloader_v", K_FOURCC('G', 'M', 'R', 'L'), n_getmeshresourceloader);
    cl->AddCmd("v_setvertexshaderneed_b", K_FOURCC('S', 'V', 'S', 'N'), n_setvertexshaderneed);
    cl->AddCmd("b_getvertexshaderneed_v", K_FOURCC('G', 'V', 'S', 'N'), n_getvertexshaderneed);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
kShapeNode::kShapeNode() :
    meshUsage(kMesh2::UsageStatic),
    groupIndex(0),
    missingMeshLogged(false)
{
}

bool kShapeNode::SaveCmds(kPersistServer* ps)
{
    if (!kMaterialNode::SaveCmds(ps)) {
        return false;
    }
    // A node without a mesh name writes no "setmesh": its argument could
    // not be read back.
    if (!this->meshName.IsEmpty()) {
        kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'M', 'S', 'H'));
        cmd->In()->SetS(this->meshName.Get());
        ps->PutCmd(cmd);
    }
    // The group index is saved every time, even when it is 0.
    kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'G', 'R', 'I'));
    cmd->In()->SetI(this->groupIndex);
    ps->PutCmd(cmd);
    // The loader is saved only if its path resolves to an object at save time; a path that does
    // not resolve is left out.
    if (const char* loader = this->GetMeshResourceLoader()) {
        cmd = ps->GetCmd(this, K_FOURCC('S', 'M', 'R', 'L'));
        cmd->In()->SetS(loader);
        ps->PutCmd(cmd);
    }
    cmd = ps->GetCmd(this, K_FOURCC('S', 'V', 'S', 'N'));
    // Only the vertex-shader-need bit of the usage is saved here; other bits set through
    // SetMeshUsage are not written by this method.
    cmd->In()->SetB(this->GetVertexShaderNeed());
    ps->PutCmd(cmd);
    return true;
}

bool kShapeNode::LoadResources()
{
    if (!kMaterialNode::LoadResources()) {
        return false;
    }
    // The mesh result is ignored: the node counts as loaded even without a mesh, and CheckMesh
    // reports the problem when it is drawn.
    this->LoadMesh();
    return true;
}

void kShapeNode::UnloadResources()
{
    kMaterialNode::UnloadResources();
    // The material is unloaded before the mesh, the reverse of the loading order.
    this->UnloadMesh();
}

bool kShapeNode::HasGeometry() const
{
    return true;
}

bool kShapeNode::LoadMesh()
{
    // A mesh that is already held is kept. Changing the usage or the group has no effect on
    // loading until UnloadMesh releases that mesh.
    if (this->refMesh.IsValid() || this->meshName.IsEmpty()) {
        return true;
    }
    kString rsrcName;
    // The usage is part of the resource name, so mesh wall with usage 5 becomes wall_5. The same
    // file with another usage gets a separate kMesh2, while the same file with the same usage is
    // shared.
    rsrcName.Format("%s_%d", this->meshName.Get(), this->GetMeshUsage());
    kMesh2* mesh = kGfxServer2::Instance()->NewMesh(rsrcName.Get());
    k_assert(mesh);
    // Only an unloaded mesh is configured here. A mesh already loaded under the same resource name
    // is taken as it is, with the file name, usage and loader it was loaded with.
    if (mesh->IsUnloaded()) {
        mesh->SetFilename(this->meshName);
        mesh->SetUsage(this->GetMeshUsage());
        // The loader path is handed to the mesh only if it resolves now; otherwise the mesh loads
        // without a loader.
        if (this->refMeshResourceLoader.Resolve()) {
            mesh->SetResourceLoader(this->refMeshResourceLoader.GetPath());
        }
        if (!mesh->Load()) {
            kPrintf("kMeshNode: Error loading mesh '%s'\n", this->meshName.Get());
            // Releasing the reference returned by NewMesh leaves refMesh invalid, so the next
            // LoadMesh tries again.
            mesh->Release();
            return false;
        }
    }
    this->refMesh.Set(mesh);
    // A successful load allows CheckMesh to log again if the mesh later becomes unusable.
    this->missingMeshLogged = false;
    // An out-of-range group leaves localBox as it was, and CheckMesh will then refuse to draw.
    if (this->groupIndex >= 0 && this->groupIndex < mesh->GetNumGroups()) {
        this->localBox = mesh->GetGroup(this->groupIndex).GetBoundingBox();
    }
    return true;
}

void kShapeNode::UnloadMesh()
{
    if (this->refMesh.IsValid()) {
        // Invalidating the reference after releasing it makes the next LoadMesh load again instead
        // of returning early.
        this->refMesh->Release();
        this->refMesh.Invalidate();
    }
}

bool kShapeNode::CheckMesh()
{
    // The check covers the reference, the mesh itself and the group range. A mesh with 3 groups
    // accepts indices 0 to 2, so group 3 or -1 fails.
    const bool ok = this->refMesh.IsValid() && this->refMesh->IsValid() &&
                    this->groupIndex >= 0 && this->groupIndex < this->refMesh->GetNumGroups();
    if (!ok && !this->missingMeshLogged) {
        kPrintf("kShapeNode: object '%s' has no valid mesh '%s' group %d, not drawn\n",
                this->GetName(), this->meshName.Get(), this->groupIndex);
        this->missingMeshLogged = true;
    }
    return ok;
}

bool kShapeNode::ApplyGeometry(kSceneServer* /*sceneServer*/)
{
    if (!this->CheckMesh()) {
        return false;
    }
    kGfxServer2* gfx = kGfxServer2::Instance();
    kMesh2* mesh = this->refMesh.Get();
    gfx->SetMesh(mesh, mesh);
    const kMeshGroup& group = mesh->GetGroup(this->groupIndex);
    gfx->SetVertexRange(group.GetFirstVertex(), group.GetNumVertices());
    gfx->SetIndexRange(group.GetFirstIndex(), group.GetNumIndices());
    return true;
}

bool kShapeNode::RenderGeometry(kSceneServer* /*sceneServer*/, kRenderContext* /*renderContext*/)
{
    if (!this->CheckMesh()) {
        return false;
    }
    // The draw uses the vertex and index ranges that ApplyGeometry set, so ApplyGeometry must run
    // first.
    kGfxServer2::Instance()->DrawIndexedNS(kGfxServer2::TriangleList);
    return true;
}

int kShapeNode::GetMeshUsage() const
{
    return this->meshUsage;
}

void kShapeNode::SetMesh(const char* name)
{
    k_assert(name);
    // The old mesh is released first. The new name is loaded only by a later LoadResources, and
    // until then CheckMesh fails.
    this->UnloadMesh();
    this->meshName = name;
}

const char* kShapeNode::GetMesh() const
{
    return this->meshName.IsEmpty() ? nullptr : this->meshName.Get();
}

void kShapeNode::SetGroupIndex(int i)
{
    // Neither the mesh nor localBox is updated here; the new index is checked at the next
    // CheckMesh.
    this->groupIndex = i;
}

int kShapeNode::GetGroupIndex() const
{
    return this->groupIndex;
}

void kShapeNode::SetMeshResourceLoader(const char* path)
{
    this->refMeshResourceLoader.SetPath(path);
}

const char* kShapeNode::GetMeshResourceLoader()
{
    // Resolves the path on every call and returns null when no object is found there, even if a
    // path was set.
    return this->refMeshResourceLoader.Resolve() ? this->refMeshResourceLoader.GetPath() : nullptr;
}

void kShapeNode::SetMeshUsage(int usage)
{
    // Replaces every usage bit, including the vertex-shader-need bit. Because the usage is part of
    // the resource name, it affects only meshes loaded afterwards.
    this->meshUsage = usage;
}

void kShapeNode::SetVertexShaderNeed(bool b)
{
    const int usage = this->GetMeshUsage();
    // Sets or clears only the vertex-shader-need bit and keeps all other usage bits.
    this->meshUsage = b ? (usage | kMesh2::UsageVertexShaderNeed)
                        : (usage & ~kMesh2::UsageVertexShaderNeed);
}

bool kShapeNode::GetVertexShaderNeed() const
{
    return (this->GetMeshUsage() & kMesh2::UsageVertexShaderNeed) != 0;
}

kMesh2* kShapeNode::GetMeshObject() const
{
    // Returns null when no mesh is held, for example before LoadResources or after a failed load.
    return this->refMesh.IsValid() ? this->refMesh.Get() : nullptr;
}
