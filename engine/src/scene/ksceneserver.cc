/*
 * The singleton that builds and draws each frame's scene. BeginScene resets the per-frame lists
 * and begins the gfx frame. Attach walks each render context's root node, whose nodes open groups
 * through BeginGroup and EndGroup, and EndScene ends attachment. RenderScene then loads missing
 * node resources, splits the groups into shader buckets and light, shadow and camera lists,
 * computes point-light scissors and clip planes, sorts the buckets, and draws the render path's
 * 'default' section; PresentScene ends and shows the frame. Groups live in groupArray and the
 * other lists hold ushort indices into it, so these indices are valid only until the next
 * BeginScene. The asserts expect Open, then per frame BeginScene, Attach calls, EndScene,
 * RenderScene and PresentScene, and Close last.
 */
#include "scene/ksceneserver.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kocclusionquery.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "renderpath/krppass.h"
#include "renderpath/krpphase.h"
#include "renderpath/krpsection.h"
#include "renderpath/krpsequence.h"
#include "scene/kabstractshadernode.h"
#include "scene/kmaterialnode.h"
#include "scene/krendercontext.h"
#include "scene/kscenenode.h"
#include "shadow2/kshadowserver2.h"
#include "kscenelights.h"

#include <algorithm>
#include <functional>

// Set by the constructor and cleared by the destructor; Instance asserts that it is set.
kSceneServer* kSceneServer::Singleton = nullptr;
// Out-of-class definitions of the static constants, which the language needs when one of them is
// bound to a reference.
const int kSceneServer::MaxHierarchyDepth;
const int kSceneServer::NumBuckets;
const int kSceneServer::MaxGroups;
const int kSceneServer::MaxFfpLights;

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kSceneServer");
    cl->SetInstanceSize(int(sizeof(kSceneServer)));
    // Registered as a subclass of kroot.
    ks->AddClass("kroot", cl);
    kSceneServer::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kSceneServer);
}

kSceneServer* Self(kRoot* obj)
{
    return static_cast<kSceneServer*>(obj);
}

void n_setrenderpathfilename(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetRenderPathFilename(cmd->In()->GetS());
}

void n_getrenderpathfilename(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(Self(obj)->GetRenderPathFilename().Get());
}

void n_setobeylightlinks(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetObeyLightLinks(cmd->In()->GetB());
}

void n_getobeylightlinks(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetB(Self(obj)->GetObeyLightLinks());
}

void n_setrenderdebug(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetRenderDebug(cmd->In()->GetB());
}

void n_getrenderdebug(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetB(Self(obj)->GetRenderDebug());
}

void n_setocclusionquery(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetOcclusionQuery(cmd->In()->GetB());
}

void n_getocclusionquery(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetB(Self(obj)->GetOcclusionQuery());
}

/// The shadow server when one exists: a scene can be drawn without one.
kShadowServer2* ShadowServer()
{
    // Looked up by its path in the kernel's object tree; callers check the result for null.
    return static_cast<kShadowServer2*>(kKernelServer::Instance()->Lookup("/sys/servers/shadow"));
}

} // namespace

const kClassModule kSceneServer::Module = {"ksceneserver", InitClass, NewObject};

void kSceneServer::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setrenderpathfilename_s", K_FOURCC('S', 'R', 'P', 'F'), n_setrenderpathfilename);
    cl->AddCmd("s_getrenderpathfilename_v", K_FOURCC('G', 'R', 'P', 'F'), n_getrenderpathfilename);
    cl->AddCmd("v_setobeylightlinks_b", K_FOURCC('S', 'O', 'L', 'L'), n_setobeylightlinks);
    cl->AddCmd("b_getobeylightlinks_v", K_FOURCC('G', 'O', 'L', 'L'), n_getobeylightlinks);
    cl->AddCmd("v_setrenderdebug_b", K_FOURCC('S', 'D', 'B', 'G'), n_setrenderdebug);
    cl->AddCmd("b_getrenderdebug_v", K_FOURCC('G', 'D', 'B', 'G'), n_getrenderdebug);
    cl->AddCmd("v_setocclusionquery_b", K_FOURCC('S', 'O', 'C', 'Q'), n_setocclusionquery);
    cl->AddCmd("b_getocclusionquery_v", K_FOURCC('G', 'O', 'C', 'Q'), n_getocclusionquery);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
kSceneServer::LightInfo::LightInfo() :
    groupIndex(0)
{
}

kSceneServer::kSceneServer() :
    materialNodeClass(kKernelServer::Instance()->FindClass("kmaterialnode")),
    shaderNodeClass(kKernelServer::Instance()->FindClass("kabstractshadernode")),
    isOpen(false),
    inBeginScene(false),
    inBeginFrame(false),
    obeyLightLinks(false),
    renderReady(false),
    lightsApplied(false),
    renderDebug(false),
    doOcclusionQuery(true),
    shadowLightsChosen(false),
    spotWarned(false),
    groupLimitWarned(false),
    occlusionQuery(nullptr),
    stackDepth(0),
    groupStack(MaxHierarchyDepth),
    groupArray(0, 64),
    lightArray(0, 16),
    shadowLightArray(0, 4),
    rootArray(0, 64),
    shadowArray(0, 64),
    cameraArray(0, 4),
    buckets(NumBuckets),
    nearFirst(NumBuckets),
    groupDistances(0, 64),
    nodeDistances(0, 64),
    shadowsDrawn(false),
    lastDrawnNode(nullptr),
    currentLight(-1),
    dbgNumInstanceGroups("sceneInstanceGroups", kArg::Int),
    dbgNumInstances("sceneInstances", kArg::Int),
    dbgNumOccluded("sceneNumOccluded", kArg::Int),
    dbgNumNotOccluded("sceneNumNotOccluded", kArg::Int),
    dbgNumOccludeViewerInBox("sceneNumOccludeViewerInBox", kArg::Int),
    profFrame("profSceneFrame"),
    profAttach("profSceneAttach"),
    profValidateResources("profSceneValidateResources"),
    profSplitNodes("profSceneSplitNodes"),
    profComputeScissors("profSceneComputeScissors"),
    profSortNodes("profSceneSortNodes"),
    profRenderShadow("profSceneRenderShadow"),
    profOcclusion("profSceneOcclusion"),
    profTextBuffer("profEndScene_TextBuffer"),
    profEndScene("profEndScene_EndScene"),
    profPresentScene("profEndScene_PresentScene"),
    profEndFrame("profEndScene_EndFrame")
{
    // A second server would overwrite Singleton, so construction asserts that none exists.
    k_assert(0 == Singleton);
    Singleton = this;
    // The project's render path unless the application names another.
    this->renderPath.SetFilename("data:shaders/renderpath.xml");
    const int doubling = kArray<Group>::DoubleGrowSize;
    this->groupArray.SetFlags(doubling);
    this->lightArray.SetFlags(doubling);
    this->shadowLightArray.SetFlags(doubling);
    this->rootArray.SetFlags(doubling);
    this->shadowArray.SetFlags(doubling);
    // Each bucket starts empty with room for 1024 group indices. nearFirst stays false until Open
    // reads the render path.
    for (int i = 0; i < NumBuckets; i++) {
        this->buckets[i] = IndexArray(0, 1024);
        this->nearFirst[i] = false;
    }
    this->groupDistances.SetFlags(doubling);
    this->nodeDistances.SetFlags(doubling);
    this->counters = Counters();
}

kSceneServer::~kSceneServer()
{
    k_assert(!this->inBeginScene);
    if (this->isOpen) {
        this->Close();
    }
    k_assert(Singleton);
    Singleton = nullptr;
}

kSceneServer* kSceneServer::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

//------------------------------------------------------------------------------
bool kSceneServer::Open()
{
    k_assert(!this->isOpen);
    // Reports a render path file that fails to open through kError; the shader path below is read
    // from this XML.
    if (!this->renderPath.OpenXml()) {
        kError("kSceneServer could not open render path file '%s'!", this->renderPath.GetFilename().Get());
    }
    // The 'shaders' assign must name the render path's shader directory before renderPath.Open
    // below loads the shaders.
    kFileServer2::Instance()->SetAssign("shaders", this->renderPath.GetShaderPath().Get());
    kGfxServer2* gfx = kGfxServer2::Instance();
    const bool displayOpened = gfx->OpenDisplay();
    k_assert(displayOpened);
    // The shadow server is opened only if one exists, and only after the display.
    if (kShadowServer2* shadow = ShadowServer()) {
        shadow->Open();
    }
    const bool renderPathOpened = this->renderPath.Open();
    k_assert(renderPathOpened);
    // The XML is closed once the render path has been built; FindNearFirstBuckets then reads the
    // built sections.
    this->renderPath.CloseXml();
    this->FindNearFirstBuckets();
    // Close releases this query only if it is not null.
    this->occlusionQuery = gfx->NewOcclusionQuery();
    this->isOpen = true;
    return true;
}

void kSceneServer::Close()
{
    k_assert(this->isOpen);
    // Teardown runs in the reverse of Open's order: query, render path, shadow server, display.
    if (this->occlusionQuery) {
        this->occlusionQuery->Release();
        this->occlusionQuery = nullptr;
    }
    this->renderPath.Close();
    kShadowServer2* shadow = ShadowServer();
    if (shadow && shadow->IsOpen()) {
        shadow->Close();
    }
    kGfxServer2::Instance()->CloseDisplay();
    this->isOpen = false;
}

//------------------------------------------------------------------------------
bool kSceneServer::BeginScene(const matrix44& viewer)
{
    // Each BeginScene must be followed by EndScene before the next one.
    k_assert(this->isOpen && !this->inBeginScene);
    this->profFrame.Start();
    this->profAttach.Start();

    this->stackDepth = 0;
    // Every per-frame list is cleared here, so no group index from the previous frame remains
    // valid.
    for (int i = 0; i < MaxHierarchyDepth; i++) {
        this->groupStack[i] = 0;
    }
    for (int i = 0; i < NumBuckets; i++) {
        this->buckets[i].Clear();
    }
    this->groupArray.Clear();
    this->lightArray.Clear();
    this->shadowLightArray.Clear();
    this->shadowArray.Clear();
    this->cameraArray.Clear();
    this->rootArray.Clear();
    this->shadowLightsChosen = false;
    this->shadowsDrawn = false;
    this->groupLimitWarned = false;

    matrix44 view = viewer;
    // The viewer matrix places the camera in the world, and its inverse becomes the view
    // transform.
    view.InvertSimple();
    kGfxServer2* gfx = kGfxServer2::Instance();
    gfx->SetTransform(kGfxServer2::View, view);

    this->counters = Counters();
    // Zeroed counters are published so that the debug values read 0 until RenderScene publishes
    // this frame's counts.
    this->PublishCounters();

    // Both flags follow BeginFrame's result. On false, Attach and RenderScene fail their
    // assertions, so the caller must skip the frame.
    this->inBeginScene = gfx->BeginFrame();
    this->inBeginFrame = this->inBeginScene;
    if (!this->inBeginScene) {
        // The caller skips the frame: nothing stops these later.
        this->profAttach.Stop();
        this->profFrame.Stop();
    }
    return this->inBeginScene;
}

void kSceneServer::Attach(kRenderContext* renderContext)
{
    k_assert(renderContext);
    k_assert(this->inBeginScene);
    // The root node must exist; it opens the context's groups during its Attach walk.
    kSceneNode* rootNode = renderContext->GetRootNode();
    k_assert(rootNode);
    // At the group limit the root is skipped entirely and leaves no rootArray entry.
    if (!this->HasRoomForGroup(rootNode)) {
        return;
    }
    const int first = this->groupArray.Size();
    // Records the index that the root's first group will get.
    this->rootArray.Append(ushort(first));
    // The Occluded flag starts cleared each frame for every attached context.
    renderContext->SetFlag(kRenderContext::Occluded, false);
    rootNode->Attach(this, renderContext);
    // For example, with 10 groups before the walk, a root that adds none leaves the size at 10,
    // and its entry is removed.
    if (this->groupArray.Size() == first) {
        // A root that opened no group has no group to test for occlusion.
        this->rootArray.Erase(this->rootArray.Size() - 1);
    }
}

bool kSceneServer::HasRoomForGroup(const kSceneNode* sceneNode)
{
    if (this->groupArray.Size() < MaxGroups) {
        return true;
    }
    // The warning is printed once per frame, because BeginScene resets groupLimitWarned.
    if (!this->groupLimitWarned) {
        kPrintf("kSceneServer: more than %d scene groups in one frame, '%s' and later ones are not rendered\n",
                MaxGroups, sceneNode->GetName());
        this->groupLimitWarned = true;
    }
    return false;
}

bool kSceneServer::BeginGroup(kSceneNode* sceneNode, kRenderContext* renderContext)
{
    k_assert(sceneNode && renderContext);
    k_assert(this->stackDepth < MaxHierarchyDepth);
    if (!this->HasRoomForGroup(sceneNode)) {
        // Still pushed, so that the caller's EndGroup stays balanced.
        this->groupStack[this->stackDepth++] = -1;
        // The children of a refused group also fail the room check, since groupArray stays full.
        return false;
    }
    Group group;
    // The parent is the group on top of the stack. A root's top group has -1 and starts from the
    // render context's transform.
    group.parentIndex = (this->stackDepth > 0) ? this->groupStack[this->stackDepth - 1] : -1;
    group.renderContext = renderContext;
    group.sceneNode = sceneNode;
    group.renderCount = 0;
    const int index = this->groupArray.Size();
    // The context learns its group index before its transform is rendered.
    renderContext->SetSceneGroupIndex(index);
    this->groupArray.Append(group);
    this->groupStack[this->stackDepth++] = index;
    // The parent's modelTransform is the value that SetModelTransform stored while the parent was
    // the last group appended.
    const matrix44 parentMatrix = (group.parentIndex < 0)
        ? renderContext->GetTransform()
        : this->groupArray[group.parentIndex].modelTransform;
    return sceneNode->RenderTransform(this, renderContext, parentMatrix);
}

void kSceneServer::EndGroup()
{
    k_assert(this->stackDepth > 0);
    this->stackDepth--;
}

void kSceneServer::SetModelTransform(const matrix44& m)
{
    k_assert(this->groupArray.Size() > 0);
    // Writes the most recently appended group, so it must be called before a child opens its own
    // group.
    this->groupArray.Back().modelTransform = m;
}

void kSceneServer::EndScene()
{
    // Every BeginGroup, including a refused one, must have been matched by an EndGroup.
    k_assert(0 == this->stackDepth);
    this->inBeginScene = false;
    this->profAttach.Stop();
}

//------------------------------------------------------------------------------
void kSceneServer::RenderScene()
{
    k_assert(this->isOpen && !this->inBeginScene && this->inBeginFrame);
    // The order matters: resources load before SplitNodes asks material nodes for bucket indices,
    // lights are listed before their scissors and planes are computed, and the buckets are filled
    // before they are sorted.
    this->ValidateNodeResources();
    this->SplitNodes();
    this->ComputeLightScissors();
    this->ComputeLightClipPlanes();
    this->SortNodes();
    this->RenderCameras();

    // The 'default' section is required, and a render path without it is reported through kError.
    const int defaultSection = this->renderPath.FindSectionIndex("default");
    if (defaultSection < 0) {
        kError("kSceneServer::RenderScene(): render path '%s' has no section 'default'!",
               this->renderPath.GetFilename().Get());
    }
    this->RenderSection(this->renderPath.GetSection(defaultSection));
    this->PublishCounters();
    // The gfx server's result decides whether PresentScene draws the text buffer, ends the scene
    // and presents it.
    this->renderReady = kGfxServer2::Instance()->BeginScene();
}

void kSceneServer::PresentScene()
{
    kGfxServer2* gfx = kGfxServer2::Instance();
    if (this->renderReady) {
        // The debug light rectangles are drawn before the text buffer.
        if (this->renderDebug) {
            this->DrawLightRects();
        }
        this->profTextBuffer.Start();
        gfx->DrawTextBuffer();
        this->profTextBuffer.Stop();
        this->profEndScene.Start();
        gfx->EndScene();
        this->profEndScene.Stop();
        this->profPresentScene.Start();
        gfx->PresentScene();
        this->profPresentScene.Stop();
        this->renderReady = false;
    }
    if (this->inBeginFrame) {
        // Also when the last scene could not begin: an unended frame would
        // stop the next BeginFrame.
        this->profEndFrame.Start();
        gfx->EndFrame();
        this->profEndFrame.Stop();
        this->inBeginFrame = false;
    }
    // Closes the frame timing that BeginScene started.
    this->profFrame.Stop();
}

void kSceneServer::PublishCounters()
{
    this->dbgNumInstanceGroups->SetI(this->counters.instanceGroups);
    this->dbgNumInstances->SetI(this->counters.instances);
    this->dbgNumOccluded->SetI(this->counters.occluded);
    this->dbgNumNotOccluded->SetI(this->counters.notOccluded);
    this->dbgNumOccludeViewerInBox->SetI(this->counters.viewerInBox);
}

//------------------------------------------------------------------------------
void kSceneServer::ValidateNodeResources()
{
    this->profValidateResources.Start();
    for (int i = 0; i < this->groupArray.Size(); i++) {
        kSceneNode* node = this->groupArray[i].sceneNode;
        // Only nodes not yet valid load; once a node is marked valid, its other groups skip it.
        if (!node->AreResourcesValid()) {
            node->LoadResources();
        }
    }
    this->profValidateResources.Stop();
}

int kSceneServer::BucketOf(kSceneNode* node) const
{
    // Only material nodes have a bucket; materialNodeClass is checked for null because FindClass
    // in the constructor supplied it.
    if (this->materialNodeClass && node->IsA(this->materialNodeClass)) {
        // A material whose shader failed to load returns -1, which keeps its groups out of every
        // bucket.
        return static_cast<kMaterialNode*>(node)->GetShaderIndex();
    }
    return -1;
}

void kSceneServer::SplitNodes()
{
    this->profSplitNodes.Start();
    for (int i = 0; i < this->groupArray.Size(); i++) {
        const Group& group = this->groupArray[i];
        kSceneNode* node = group.sceneNode;
        k_assert(node);
        kRenderContext* rc = group.renderContext;
        // Geometry is bucketed only when its context flags the shape as visible.
        if (node->HasGeometry() && rc->GetFlag(kRenderContext::ShapeVisible)) {
            const int bucket = this->BucketOf(node);
            if (bucket >= 0) {
                k_assert(bucket < NumBuckets);
                this->buckets[bucket].Append(ushort(i));
            }
        }
        if (node->HasLight()) {
            k_assert(node->GetSceneLight());
            // The context learns its light's index in lightArray.
            rc->SetLightIndex(this->lightArray.Size());
            LightInfo light;
            light.groupIndex = ushort(i);
            this->lightArray.Append(light);
        }
        if (node->HasShadow() && rc->GetFlag(kRenderContext::ShadowVisible)) {
            this->shadowArray.Append(ushort(i));
        }
        // Only the first camera group of each section is kept; later ones with the same section
        // name are ignored.
        if (node->HasCamera() && !this->HasCameraOfSection(node->GetCameraSection())) {
            this->cameraArray.Append(ushort(i));
        }
    }
    this->profSplitNodes.Stop();
}

bool kSceneServer::HasCameraOfSection(const kString& section) const
{
    for (int i = 0; i < this->cameraArray.Size(); i++) {
        // A linear search that compares section names by string.
        if (this->groupArray[this->cameraArray[i]].sceneNode->GetCameraSection() == section) {
            return true;
        }
    }
    return false;
}

kSceneNode* kSceneServer::LightNodeOf(const LightInfo& light) const
{
    kSceneNode* node = this->groupArray[light.groupIndex].sceneNode;
    // Every lightArray entry came from a node that answered HasLight with a light attached, as
    // SplitNodes asserts.
    k_assert(node->HasLight() && node->GetSceneLight());
    return node;
}

int kSceneServer::LightTypeOf(const LightInfo& light, const char* where)
{
    const kSceneNode* node = this->LightNodeOf(light);
    const kLight::Type type = node->GetSceneLight()->GetType();
    switch (type) {
        case kLight::Point:
        case kLight::Directional:
            return type;
        case kLight::Spot:
            // Spot lights are treated as point lights. The warning prints once for the server's
            // life, because BeginScene does not reset spotWarned.
            if (!this->spotWarned) {
                kPrintf("kSceneServer: spot light '%s' is treated as a point light\n", node->GetName());
                this->spotWarned = true;
            }
            return kLight::Point;
        default:
            kError("kSceneServer::%s(): unsupported light type!", where);
    }
}

void kSceneServer::ComputeLightScissors()
{
    this->profComputeScissors.Start();
    kGfxServer2* gfx = kGfxServer2::Instance();
    // The view and projection set on the gfx server for this frame; the view comes from
    // BeginScene.
    const matrix44& view = gfx->GetTransform(kGfxServer2::View);
    const matrix44& projection = gfx->GetTransform(kGfxServer2::Projection);
    const float nearPlane = gfx->GetCamera().GetNearPlane();
    for (int i = 0; i < this->lightArray.Size(); i++) {
        LightInfo& light = this->lightArray[i];
        if (kLight::Point == this->LightTypeOf(light, "ComputeLightScissors")) {
            const Group& group = this->groupArray[light.groupIndex];
            // The x extent of the node's local box serves as the light sphere's radius.
            const float radius = group.sceneNode->GetLocalBox().Extents().x;
            // The sphere's centre is the group's world translation.
            light.scissorRect = kSceneLights::PointLightScissor(group.modelTransform.GetTranslation(), radius,
                                                                view, projection, nearPlane);
        } else {
            // Directional lights cover the whole target, 0..1 on both axes.
            light.scissorRect = vector4(0.0f, 0.0f, 1.0f, 1.0f);
        }
    }
    this->profComputeScissors.Stop();
}

void kSceneServer::ComputeLightClipPlanes()
{
    const matrix44& viewProjection = kGfxServer2::Instance()->GetTransform(kGfxServer2::ViewProjection);
    for (int i = 0; i < this->lightArray.Size(); i++) {
        LightInfo& light = this->lightArray[i];
        light.clipPlanes.Clear();
        if (kLight::Point == this->LightTypeOf(light, "ComputeLightClipPlanes")) {
            const Group& group = this->groupArray[light.groupIndex];
            // Multiplying the model matrix by view-projection takes the box's local faces to clip
            // space.
            kSceneLights::PointLightClipPlanes(group.modelTransform * viewProjection,
                                               group.sceneNode->GetLocalBox(), light.clipPlanes);
        }
    }
}

void kSceneServer::FindNearFirstBuckets()
{
    // Any other phase that draws a bucket keeps it farthest first.
    const int frontToBack = 1;
    const int other = 2;
    // Each bucket gathers bits: 1 for a front-to-back phase and 2 for any other phase. A bucket is
    // near-first only when its value is exactly 1; for example, a bucket drawn in one
    // front-to-back phase and one other phase gets 3 and stays farthest first.
    kFixedArray<int> uses(NumBuckets);
    for (int i = 0; i < NumBuckets; i++) {
        uses[i] = 0;
    }
    for (int sec = 0; sec < this->renderPath.GetNumSections(); sec++) {
        const kRpSection& section = this->renderPath.GetSection(sec);
        for (int p = 0; p < section.GetNumPasses(); p++) {
            const kRpPass& pass = section.GetPass(p);
            for (int ph = 0; ph < pass.GetNumPhases(); ph++) {
                const kRpPhase& phase = pass.GetPhase(ph);
                const int use = (kRpPhase::FrontToBack == phase.GetSortingOrder()) ? frontToBack : other;
                for (int s = 0; s < phase.GetNumSequences(); s++) {
                    const int bucket = phase.GetSequence(s).GetShaderBucketIndex();
                    // Bucket indices outside 0..NumBuckets-1 are ignored.
                    if ((bucket >= 0) && (bucket < NumBuckets)) {
                        uses[bucket] |= use;
                    }
                }
            }
        }
    }
    for (int i = 0; i < NumBuckets; i++) {
        this->nearFirst[i] = (frontToBack == uses[i]);
    }
}

void kSceneServer::SortNodes()
{
    this->profSortNodes.Start();
    // The eye position is the translation of the inverse view.
    const vector3 eye = kGfxServer2::Instance()->GetTransform(kGfxServer2::InvView).GetTranslation();
    this->groupDistances.Clear();
    for (int i = 0; i < this->groupArray.Size(); i++) {
        // Squared distance gives the same order as distance and avoids a square root.
        this->groupDistances.Append((eye - this->groupArray[i].modelTransform.GetTranslation()).LenSquared());
    }
    const kArray<Group>& groups = this->groupArray;
    const kArray<float>& distances = this->groupDistances;
    // Lower render priority first, then creation order, then farther first.
    auto before = [&groups, &distances](ushort a, ushort b) {
        const Group& ga = groups[a];
        const Group& gb = groups[b];
        const int pa = ga.sceneNode->GetRenderPri();
        const int pb = gb.sceneNode->GetRenderPri();
        if (pa != pb) {
            return pa < pb;
        }
        // Instances of one node draw together; by address the order of the
        // blended ones (and so the frame) would change from run to run.
        const uint ca = ga.sceneNode->GetCreationOrder();
        const uint cb = gb.sceneNode->GetCreationOrder();
        if (ca != cb) {
            return ca < cb;
        }
        // Back to front.
        return distances[a] > distances[b];
    };
    for (int i = 0; i < NumBuckets; i++) {
        IndexArray& bucket = this->buckets[i];
        if (bucket.Size() < 2) {
            continue;
        }
        if (this->nearFirst[i]) {
            this->SortNearFirst(bucket);
        } else {
            // std::sort is not stable, so the creation-order and distance tie-breaks are what make
            // the order repeatable.
            std::sort(bucket.Begin(), bucket.End(), before);
        }
    }
    this->profSortNodes.Stop();
}

void kSceneServer::SortNearFirst(IndexArray& bucket)
{
    const kArray<Group>& groups = this->groupArray;
    const kArray<float>& distances = this->groupDistances;
    kArray<float>& nodeDistances = this->nodeDistances;
    // Priority and creation order are read from the group's node on each comparison.
    auto priority = [&groups](ushort g) { return groups[g].sceneNode->GetRenderPri(); };
    auto creation = [&groups](ushort g) { return groups[g].sceneNode->GetCreationOrder(); };
    // First each node's groups together, nearest first...
    std::sort(bucket.Begin(), bucket.End(), [&](ushort a, ushort b) {
        if (priority(a) != priority(b)) {
            return priority(a) < priority(b);
        }
        if (creation(a) != creation(b)) {
            return creation(a) < creation(b);
        }
        return distances[a] < distances[b];
    });
    // ...then the nodes by their nearest group.
    nodeDistances.Clear();
    // Sized to the whole groupArray, so a group index addresses it directly.
    for (int i = 0; i < groups.Size(); i++) {
        nodeDistances.Append(0.0f);
    }
    float nearest = 0.0f;
    for (int i = 0; i < bucket.Size(); i++) {
        const ushort g = bucket[i];
        // After the first sort, each node's groups are adjacent and nearest first, so the first
        // group of a run carries the node's nearest distance.
        if ((0 == i) || (groups[g].sceneNode != groups[bucket[i - 1]].sceneNode)) {
            nearest = distances[g];
        }
        nodeDistances[g] = nearest;
    }
    // For example, node A with groups at squared distances 9 and 1 and node B with one group at 4
    // give A1, A9, B4. The nearest values are 1 and 4, so the order stays the same. If B were at
    // 0.5, its group would come first.
    std::sort(bucket.Begin(), bucket.End(), [&](ushort a, ushort b) {
        if (priority(a) != priority(b)) {
            return priority(a) < priority(b);
        }
        if (nodeDistances[a] != nodeDistances[b]) {
            return nodeDistances[a] < nodeDistances[b];
        }
        if (creation(a) != creation(b)) {
            return creation(a) < creation(b);
        }
        return distances[a] < distances[b];
    });
}

bool kSceneServer::LinksLight(const kRenderContext* shapeContext, const kRenderContext* lightContext) const
{
    // A linear scan of the shape context's links, comparing contexts by pointer.
    for (int i = 0; i < shapeContext->GetNumLinks(); i++) {
        if (shapeContext->GetLinkAt(i) == lightContext) {
            return true;
        }
    }
    return false;
}

//------------------------------------------------------------------------------
void kSceneServer::DrawLightRects()
{
    kGfxServer2* gfx = kGfxServer2::Instance();
    gfx->BeginLines();
    // Row 0 colours lights and row 1 shadow lights; within a row, the second colour marks a light
    // whose context is occluded.
    const vector4 colours[2][2] = {
        {vector4(1.0f, 0.0f, 0.0f, 1.0f), vector4(0.0f, 0.0f, 1.0f, 1.0f)},
        {vector4(1.0f, 1.0f, 0.0f, 1.0f), vector4(1.0f, 0.0f, 1.0f, 1.0f)},
    };
    const kArray<LightInfo>* lists[2] = {&this->lightArray, &this->shadowLightArray};
    for (int l = 0; l < 2; l++) {
        for (int i = 0; i < lists[l]->Size(); i++) {
            const LightInfo& light = (*lists[l])[i];
            const vector4& r = light.scissorRect;
            // A closed outline in 0..1 target coordinates: the fifth point repeats the first.
            const vector2 points[5] = {vector2(r.x, r.y), vector2(r.z, r.y), vector2(r.z, r.w), vector2(r.x, r.w),
                                       vector2(r.x, r.y)};
            const bool occluded =
                this->groupArray[light.groupIndex].renderContext->GetFlag(kRenderContext::Occluded);
            gfx->DrawLines2d(points, 5, colours[l][occluded ? 1 : 0]);
        }
    }
    gfx->EndLines();
}
