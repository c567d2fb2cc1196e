/*
 * Registers a scene node, under the material node class, that draws one mesh group blended across
 * up to MaxShapes target meshes. Script commands set each target's mesh file, local box and
 * weight, and SaveCmds writes the same commands back. LoadResources loads all target files into
 * one mesh array and takes each target's box from the chosen group. ApplyGeometry sets the draw
 * range from target 0, and RenderGeometry runs blend shape animators, passes the target count and
 * weights to the shader, then draws. Changing a mesh name or the group index clears
 * resourcesValid.
 */
#include "scene/kblendshapenode.h"
#include "gfx2/kmesh2.h"
#include "gfx2/kmeshgroup.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"
#include "scene/kanimator.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kBlendShapeNode");
    cl->SetInstanceSize(int(sizeof(kBlendShapeNode)));
    ks->AddClass("kmaterialnode", cl);
    kBlendShapeNode::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kBlendShapeNode);
}

kBlendShapeNode* Self(kRoot* obj)
{
    return static_cast<kBlendShapeNode*>(obj);
}

void n_setmeshat(kRoot* obj, kCmd* cmd)
{
    const int index = cmd->In()->GetI();
    Self(obj)->SetMeshAt(index, cmd->In()->GetS());
}

void n_getmeshat(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(Self(obj)->GetMeshAt(cmd->In()->GetI()));
}

void n_getnumshapes(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetI(Self(obj)->GetNumShapes());
}

void n_setgroupindex(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetGroupIndex(cmd->In()->GetI());
}

void n_getgroupindex(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetI(Self(obj)->GetGroupIndex());
}

// A box arrives as an index, then center and extents: the same six floats the getter returns, in
// the same order.
void n_setlocalboxat(kRoot* obj, kCmd* cmd)
{
    const int index = cmd->In()->GetI();
    vector3 center;
    vector3 extents;
    center.x = cmd->In()->GetF();
    center.y = cmd->In()->GetF();
    center.z = cmd->In()->GetF();
    extents.x = cmd->In()->GetF();
    extents.y = cmd->In()->GetF();
    extents.z = cmd->In()->GetF();
    Self(obj)->SetLocalBoxAt(index, bbox3(center, extents));
}

void n_getlocalboxat(kRoot* obj, kCmd* cmd)
{
    const bbox3& box = Self(obj)->GetLocalBoxAt(cmd->In()->GetI());
    const vector3 center = box.Center();
    const vector3 extents = box.Extents();
    cmd->Out()->SetF(center.x);
    cmd->Out()->SetF(center.y);
    cmd->Out()->SetF(center.z);
    cmd->Out()->SetF(extents.x);
    cmd->Out()->SetF(extents.y);
    cmd->Out()->SetF(extents.z);
}

void n_setweightat(kRoot* obj, kCmd* cmd)
{
    const int index = cmd->In()->GetI();
    Self(obj)->SetWeightAt(index, cmd->In()->GetF());
}

void n_getweightat(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetF(Self(obj)->GetWeightAt(cmd->In()->GetI()));
}

// Tests v against the zero vector with a tolerance of 0.000001; SaveCmds uses it to skip an empty
// box.
bool IsNearZero(const vector3& v)
{
    return v.IsEqual(vector3(0.0f, 0.0f, 0.0f), 0.000001f);
}

} // namespace

const kClassModule kBlendShapeNode::Module = {"kblendshapenode", InitClass, NewObject};

// The four-character ids here are the ones SaveCmds writes, so each saved command maps back to its
// handler.
void kBlendShapeNode::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setmeshat_is", K_FOURCC('S', 'M', 'S', 'A'), n_setmeshat);
    cl->AddCmd("s_getmeshat_i", K_FOURCC('G', 'M', 'S', 'A'), n_getmeshat);
    cl->AddCmd("i_getnumshapes_v", K_FOURCC('G', 'N', 'M', 'S'), n_getnumshapes);
    cl->AddCmd("v_setgroupindex_i", K_FOURCC('S', 'G', 'R', 'I'), n_setgroupindex);
    cl->AddCmd("i_getgroupindex_v", K_FOURCC('G', 'G', 'R', 'I'), n_getgroupindex);
    cl->AddCmd("v_setlocalboxat_iffffff", K_FOURCC('S', 'L', 'B', 'A'), n_setlocalboxat);
    cl->AddCmd("ffffff_getlocalboxat_i", K_FOURCC('G', 'L', 'B', 'A'), n_getlocalboxat);
    cl->AddCmd("v_setweightat_if", K_FOURCC('S', 'W', 'E', 'A'), n_setweightat);
    cl->AddCmd("f_getweightat_i", K_FOURCC('G', 'W', 'E', 'A'), n_getweightat);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
kBlendShapeNode::kBlendShapeNode() :
    numShapes(0),
    groupIndex(0),
    shapeArray(MaxShapes)
{
}

bool kBlendShapeNode::SaveCmds(kPersistServer* ps)
{
    if (!kMaterialNode::SaveCmds(ps)) {
        return false;
    }
    // The group index goes first; the shapes follow in index order, each as mesh name, then box if
    // set, then weight.
    kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'G', 'R', 'I'));
    cmd->In()->SetI(this->groupIndex);
    ps->PutCmd(cmd);
    // Only slots below numShapes are written; an empty slot in between writes an empty name, which
    // SetMeshAt accepts as no change.
    for (int i = 0; i < this->numShapes; i++) {
        const Shape& shape = this->shapeArray[i];
        cmd = ps->GetCmd(this, K_FOURCC('S', 'M', 'S', 'A'));
        cmd->In()->SetI(i);
        cmd->In()->SetS(shape.meshName.Get());
        ps->PutCmd(cmd);
        // A box with both corners near zero counts as unset and is not written; LoadResources
        // replaces it from the mesh anyway when the group exists.
        if (!IsNearZero(shape.localBox.vmin) || !IsNearZero(shape.localBox.vmax)) {
            const vector3 center = shape.localBox.Center();
            const vector3 extents = shape.localBox.Extents();
            cmd = ps->GetCmd(this, K_FOURCC('S', 'L', 'B', 'A'));
            cmd->In()->SetI(i);
            cmd->In()->SetF(center.x);
            cmd->In()->SetF(center.y);
            cmd->In()->SetF(center.z);
            cmd->In()->SetF(extents.x);
            cmd->In()->SetF(extents.y);
            cmd->In()->SetF(extents.z);
            ps->PutCmd(cmd);
        }
        cmd = ps->GetCmd(this, K_FOURCC('S', 'W', 'E', 'A'));
        cmd->In()->SetI(i);
        cmd->In()->SetF(shape.weight);
        ps->PutCmd(cmd);
    }
    return true;
}

bool kBlendShapeNode::LoadResources()
{
    kMaterialNode::LoadResources();
    if (!this->refMeshArray.IsValid()) {
        // The array is created once and kept across loads until UnloadResources releases it.
        kMeshArray* meshArray = kGfxServer2::Instance()->NewMeshArray(nullptr);
        if (!meshArray) {
            kPrintf("kBlendShapeNode: no mesh array for object '%s'\n", this->GetName());
            this->resourcesValid = false;
            return false;
        }
        this->refMeshArray.Set(meshArray);
    }
    kMeshArray* meshArray = this->refMeshArray.Get();
    // New file names only take effect on a fresh load.
    if (meshArray->IsLoaded()) {
        meshArray->Unload();
    }
    // Slot i of the array gets target i's file, e.g. 3 targets fill slots 0 to 2.
    for (int i = 0; i < this->numShapes; i++) {
        meshArray->SetFilenameAt(i, this->shapeArray[i].meshName);
        meshArray->SetUsageAt(i, this->GetMeshUsage());
    }
    const bool loaded = meshArray->Load();
    if (!loaded) {
        kPrintf("kBlendShapeNode: could not load the meshes of object '%s'\n", this->GetName());
    }
    // A failure already recorded in resourcesValid stays even when the meshes load.
    this->resourcesValid = this->resourcesValid && loaded;
    if (this->resourcesValid) {
        for (int i = 0; i < this->numShapes; i++) {
            const kMesh2* mesh = meshArray->GetMeshAt(i);
            // A target whose mesh lacks the group keeps the box set by script.
            if (mesh && this->groupIndex >= 0 && this->groupIndex < mesh->GetNumGroups()) {
                this->shapeArray[i].localBox = mesh->GetGroup(this->groupIndex).GetBoundingBox();
            }
        }
    }
    return this->resourcesValid;
}

// After this GetMeshArray returns null and the next LoadResources creates a new array.
void kBlendShapeNode::UnloadResources()
{
    kMaterialNode::UnloadResources();
    if (this->refMeshArray.IsValid()) {
        this->refMeshArray->Unload();
        this->refMeshArray->Release();
        this->refMeshArray.Invalidate();
    }
}

bool kBlendShapeNode::HasGeometry() const
{
    return true;
}

// Vertex and index ranges come from the group of target 0 only.
bool kBlendShapeNode::ApplyGeometry(kSceneServer* /*sceneServer*/)
{
    kMeshArray* meshArray = this->GetMeshArray();
    const kMesh2* mesh = meshArray ? meshArray->GetMeshAt(0) : nullptr;
    // The first target may be empty or miss the group: nothing to draw then.
    if (!mesh || this->groupIndex < 0 || this->groupIndex >= mesh->GetNumGroups()) {
        return false;
    }
    kGfxServer2* gfx = kGfxServer2::Instance();
    gfx->SetMeshArray(meshArray);
    const kMeshGroup& group = mesh->GetGroup(this->groupIndex);
    gfx->SetVertexRange(group.GetFirstVertex(), group.GetNumVertices());
    gfx->SetIndexRange(group.GetFirstIndex(), group.GetNumIndices());
    return true;
}

bool kBlendShapeNode::RenderGeometry(kSceneServer* /*sceneServer*/, kRenderContext* renderContext)
{
    // Animators run first so weights they set this frame reach the shader below.
    this->InvokeAnimators(kAnimator::BlendShape, renderContext);
    kGfxServer2* gfx = kGfxServer2::Instance();
    kShader2* shader = gfx->GetShader();
    k_assert(shader);
    shader->SetInt(kShaderState::VertexStreams, this->numShapes);
    if (this->numShapes > 0) {
        // Unused components stay 0: e.g. 3 targets send (w0, w1, w2, 0) and no second vector.
        float w[8] = {};
        for (int i = 0; i < this->numShapes; i++) {
            w[i] = this->shapeArray[i].weight;
        }
        shader->SetVector4(kShaderState::VertexWeights1, vector4(w[0], w[1], w[2], w[3]));
        if (this->numShapes >= 5) {
            // There is no eighth target: the last component stays 0.
            shader->SetVector4(kShaderState::VertexWeights2, vector4(w[4], w[5], w[6], 0.0f));
        }
    }
    gfx->DrawIndexedNS(kGfxServer2::TriangleList);
    return true;
}

int kBlendShapeNode::GetMeshUsage() const
{
    return kMesh2::UsageStatic | kMesh2::UsageVertexShaderNeed;
}

// A null name counts as empty; setting the current name again returns early and leaves
// resourcesValid as it is.
void kBlendShapeNode::SetMeshAt(int index, const char* name)
{
    k_assert((index >= 0) && (index < MaxShapes));
    Shape& shape = this->shapeArray[index];
    const char* newName = name ? name : "";
    if (shape.meshName == newName) {
        return;
    }
    this->resourcesValid = false;
    shape.meshName = newName;
    // Clearing shrinks the count only for the last slot, and by one: with 4 targets, clearing slot
    // 3 gives 3, while clearing slot 1 leaves 4 with an empty slot. Setting slot 5 with 2 targets
    // gives 6, with slots 2 to 4 empty.
    if (shape.meshName.IsEmpty()) {
        if (index + 1 == this->numShapes) {
            this->numShapes--;
        }
    } else if (index + 1 > this->numShapes) {
        this->numShapes = index + 1;
    }
}

void kBlendShapeNode::SetGroupIndex(int index)
{
    // Only a real change clears resourcesValid.
    if (index != this->groupIndex) {
        this->resourcesValid = false;
        this->groupIndex = index;
    }
}

// Null before the first LoadResources and after UnloadResources.
kMeshArray* kBlendShapeNode::GetMeshArray() const
{
    return this->refMeshArray.IsValid() ? this->refMeshArray.Get() : nullptr;
}
