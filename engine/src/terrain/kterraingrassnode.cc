/*
 * Registers a material node class that draws grass as points. Its render step reads per-object
 * grass attributes (a mesh, an optional texture and two texture-generation vectors) from a render
 * context variable, hands them to the current shader and draws the whole mesh as a point list.
 */
#include "terrain/kterraingrassnode.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kmesh2.h"
#include "gfx2/kshader2.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "scene/krendercontext.h"
#include "variable/kvariableserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kTerrainGrassNode");
    cl->SetInstanceSize(int(sizeof(kTerrainGrassNode)));
    ks->AddClass("kmaterialnode", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kTerrainGrassNode);
}

} // namespace

const kClassModule kTerrainGrassNode::Module = {"kterraingrassnode", InitClass, NewObject};

// The variable handle is looked up once here, so every render indexes the context by handle only.
kTerrainGrassNode::kTerrainGrassNode() :
    grassAttrsHandle(kVariableServer::Instance()->GetVariableHandleByName("TerrainGrassAttrs"))
{
}

bool kTerrainGrassNode::HasGeometry() const
{
    return true;
}

bool kTerrainGrassNode::RenderGeometry(kSceneServer* sceneServer, kRenderContext* renderContext)
{
    k_assert(sceneServer);
    k_assert(renderContext);
    kGfxServer2* gfx = kGfxServer2::Instance();
    // Feature sets at or below DX8SB draw nothing and report false.
    if (gfx->GetFeatureSet() <= kGfxServer2::DX8SB) {
        return false;
    }
    const kVariable* var = renderContext->GetVariable(this->grassAttrsHandle);
    if (!var) {
        kPrintf("kTerrainGrassNode: warning, no render context attributes for '%s'\n", this->GetName());
        return false;
    }
    const kTerrainGrassAttrs* attrs = static_cast<const kTerrainGrassAttrs*>(var->GetObj());
    k_assert2(attrs, "attrs");
    kShader2* shader = gfx->GetShader();
    k_assert2(shader, "curShader");
    // Without a mesh there is nothing to draw. The texture and texgen vectors are set only for
    // parameters the current shader uses.
    if (!attrs->mesh) {
        return false;
    }
    if (attrs->texture && shader->IsParameterUsed(kShaderState::AmbientMap0)) {
        shader->SetTexture(kShaderState::AmbientMap0, attrs->texture);
    }
    if (shader->IsParameterUsed(kShaderState::TexGenS)) {
        shader->SetVector4(kShaderState::TexGenS, attrs->texGenS);
    }
    if (shader->IsParameterUsed(kShaderState::TexGenT)) {
        shader->SetVector4(kShaderState::TexGenT, attrs->texGenT);
    }
    gfx->SetMesh(attrs->mesh, attrs->mesh);
    gfx->SetVertexRange(0, attrs->mesh->GetNumVertices());
    gfx->DrawNS(kGfxServer2::PointList);
    // Unbinds the mesh so later draws do not pick it up.
    gfx->SetMesh(nullptr, nullptr);
    return true;
}
