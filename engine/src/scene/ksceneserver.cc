#include "scene/ksceneserver.h"
#include "gfx2/kgfxserver2.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "scene/krendercontext.h"
#include "scene/kscenenode.h"

kSceneServer* kSceneServer::Singleton = nullptr;

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kSceneServer");
    cl->SetInstanceSize(int(sizeof(kSceneServer)));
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

} // namespace

const kClassModule kSceneServer::Module = {"ksceneserver", InitClass, NewObject};

void kSceneServer::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setrenderpathfilename_s", K_FOURCC('S', 'R', 'P', 'F'), n_setrenderpathfilename);
    cl->AddCmd("s_getrenderpathfilename_v", K_FOURCC('G', 'R', 'P', 'F'), n_getrenderpathfilename);
    cl->AddCmd("v_setobeylightlinks_b", K_FOURCC('S', 'O', 'L', 'L'), n_setobeylightlinks);
    cl->AddCmd("b_getobeylightlinks_v", K_FOURCC('G', 'O', 'L', 'L'), n_getobeylightlinks);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
kSceneServer::kSceneServer() :
    isOpen(false),
    inBeginScene(false),
    renderReady(false),
    obeyLightLinks(false)
{
    k_assert(0 == Singleton);
    Singleton = this;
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

bool kSceneServer::Open()
{
    k_assert(!this->isOpen);
    const bool displayOpened = kGfxServer2::Instance()->OpenDisplay();
    k_assert(displayOpened);
    this->isOpen = true;
    return true;
}

void kSceneServer::Close()
{
    k_assert(this->isOpen);
    kGfxServer2::Instance()->CloseDisplay();
    this->isOpen = false;
}

bool kSceneServer::BeginScene(const matrix44& viewer)
{
    k_assert(this->isOpen && !this->inBeginScene);
    matrix44 view = viewer;
    view.InvertSimple();
    kGfxServer2* gfx = kGfxServer2::Instance();
    gfx->SetTransform(kGfxServer2::View, view);
    this->groupArray.Clear();
    this->groupStack.Clear();
    this->inBeginScene = gfx->BeginFrame();
    return this->inBeginScene;
}

void kSceneServer::Attach(kRenderContext* renderContext)
{
    k_assert(renderContext);
    k_assert(this->inBeginScene);
    kSceneNode* rootNode = renderContext->GetRootNode();
    k_assert(rootNode);
    renderContext->SetFlag(kRenderContext::Occluded, false);
    rootNode->Attach(this, renderContext);
}

bool kSceneServer::BeginGroup(kSceneNode* sceneNode, kRenderContext* renderContext)
{
    k_assert(sceneNode && renderContext);
    Group group;
    group.parentIndex = this->groupStack.Size() > 0 ? this->groupStack.Back() : -1;
    group.renderContext = renderContext;
    group.sceneNode = sceneNode;
    const int index = this->groupArray.Append(group);
    renderContext->SetSceneGroupIndex(index);
    this->groupStack.Append(index);
    const matrix44 parentMatrix = (group.parentIndex < 0)
        ? renderContext->GetTransform()
        : this->groupArray[group.parentIndex].modelTransform;
    sceneNode->RenderTransform(this, renderContext, parentMatrix);
    return true;
}

void kSceneServer::EndGroup()
{
    k_assert(this->groupStack.Size() > 0);
    this->groupStack.Erase(this->groupStack.Size() - 1);
}

void kSceneServer::SetModelTransform(const matrix44& m)
{
    k_assert(this->groupArray.Size() > 0);
    this->groupArray.Back().modelTransform = m;
}

void kSceneServer::EndScene()
{
    this->inBeginScene = false;
}

void kSceneServer::RenderScene()
{
    this->renderReady = kGfxServer2::Instance()->BeginScene();
}

void kSceneServer::PresentScene()
{
    if (this->renderReady) {
        kGfxServer2* gfx = kGfxServer2::Instance();
        gfx->DrawTextBuffer();
        gfx->EndScene();
        gfx->PresentScene();
        gfx->EndFrame();
        this->renderReady = false;
    }
}
