/*
 * Registers a scripting class for a skinned shape node that holds a skin animator path and a list
 * of fragments, each pairing a mesh group index with a palette of joint indices. Fragments are
 * filled by a fixed command order: BeginFragments sizes the list; then, per fragment,
 * SetFragGroupIndex, BeginJointPalette, SetJointIndices in blocks of eight and EndJointPalette;
 * EndFragments closes the sequence. SaveCmds writes that same sequence back out. ApplyGeometry
 * sets up the skin renderer from the mesh. RenderGeometry clears the skeleton, runs the animator,
 * and draws each fragment only if a skeleton was set during that run.
 */
#include "scene/kskinshapenode.h"
#include "character/kcharskeleton.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"
#include "scene/kskinanimator.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kSkinShapeNode");
    cl->SetInstanceSize(int(sizeof(kSkinShapeNode)));
    ks->AddClass("kshapenode", cl);
    kSkinShapeNode::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kSkinShapeNode);
}

kSkinShapeNode* Self(kRoot* obj)
{
    return static_cast<kSkinShapeNode*>(obj);
}

void n_setskinanimator(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetSkinAnimator(cmd->In()->GetS());
}

void n_getskinanimator(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(Self(obj)->GetSkinAnimator());
}

void n_beginfragments(kRoot* obj, kCmd* cmd)
{
    Self(obj)->BeginFragments(cmd->In()->GetI());
}

void n_setfraggroupindex(kRoot* obj, kCmd* cmd)
{
    // The fragment index is read into a local first because C++ leaves the evaluation order of
    // function arguments unspecified, so two GetI calls inside one argument list could swap.
    const int frag = cmd->In()->GetI();
    Self(obj)->SetFragGroupIndex(frag, cmd->In()->GetI());
}

void n_getfraggroupindex(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetI(Self(obj)->GetFragGroupIndex(cmd->In()->GetI()));
}

void n_beginjointpalette(kRoot* obj, kCmd* cmd)
{
    const int frag = cmd->In()->GetI();
    Self(obj)->BeginJointPalette(frag, cmd->In()->GetI());
}

void n_setjointindices(kRoot* obj, kCmd* cmd)
{
    const int frag = cmd->In()->GetI();
    const int first = cmd->In()->GetI();
    // The command carries ten ints, a fragment, a first palette slot and these eight joint
    // indices, read in that order.
    int indices[8];
    for (int& i : indices) {
        i = cmd->In()->GetI();
    }
    Self(obj)->SetJointIndices(frag, first, indices);
}

void n_endjointpalette(kRoot* obj, kCmd* cmd)
{
    Self(obj)->EndJointPalette(cmd->In()->GetI());
}

void n_endfragments(kRoot* obj, kCmd* /*cmd*/)
{
    Self(obj)->EndFragments();
}

void n_getnumfragments(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetI(Self(obj)->GetNumFragments());
}

void n_getjointpalettesize(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetI(Self(obj)->GetJointPaletteSize(cmd->In()->GetI()));
}

void n_getjointindex(kRoot* obj, kCmd* cmd)
{
    const int frag = cmd->In()->GetI();
    cmd->Out()->SetI(Self(obj)->GetJointIndex(frag, cmd->In()->GetI()));
}

} // namespace

const kClassModule kSkinShapeNode::Module = {"kskinshapenode", InitClass, NewObject};

void kSkinShapeNode::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    // Each name spells the return type, the command and the argument types; the four-character
    // codes are the ids that SaveCmds uses to write these commands back.
    cl->AddCmd("v_setskinanimator_s", K_FOURCC('S', 'S', 'K', 'A'), n_setskinanimator);
    cl->AddCmd("s_getskinanimator_v", K_FOURCC('G', 'S', 'K', 'A'), n_getskinanimator);
    cl->AddCmd("v_beginfragments_i", K_FOURCC('B', 'G', 'F', 'R'), n_beginfragments);
    cl->AddCmd("v_setfraggroupindex_ii", K_FOURCC('S', 'F', 'G', 'I'), n_setfraggroupindex);
    cl->AddCmd("i_getfraggroupindex_i", K_FOURCC('G', 'F', 'G', 'I'), n_getfraggroupindex);
    cl->AddCmd("v_beginjointpalette_ii", K_FOURCC('B', 'G', 'J', 'P'), n_beginjointpalette);
    cl->AddCmd("v_setjointindices_iiiiiiiiii", K_FOURCC('S', 'J', 'I', 'D'), n_setjointindices);
    cl->AddCmd("v_endjointpalette_i", K_FOURCC('E', 'D', 'J', 'P'), n_endjointpalette);
    cl->AddCmd("v_endfragments_v", K_FOURCC('E', 'D', 'F', 'R'), n_endfragments);
    cl->AddCmd("i_getnumfragments_v", K_FOURCC('G', 'N', 'F', 'R'), n_getnumfragments);
    cl->AddCmd("i_getjointpalettesize_i", K_FOURCC('G', 'J', 'P', 'S'), n_getjointpalettesize);
    cl->AddCmd("i_getjointindex_ii", K_FOURCC('G', 'J', 'I', 'X'), n_getjointindex);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
kSkinShapeNode::kSkinShapeNode() :
    charSkeleton(nullptr),
    fragmentArray(0, 4),
    missingSkeletonLogged(false)
{
}

int kSkinShapeNode::GetMeshUsage() const
{
    // These are the usage flags this node asks for when its mesh is loaded.
    return kMesh2::UsageStatic | kMesh2::UsageVertexShaderNeed;
}

void kSkinShapeNode::SetSkinAnimator(const char* path)
{
    k_assert(path);
    this->refSkinAnimator.SetPath(path);
}

const char* kSkinShapeNode::GetSkinAnimator() const
{
    return this->refSkinAnimator.GetPath();
}

void kSkinShapeNode::SetCharSkeleton(const kCharSkeleton* skeleton)
{
    k_assert(skeleton);
    this->charSkeleton = skeleton;
}

bool kSkinShapeNode::ApplyGeometry(kSceneServer* /*sceneServer*/)
{
    if (!this->CheckMesh()) {
        return false;
    }
    // The renderer is initialized from the mesh on the first call; later calls only report
    // success.
    if (!this->charSkinRenderer.IsInitialized()) {
        return this->charSkinRenderer.Initialize(this->refMesh.Get());
    }
    return true;
}

bool kSkinShapeNode::RenderGeometry(kSceneServer* sceneServer, kRenderContext* renderContext)
{
    k_assert(sceneServer);
    k_assert(renderContext);
    if (!this->CheckMesh() || !this->charSkinRenderer.IsInitialized()) {
        return false;
    }
    // Only a skeleton handed over by this call is drawn: an older one may
    // belong to a character that is gone.
    this->charSkeleton = nullptr;
    kKernelServer* ks = kKernelServer::Instance();
    // The kernel's current object is this node while the animator is resolved and run, so a
    // relative animator path is looked up from here; PopCwd must follow on every path.
    ks->PushCwd(this);
    if (kSkinAnimator* animator = this->refSkinAnimator.Resolve()) {
        animator->Animate(this, renderContext);
    }
    ks->PopCwd();
    if (!this->charSkeleton) {
        // The message is printed once per node; the flag is never reset, so later frames without a
        // skeleton stay silent.
        if (!this->missingSkeletonLogged) {
            kPrintf("kSkinShapeNode: object '%s' has no skin animator '%s' to give it a "
                    "skeleton, not drawn\n",
                    this->GetName(), this->refSkinAnimator.GetPath());
            this->missingSkeletonLogged = true;
        }
        return false;
    }
    this->charSkinRenderer.Begin(this->charSkeleton);
    // Fragments are drawn in array order between Begin and End, each with its own group and joint
    // palette.
    for (int i = 0; i < this->fragmentArray.Size(); i++) {
        const Fragment& frag = this->fragmentArray[i];
        this->charSkinRenderer.RenderFragment(frag.meshGroupIndex, frag.jointPalette);
    }
    this->charSkinRenderer.End();
    return true;
}

//--- fragments -------------------------------------------------------------------------
void kSkinShapeNode::BeginFragments(int num)
{
    k_assert(num > 0);
    // Clearing drops every earlier fragment together with its palette, so a second BeginFragments
    // starts from scratch.
    this->fragmentArray.Clear();
    for (int i = 0; i < num; i++) {
        this->fragmentArray.Append(Fragment());
    }
}

void kSkinShapeNode::SetFragGroupIndex(int fragIndex, int groupIndex)
{
    // fragIndex must be below the count given to BeginFragments.
    this->fragmentArray[fragIndex].meshGroupIndex = groupIndex;
}

int kSkinShapeNode::GetFragGroupIndex(int fragIndex) const
{
    return this->fragmentArray[fragIndex].meshGroupIndex;
}

void kSkinShapeNode::BeginJointPalette(int fragIndex, int num)
{
    kArray<int>& palette = this->fragmentArray[fragIndex].jointPalette;
    palette.Clear();
    // A size that is negative or above the renderer's maximum leaves the palette empty, and later
    // SetJointIndices calls for that fragment then write nothing. A size of 0 is accepted and also
    // gives an empty palette.
    if (num < 0 || num > kCharSkinRenderer::MaxJointPaletteSize) {
        kPrintf("kSkinShapeNode: object '%s': joint palette of %d joints for fragment %d "
                "refused (at most %d)\n",
                this->GetName(), num, fragIndex, int(kCharSkinRenderer::MaxJointPaletteSize));
        return;
    }
    for (int i = 0; i < num; i++) {
        // Slots start at joint 0 until SetJointIndices overwrites them.
        palette.Append(0);
    }
}

void kSkinShapeNode::SetJointIndices(int fragIndex, int paletteIndex,
                                     const int (&jointIndices)[8])
{
    kArray<int>& palette = this->fragmentArray[fragIndex].jointPalette;
    // Up to eight slots are written from paletteIndex on, stopping at the palette's end. For
    // example, a palette of 20 with paletteIndex 16 writes slots 16 to 19 and drops the last four
    // values.
    for (int i = 0; i < 8 && paletteIndex + i < palette.Size(); i++) {
        if (paletteIndex + i < 0) {
            continue;
        }
        // A negative joint index leaves its slot at its previous value, usually 0.
        if (jointIndices[i] < 0) {
            kPrintf("kSkinShapeNode: object '%s': joint index %d of fragment %d refused\n",
                    this->GetName(), jointIndices[i], fragIndex);
            continue;
        }
        palette[paletteIndex + i] = jointIndices[i];
    }
}

int kSkinShapeNode::GetJointPaletteSize(int fragIndex) const
{
    return this->fragmentArray[fragIndex].jointPalette.Size();
}

int kSkinShapeNode::GetJointIndex(int fragIndex, int paletteIndex) const
{
    // Neither index is range-checked here.
    return this->fragmentArray[fragIndex].jointPalette[paletteIndex];
}

//--- persistence -------------------------------------------------------------------
bool kSkinShapeNode::SaveCmds(kPersistServer* ps)
{
    if (!kShapeNode::SaveCmds(ps)) {
        return false;
    }
    kCmd* cmd;
    // The animator command is written only when a path is set.
    if (const char* path = this->GetSkinAnimator()) {
        cmd = ps->GetCmd(this, K_FOURCC('S', 'S', 'K', 'A'));
        cmd->In()->SetS(path);
        ps->PutCmd(cmd);
    }
    const int numFrags = this->fragmentArray.Size();
    // A node without fragments writes no fragment commands at all.
    if (0 == numFrags) {
        return true;
    }
    cmd = ps->GetCmd(this, K_FOURCC('B', 'G', 'F', 'R'));
    cmd->In()->SetI(numFrags);
    ps->PutCmd(cmd);
    for (int f = 0; f < numFrags; f++) {
        const Fragment& frag = this->fragmentArray[f];
        cmd = ps->GetCmd(this, K_FOURCC('S', 'F', 'G', 'I'));
        cmd->In()->SetI(f);
        cmd->In()->SetI(frag.meshGroupIndex);
        ps->PutCmd(cmd);
        const int size = frag.jointPalette.Size();
        // An empty palette writes no palette commands, so on reload the fragment keeps its default
        // palette.
        if (0 == size) {
            continue;
        }
        cmd = ps->GetCmd(this, K_FOURCC('B', 'G', 'J', 'P'));
        cmd->In()->SetI(f);
        cmd->In()->SetI(size);
        ps->PutCmd(cmd);
        // The palette goes out in blocks of eight. With a size of 20 there are three commands, at
        // 0, 8 and 16; the last is padded with four zeros, which SetJointIndices drops because
        // they fall past the palette's end.
        for (int p = 0; p < size; p += 8) {
            cmd = ps->GetCmd(this, K_FOURCC('S', 'J', 'I', 'D'));
            cmd->In()->SetI(f);
            cmd->In()->SetI(p);
            for (int i = 0; i < 8; i++) {
                cmd->In()->SetI(p + i < size ? frag.jointPalette[p + i] : 0);
            }
            ps->PutCmd(cmd);
        }
        cmd = ps->GetCmd(this, K_FOURCC('E', 'D', 'J', 'P'));
        cmd->In()->SetI(f);
        ps->PutCmd(cmd);
    }
    // EndFragments takes no arguments and closes the sequence that BeginFragments opened.
    ps->PutCmd(ps->GetCmd(this, K_FOURCC('E', 'D', 'F', 'R')));
    return true;
}
