/*
 * Scene node that loads a chunked level-of-detail terrain tree as a resource and renders it with
 * the current shader. Script commands and SaveCmds share one set of four-character codes, so saved
 * settings are replayed through the same setters. The settings live on the node and are copied
 * into the tree when LoadResources creates it; only the pixel error and texel size also reach a
 * tree that is already loaded. RenderGeometry draws the tree twice, first in a far depth range and
 * then in the camera's own, and publishes draw counts as watched variables.
 */
#include "terrain/kterrainnode.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kshader2.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"
#include "kernel/kwatched.h"
#include "resource/kresourceserver.h"
#include "terrain/kchunklodtree.h"

namespace
{

/// The far plane of the far range: well past any camera's own.
const float FarRangeEnd = 160000.0f;

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kTerrainNode");
    cl->SetInstanceSize(int(sizeof(kTerrainNode)));
    ks->AddClass("kmaterialnode", cl);
    kTerrainNode::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kTerrainNode);
}

// Command handlers receive the object as kRoot, and each one is treated as a kTerrainNode without
// a check.
kTerrainNode* Self(kRoot* obj)
{
    return static_cast<kTerrainNode*>(obj);
}

void n_setchunkfile(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetChunkFile(cmd->In()->GetS());
}

void n_getchunkfile(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(Self(obj)->GetChunkFile());
}

void n_settexquadfile(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetTexQuadFile(cmd->In()->GetS());
}

void n_gettexquadfile(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(Self(obj)->GetTexQuadFile());
}

void n_setmaxpixelerror(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetMaxPixelError(cmd->In()->GetF());
}

void n_getmaxpixelerror(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetF(Self(obj)->GetMaxPixelError());
}

void n_setmaxtexelsize(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetMaxTexelSize(cmd->In()->GetF());
}

void n_getmaxtexelsize(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetF(Self(obj)->GetMaxTexelSize());
}

void n_setterrainscale(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetTerrainScale(cmd->In()->GetF());
}

void n_getterrainscale(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetF(Self(obj)->GetTerrainScale());
}

void n_setterrainorigin(kRoot* obj, kCmd* cmd)
{
    // Reads the three floats in x, y, z order, matching the fff input signature; the getter writes
    // them back in the same order.
    vector3 v;
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    v.z = cmd->In()->GetF();
    Self(obj)->SetTerrainOrigin(v);
}

void n_getterrainorigin(kRoot* obj, kCmd* cmd)
{
    const vector3& v = Self(obj)->GetTerrainOrigin();
    cmd->Out()->SetF(v.x);
    cmd->Out()->SetF(v.y);
    cmd->Out()->SetF(v.z);
}

} // namespace

const kClassModule kTerrainNode::Module = {"kterrainnode", InitClass, NewObject};

// Each name gives output types, command name and input types (v none, s string, f float). SaveCmds
// writes the same setter codes, so a code changed here must change there too.
void kTerrainNode::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setchunkfile_s", K_FOURCC('S', 'C', 'H', 'F'), n_setchunkfile);
    cl->AddCmd("s_getchunkfile_v", K_FOURCC('G', 'C', 'H', 'F'), n_getchunkfile);
    cl->AddCmd("v_settexquadfile_s", K_FOURCC('S', 'T', 'Q', 'F'), n_settexquadfile);
    cl->AddCmd("s_gettexquadfile_v", K_FOURCC('G', 'T', 'Q', 'F'), n_gettexquadfile);
    cl->AddCmd("v_setmaxpixelerror_f", K_FOURCC('S', 'M', 'P', 'E'), n_setmaxpixelerror);
    cl->AddCmd("f_getmaxpixelerror_v", K_FOURCC('G', 'M', 'P', 'E'), n_getmaxpixelerror);
    cl->AddCmd("v_setmaxtexelsize_f", K_FOURCC('S', 'M', 'T', 'S'), n_setmaxtexelsize);
    cl->AddCmd("f_getmaxtexelsize_v", K_FOURCC('G', 'M', 'T', 'S'), n_getmaxtexelsize);
    cl->AddCmd("v_setterrainscale_f", K_FOURCC('S', 'T', 'R', 'S'), n_setterrainscale);
    // The getter's name is spelled so in the command table scripts use.
    cl->AddCmd("f_getteerainscale_v", K_FOURCC('G', 'T', 'R', 'S'), n_getterrainscale);
    cl->AddCmd("v_setterrainorigin_fff", K_FOURCC('S', 'T', 'R', 'O'), n_setterrainorigin);
    cl->AddCmd("fff_getterrainorigin_v", K_FOURCC('G', 'T', 'R', 'O'), n_getterrainorigin);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
kTerrainNode::kTerrainNode() :
    refResourceServer("/sys/servers/resource"),
    maxPixelError(5.0f),
    maxTexelSize(1.0f),
    terrainScale(1.0f)
{
}

// Releases the tree if the node is destroyed without UnloadResources.
kTerrainNode::~kTerrainNode()
{
    this->ReleaseTree();
}

// Writes the base material node's commands first, then one setter command per setting, with the
// origin as three floats in x, y, z order. Returns false only when the base class fails.
bool kTerrainNode::SaveCmds(kPersistServer* ps)
{
    if (!kMaterialNode::SaveCmds(ps)) {
        return false;
    }
    kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'C', 'H', 'F'));
    cmd->In()->SetS(this->chunkFile.Get());
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, K_FOURCC('S', 'T', 'Q', 'F'));
    cmd->In()->SetS(this->texQuadFile.Get());
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, K_FOURCC('S', 'M', 'P', 'E'));
    cmd->In()->SetF(this->maxPixelError);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, K_FOURCC('S', 'M', 'T', 'S'));
    cmd->In()->SetF(this->maxTexelSize);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, K_FOURCC('S', 'T', 'R', 'S'));
    cmd->In()->SetF(this->terrainScale);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, K_FOURCC('S', 'T', 'R', 'O'));
    cmd->In()->SetF(this->terrainOrigin.x);
    cmd->In()->SetF(this->terrainOrigin.y);
    cmd->In()->SetF(this->terrainOrigin.z);
    ps->PutCmd(cmd);
    return true;
}

void kTerrainNode::SetChunkFile(const char* name)
{
    k_assert(name);
    this->chunkFile = name;
}

const char* kTerrainNode::GetChunkFile() const
{
    return this->chunkFile.Get();
}

void kTerrainNode::SetTexQuadFile(const char* name)
{
    k_assert(name);
    this->texQuadFile = name;
}

const char* kTerrainNode::GetTexQuadFile() const
{
    return this->texQuadFile.Get();
}

// Stored for the next load and also pushed to a tree that is already loaded, so it takes effect at
// once.
void kTerrainNode::SetMaxPixelError(float e)
{
    this->maxPixelError = e;
    if (this->refChunkLodTree.IsValid()) {
        this->refChunkLodTree->SetMaxPixelError(e);
    }
}

float kTerrainNode::GetMaxPixelError() const
{
    return this->maxPixelError;
}

void kTerrainNode::SetMaxTexelSize(float s)
{
    this->maxTexelSize = s;
    if (this->refChunkLodTree.IsValid()) {
        this->refChunkLodTree->SetMaxTexelSize(s);
    }
}

float kTerrainNode::GetMaxTexelSize() const
{
    return this->maxTexelSize;
}

// Unlike the pixel error, the scale is not forwarded to a loaded tree; it only affects the next
// load.
void kTerrainNode::SetTerrainScale(float s)
{
    this->terrainScale = s;
}

float kTerrainNode::GetTerrainScale() const
{
    return this->terrainScale;
}

// Like the scale, the origin reaches the tree only when LoadResources creates it.
void kTerrainNode::SetTerrainOrigin(const vector3& o)
{
    this->terrainOrigin = o;
}

const vector3& kTerrainNode::GetTerrainOrigin() const
{
    return this->terrainOrigin;
}

kChunkLodTree* kTerrainNode::GetChunkLodTree() const
{
    return this->refChunkLodTree.IsValid() ? this->refChunkLodTree.Get() : nullptr;
}

//------------------------------------------------------------------------------
bool kTerrainNode::LoadResources()
{
    if (!kMaterialNode::LoadResources()) {
        return false;
    }
    // An already loaded tree is kept as it is. A node without a chunk file has nothing to load,
    // and that counts as success.
    if (this->refChunkLodTree.IsValid() || this->chunkFile.IsEmpty()) {
        return true;
    }
    kChunkLodTree* tree = static_cast<kChunkLodTree*>(
        this->refResourceServer->NewResource("kchunklodtree", nullptr, kResource::Other));
    k_assert2(tree, "tree");
    // A tree that is already valid is taken without being reconfigured. A new one gets all the
    // node's settings and the current graphics camera before Load.
    if (!tree->IsValid()) {
        tree->SetFilename(this->chunkFile);
        tree->SetTqtFilename(this->texQuadFile);
        tree->SetCamera(kGfxServer2::Instance()->GetCamera());
        tree->SetMaxPixelError(this->maxPixelError);
        tree->SetMaxTexelSize(this->maxTexelSize);
        tree->SetTerrainScale(this->terrainScale);
        tree->SetTerrainOrigin(this->terrainOrigin);
        if (!tree->Load()) {
            kPrintf("kTerrainNode: Error loading .chu file %s\n", this->chunkFile.Get());
            // On a failed load the new resource is released and no reference is kept, so a later
            // call tries again.
            tree->Release();
            return false;
        }
    }
    this->refChunkLodTree = tree;
    // After each load the node's local box is replaced by the tree's bounding box.
    this->SetLocalBox(tree->GetBoundingBox());
    return true;
}

void kTerrainNode::UnloadResources()
{
    kMaterialNode::UnloadResources();
    this->ReleaseTree();
}

void kTerrainNode::ReleaseTree()
{
    // Invalidating after Release makes a second call do nothing.
    if (this->refChunkLodTree.IsValid()) {
        this->refChunkLodTree->Release();
        this->refChunkLodTree.Invalidate();
    }
}

bool kTerrainNode::HasGeometry() const
{
    return true;
}

bool kTerrainNode::RenderGeometry(kSceneServer* sceneServer, kRenderContext* renderContext)
{
    k_assert(sceneServer);
    k_assert(renderContext);
    // The four watched variables are filled from the tree's counters after both passes.
    kWatched watchMeshesRendered("terrainNumMeshesRendered", kArg::Int);
    kWatched watchTexturesRendered("terrainNumTexturesRendered", kArg::Int);
    kWatched watchMeshesAllocated("terrainNumMeshesAllocated", kArg::Int);
    kWatched watchTexturesAllocated("terrainNumTexturesAllocated", kArg::Int);

    kChunkLodTree* tree = this->GetChunkLodTree();
    kGfxServer2* gfx = kGfxServer2::Instance();
    kShader2* shader = gfx->GetShader();
    // Returns false without drawing when there is no valid tree or no shader is bound.
    if (!tree || !tree->IsValid() || !shader) {
        return false;
    }
    // The translation of the inverse view matrix is the camera's world position, which is passed
    // to Update before either pass.
    tree->Update(gfx->GetTransform(kGfxServer2::InvView).GetTranslation());

    const kCamera2 savedCamera = gfx->GetCamera();
    tree->ClearStats();
    kCamera2 rangeCamera = savedCamera;
    // The first pass draws the distant range. With a far plane of 1000 the near plane becomes 900
    // and the far plane FarRangeEnd, so the slice from 900 to 1000 falls in both passes.
    rangeCamera.SetNearPlane(savedCamera.GetFarPlane() * 0.9f);
    rangeCamera.SetFarPlane(FarRangeEnd);
    gfx->SetCamera(rangeCamera);
    tree->Render(shader, gfx->GetTransform(kGfxServer2::ModelViewProjection));

    // Clearing depth between passes discards the far pass's depth values, which came from a
    // different projection. The near pass is then tested only against itself and draws over the
    // far one.
    gfx->Clear(kGfxServer2::DepthBuffer, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0);

    // The second pass uses the camera's own planes. The projection matrix is read again after
    // SetCamera, so each pass renders with its own range.
    rangeCamera.SetNearPlane(savedCamera.GetNearPlane());
    rangeCamera.SetFarPlane(savedCamera.GetFarPlane());
    gfx->SetCamera(rangeCamera);
    tree->Render(shader, gfx->GetTransform(kGfxServer2::ModelViewProjection));

    watchMeshesRendered->SetI(tree->GetNumMeshesRendered());
    watchTexturesRendered->SetI(tree->GetNumTexturesRendered());
    watchMeshesAllocated->SetI(tree->GetNumMeshesAllocated());
    watchTexturesAllocated->SetI(tree->GetNumTexturesAllocated());
    // The saved camera is restored last so later nodes render with the caller's camera.
    gfx->SetCamera(savedCamera);
    return true;
}
