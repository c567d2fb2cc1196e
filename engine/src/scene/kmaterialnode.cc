/*
 * Binds a scene node to a named shader of the scene server's render path and hands that shader the
 * node's parameters when it is drawn. The name arrives through the scripted setshader command, and
 * SaveCmds writes it back as the same command. Resources load on demand: GetShaderIndex and
 * UpdateInstStreamDecl call LoadResources while resourcesValid is false. LoadShader then resolves
 * the name to a shader and its bucket index, and holds one reference until UnloadResources
 * releases it. The bucket index stays -1 until a load succeeds, and it stays -1 when the render
 * path does not know the name.
 */
#include "scene/kmaterialnode.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"
#include "scene/kanimator.h"
#include "scene/krendercontext.h"
#include "scene/ksceneserver.h"

namespace
{

// Registers the class with the kernel server as a subclass of kabstractshadernode, installs its
// script commands and returns true.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kMaterialNode");
    cl->SetInstanceSize(int(sizeof(kMaterialNode)));
    ks->AddClass("kabstractshadernode", cl);
    kMaterialNode::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kMaterialNode);
}

void n_setshader(kRoot* obj, kCmd* cmd)
{
    // Takes the command's single string argument; SetShader asserts that it is not null.
    static_cast<kMaterialNode*>(obj)->SetShader(cmd->In()->GetS());
}

// The prototype takes an argument that is not used.
void n_getshader(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(static_cast<kMaterialNode*>(obj)->GetShader());
}

} // namespace

const kClassModule kMaterialNode::Module = {"kmaterialnode", InitClass, NewObject};

void kMaterialNode::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    // SaveCmds reuses the setshader code, so a saved node replays this command when it is loaded.
    cl->AddCmd("v_setshader_s", K_FOURCC('S', 'S', 'H', 'D'), n_setshader);
    cl->AddCmd("s_getshader_s", K_FOURCC('G', 'S', 'H', 'D'), n_getshader);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
kMaterialNode::kMaterialNode() :
    shaderIndex(-1)
{
}

bool kMaterialNode::SaveCmds(kPersistServer* ps)
{
    // The base class's commands are written first; if they fail, nothing of this node is written.
    if (!kAbstractShaderNode::SaveCmds(ps)) {
        return false;
    }
    // An empty name writes no command at all.
    if (!this->shaderName.IsEmpty()) {
        kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'S', 'H', 'D'));
        cmd->In()->SetS(this->shaderName.Get());
        ps->PutCmd(cmd);
    }
    return true;
}

void kMaterialNode::SetShader(const char* name)
{
    k_assert(name);
    this->shaderName = name;
}

const char* kMaterialNode::GetShader() const
{
    return this->shaderName.Get();
}

int kMaterialNode::GetShaderIndex()
{
    // Loads on first use so the bucket index is current. A failed load still marks the resources
    // valid, so later calls return -1 without trying again.
    if (!this->resourcesValid) {
        this->LoadResources();
    }
    return this->shaderIndex;
}

bool kMaterialNode::LoadShader()
{
    k_assert(!this->shaderName.IsEmpty());
    // A shader is already held: there is nothing to resolve, and no second reference is taken.
    if (this->refShader.IsValid()) {
        return true;
    }
    kRenderPath2* renderPath = kSceneServer::Instance()->GetRenderPath();
    const int index = renderPath->FindShaderIndex(this->shaderName);
    // A negative index means the alias is not in the render path. A found entry can also yield a
    // null shader, and that case is handled the same way.
    kShader2* shader = (index >= 0) ? renderPath->GetShader(index).GetShader() : nullptr;
    // Model data may name an alias the render path lacks: the node then
    // stays out of every bucket instead of stopping the program.
    if (!shader) {
        kPrintf("kMaterialNode: shader '%s' not in render path (object '%s')\n",
                this->shaderName.Get(), this->GetName());
        this->shaderIndex = -1;
        return false;
    }
    // The bucket index comes from the render path's entry, not from the shader. The scene server
    // uses it to place this node's groups in a bucket.
    this->shaderIndex = renderPath->GetShader(index).GetBucketIndex();
    // This reference is the one UnloadResources releases.
    shader->AddRef();
    this->refShader.Set(shader);
    return true;
}

bool kMaterialNode::LoadResources()
{
    if (this->LoadShader()) {
        // The base resources load only after the shader has resolved, and their result becomes
        // this method's result.
        return kAbstractShaderNode::LoadResources();
    }
    // Marked valid all the same, so the failed alias is logged once per load.
    this->resourcesValid = true;
    return false;
}

void kMaterialNode::UnloadResources()
{
    // Releasing and invalidating the reference clears what LoadShader checks first, so the next
    // load resolves the name again.
    kAbstractShaderNode::UnloadResources();
    if (this->refShader.IsValid()) {
        this->refShader->Release();
        this->refShader.Invalidate();
    }
}

bool kMaterialNode::HasShader() const
{
    // Answers true for every material node, whether or not a shader loaded; ApplyShader and
    // IsShaderParameterUsed check the reference themselves.
    return true;
}

bool kMaterialNode::ApplyShader(kSceneServer* sceneServer)
{
    k_assert(sceneServer);
    if (this->refShader.IsValid()) {
        // Without a resolved shader, the gfx server's current shader is left as it is, and true is
        // still returned.
        kGfxServer2::Instance()->SetShader(this->refShader.Get());
    }
    return true;
}

bool kMaterialNode::RenderShader(kSceneServer* sceneServer, kRenderContext* renderContext)
{
    kShader2* shader = this->refShader.Get();
    k_assert(sceneServer);
    k_assert(renderContext);
    // Shader animators run first, so the node's parameters hold their animated values when they
    // are set.
    this->InvokeAnimators(kAnimator::Shader, renderContext);
    shader->SetParams(this->shaderParams);
    // The render context's overrides are set after the node's own parameters, so where both name a
    // parameter, the override's value is the one left.
    shader->SetParams(renderContext->GetShaderOverrides());
    return true;
}

void kMaterialNode::UpdateInstStreamDecl(kInstanceStream::Declaration& decl)
{
    if (!this->resourcesValid) {
        this->LoadResources();
    }
    if (this->refShader.IsValid()) {
        // The shader adds its needs to the instance stream declaration; a node without a shader
        // adds nothing.
        this->refShader->UpdateInstanceStreamDecl(decl);
    }
}

bool kMaterialNode::IsShaderParameterUsed(kShaderState::Param param)
{
    return this->refShader.IsValid() && this->refShader->IsParameterUsed(param);
}
