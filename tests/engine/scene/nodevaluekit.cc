#include "nodevaluekit.h"
#include "engine/src/scene/kscenepathshader.h"
#include "gfx2/kmesharray.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "resource/kresourceserver.h"

namespace
{

bool InitShaderClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kValueShader");
    cl->SetInstanceSize(sizeof(kValueShader));
    ks->AddClass("krecordingshader", cl);
    return true;
}

kRoot* NewShader()
{
    return kNew(kValueShader);
}

bool InitGfxClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kValueSceneGfx");
    cl->SetInstanceSize(sizeof(kValueSceneGfx));
    ks->AddClass("ktestscenegfx", cl);
    return true;
}

kRoot* NewGfx()
{
    return kNew(kValueSceneGfx);
}

std::map<std::string, kValueShader*>& ValueShaders()
{
    static std::map<std::string, kValueShader*> table;
    return table;
}

bool FindValueShader(const kString& alias, int& outBucketIndex, kShader2*& outShader)
{
    auto it = ValueShaders().find(alias.Get());
    if (it == ValueShaders().end()) {
        return false;
    }
    outBucketIndex = 0;
    outShader = it->second;
    return true;
}

} // namespace

const kClassModule kValueShader::Module = {"kvalueshader", InitShaderClass, NewShader};
const kClassModule kValueSceneGfx::Module = {"kvaluescenegfx", InitGfxClass, NewGfx};

void kValueShader::SetInt(kShaderState::Param p, int val)
{
    this->ints[p] = val;
}

void kValueShader::SetFloat(kShaderState::Param p, float val)
{
    this->floats[p] = val;
}

void kValueShader::SetVector4(kShaderState::Param p, const vector4& val)
{
    this->vectors[p] = val;
}

void kValueShader::SetVector3(kShaderState::Param p, const vector3& val)
{
    this->vectors[p] = vector4(val.x, val.y, val.z, 1.0f);
}

void kValueShader::SetMatrix(kShaderState::Param p, const matrix44& val)
{
    this->matrices[p] = val;
}

bool kValueShader::Has(kShaderState::Param p) const
{
    return this->ints.count(p) || this->floats.count(p) || this->vectors.count(p) ||
           this->matrices.count(p);
}

kMeshArray* kValueSceneGfx::NewMeshArray(const char* rsrcName)
{
    auto* rs = static_cast<kResourceServer*>(kKernelServer::Instance()->Lookup("/sys/servers/resource"));
    return static_cast<kMeshArray*>(rs->NewResource("kmesharray", rsrcName, kResource::Mesh));
}

kGfxServer2::FeatureSet kValueSceneGfx::GetFeatureSet()
{
    return this->featureSet;
}

void kValueSceneGfx::DrawIndexedNS(PrimitiveType primType)
{
    this->primitives.push_back(primType);
    kTestSceneGfx::DrawIndexedNS(primType);
}

void kValueFixture::SetUp()
{
    kSceneFixture::SetUp();
    kernel.log.Mute();
    const kClassModule* const classes[] = {&kValueShader::Module, &kValueSceneGfx::Module, nullptr};
    kAddModules(kernel.Get(), classes);
    // The base fixture's server steps aside for one that makes mesh arrays.
    this->gfx->Release();
    this->valueGfx = static_cast<kValueSceneGfx*>(kernel->New("kvaluescenegfx", "/sys/servers/gfx"));
    this->gfx = this->valueGfx;
    ValueShaders().clear();
    kSetScenePathShaderLookup(FindValueShader);
}

kValueShader* kValueFixture::BindShader(const char* alias)
{
    const std::string path = std::string("/usr/test/value_") + alias;
    auto* shader = static_cast<kValueShader*>(kernel->New("kvalueshader", path.c_str()));
    shader->Load();
    this->valueGfx->SetShader(shader);
    ValueShaders()[alias] = shader;
    return shader;
}
