/*
 * Sets up shadow volume rendering through the stencil buffer as a singleton. Open loads the shadow
 * effect and Close unloads it. Each frame must run BeginScene, then for each light BeginLight, any
 * number of RenderShadowCaster calls and EndLight, then EndScene; the asserts enforce this
 * nesting. The server also creates and loads casters by type for callers such as
 * kShadowCasterSlot, which then own the reference.
 */
#include "shadow2/kshadowserver2.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kshader2.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "resource/kresourceserver.h"
#include "shadow2/kshadowcaster2.h"

kShadowServer2* kShadowServer2::Singleton = nullptr;

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kShadowServer2");
    cl->SetInstanceSize(int(sizeof(kShadowServer2)));
    ks->AddClass("kroot", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kShadowServer2);
}

// Direct3D 9 stencil operation numbers, which the shadow effect maps.
const int StencilOpKeep = 1;
const int StencilOpIncr = 7;
const int StencilOpDecr = 8;

} // namespace

const kClassModule kShadowServer2::Module = {"kshadowserver2", InitClass, NewObject};

kShadowServer2::kShadowServer2() :
    isOpen(false),
    inBeginScene(false),
    inBeginLight(false),
    enableShadows(true),
    numShaderPasses(0)
{
    // Only one instance may exist; the destructor clears the pointer again.
    k_assert(0 == Singleton);
    Singleton = this;
}

kShadowServer2::~kShadowServer2()
{
    if (this->IsOpen()) {
        this->Close();
    }
    k_assert(Singleton);
    Singleton = nullptr;
}

kShadowServer2* kShadowServer2::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

bool kShadowServer2::HasInstance()
{
    return nullptr != Singleton;
}

bool kShadowServer2::Open()
{
    k_assert(!this->IsOpen());
    kShader2* shader = kGfxServer2::Instance()->NewShader("shaders:shadow.fx");
    k_assert(shader);
    shader->SetFilename("shaders:shadow.fx");
    // The shader is looked up by name and may already be loaded, in which case it is reused.
    if (shader->IsUnloaded()) {
        const bool shadowShaderLoaded = shader->Load();
        k_assert(shadowShaderLoaded);
    }
    this->refShader.Set(shader);
    this->isOpen = true;
    return true;
}

void kShadowServer2::Close()
{
    k_assert(this->IsOpen());
    // Unloading is done on the shared shader, so any other holder of the same effect loses its
    // loaded state too.
    if (this->refShader.IsValid()) {
        this->refShader->Unload();
        this->refShader->Release();
        this->refShader.Invalidate();
    }
    this->isOpen = false;
}

bool kShadowServer2::IsOpen() const
{
    return this->isOpen;
}

kShadowCaster2* kShadowServer2::NewShadowCaster(CasterType type, const char* rsrcName)
{
    const char* className = nullptr;
    // Any type other than Static or Skinned leaves className null and trips the assert.
    switch (type) {
        case Static: className = "kstaticshadowcaster2"; break;
        case Skinned: className = "kskinnedshadowcaster2"; break;
    }
    k_assert2(className, "newCaster");
    kResourceServer* rs = static_cast<kResourceServer*>(
        kKernelServer::Instance()->Lookup("/sys/servers/resource"));
    k_assert(rs);
    // The resource server creates the object by class name; the cast relies on both class names
    // being kShadowCaster2 subclasses.
    kResource* newCaster = rs->NewResource(className, rsrcName, kResource::Mesh);
    k_assert(newCaster);
    return static_cast<kShadowCaster2*>(newCaster);
}

kShadowCaster2* kShadowServer2::LoadShadowCaster(CasterType type, const char* meshName,
                                                 int groupIndex, const char* owner)
{
    // Both a null and an empty mesh name are refused with a message naming the owner.
    if (!meshName || !meshName[0]) {
        kPrintf("kShadowServer2: object '%s' casts no shadow: it names no mesh\n", owner);
        return nullptr;
    }
    // No resource name is passed, so this caster is created under no chosen name.
    kShadowCaster2* caster = this->NewShadowCaster(type, nullptr);
    k_assert(!caster->IsLoaded());
    caster->SetMeshGroupIndex(groupIndex);
    caster->SetFilename(meshName);
    if (!caster->Load()) {
        kPrintf("kShadowServer2: object '%s' casts no shadow: mesh '%s' cannot be used\n",
                owner, meshName);
        // A failed load releases the new caster, so the caller receives either a loaded caster it
        // owns or nullptr.
        caster->Release();
        return nullptr;
    }
    return caster;
}

void kShadowServer2::SetEnableShadows(bool b)
{
    this->enableShadows = b;
}

bool kShadowServer2::GetEnableShadows() const
{
    return this->enableShadows;
}

bool kShadowServer2::BeginScene()
{
    k_assert(!this->inBeginScene);
    kGfxServer2* gfx = kGfxServer2::Instance();
    // Returns false without entering the scene, so callers skip BeginLight and the rest for this
    // frame. That happens when shadows are off, the display has no stencil bits, the adapter quirk
    // reads 1, or the effect is not loaded.
    if (!this->enableShadows || 0 == gfx->GetNumStencilBits() || 1 == gfx->GetAdapterQuirk() ||
        !this->refShader.IsValid()) {
        return false;
    }
    kShader2* shader = this->refShader.Get();
    // Depth-fail counting: front faces that fail depth decrement the stencil, back faces increment
    // it, and passing fragments leave it as it is.
    shader->SetInt(kShaderState::StencilFrontZFailOp, StencilOpDecr);
    shader->SetInt(kShaderState::StencilFrontPassOp, StencilOpKeep);
    shader->SetInt(kShaderState::StencilBackZFailOp, StencilOpIncr);
    shader->SetInt(kShaderState::StencilBackPassOp, StencilOpKeep);
    this->inBeginScene = true;
    return true;
}

void kShadowServer2::BeginLight(const kLight& light)
{
    k_assert(this->inBeginScene);
    k_assert(!this->inBeginLight);
    kShader2* shader = this->refShader.Get();
    // Spot lights cast like point lights, as the casters treat them.
    const int type = (kLight::Directional == light.GetType()) ? kLight::Directional : kLight::Point;
    shader->SetInt(kShaderState::LightType, type);
    shader->SetFloat(kShaderState::LightRange, light.GetRange());
    kGfxServer2::Instance()->SetShader(shader);
    // A single-pass effect opens pass 0 here and keeps it open for every caster; EndLight closes
    // it.
    this->numShaderPasses = shader->Begin(true);
    if (1 == this->numShaderPasses) {
        shader->BeginPass(0);
    }
    // The light is copied, so later changes to the caller's light do not affect casters drawn
    // under this BeginLight.
    this->currentLight = light;
    this->inBeginLight = true;
}

void kShadowServer2::RenderShadowCaster(kShadowCaster2* caster, const matrix44& modelMatrix)
{
    k_assert(caster);
    k_assert(this->inBeginLight);
    kGfxServer2* gfx = kGfxServer2::Instance();
    gfx->SetTransform(kGfxServer2::Model, modelMatrix);
    // Multiplying by the inverse model matrix expresses the light's frame in model space, which
    // the casters classify faces in.
    const matrix44 lightInModel =
        this->currentLight.GetTransform() * gfx->GetTransform(kGfxServer2::InvModel);
    // Only directional lights use the z axis row; spot and point lights use the position row, as
    // LightRow does.
    const int row = (kLight::Directional == this->currentLight.GetType()) ? 2 : 3;
    kShader2* shader = this->refShader.Get();
    shader->SetVector3(kShaderState::ModelLightPos,
                       vector3(lightInModel.m[row][0], lightInModel.m[row][1],
                               lightInModel.m[row][2]));
    caster->SetupShadowVolume(this->currentLight, lightInModel);
    // The volume is set up once per caster and drawn once per pass; with several passes each one
    // is opened and closed around the draw.
    if (1 == this->numShaderPasses) {
        caster->RenderShadowVolume();
    } else {
        for (int i = 0; i < this->numShaderPasses; i++) {
            shader->BeginPass(i);
            caster->RenderShadowVolume();
            shader->EndPass();
        }
    }
}

void kShadowServer2::EndLight()
{
    k_assert(this->inBeginScene);
    k_assert(this->inBeginLight);
    kShader2* shader = this->refShader.Get();
    // Closes the pass BeginLight left open for a single-pass effect before ending the effect.
    if (1 == this->numShaderPasses) {
        shader->EndPass();
    }
    shader->End();
    this->inBeginLight = false;
}

void kShadowServer2::EndScene()
{
    k_assert(this->inBeginScene);
    k_assert(!this->inBeginLight);
    // Requires EndLight to have run, so no effect is left begun.
    this->inBeginScene = false;
}
