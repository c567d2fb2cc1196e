#include "gfx2/kshader2.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kShader2");
    cl->SetInstanceSize(sizeof(kShader2));
    ks->AddClass("kresource", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kShader2);
}

} // namespace

const kClassModule kShader2::Module = { "kshader2", InitClass, NewObject };

bool kShader2::HasTechnique(const char* /*t*/) const
{
    return false;
}

bool kShader2::SetTechnique(const char* /*t*/)
{
    return false;
}

const char* kShader2::GetTechnique() const
{
    return nullptr;
}

int kShader2::UpdateInstanceStreamDecl(kInstanceStream::Declaration& /*decl*/)
{
    return 0;
}

bool kShader2::IsParameterUsed(kShaderState::Param /*p*/)
{
    return false;
}

void kShader2::SetBool(kShaderState::Param /*p*/, bool /*val*/)
{
}

void kShader2::SetInt(kShaderState::Param /*p*/, int /*val*/)
{
}

void kShader2::SetFloat(kShaderState::Param /*p*/, float /*val*/)
{
}

void kShader2::SetVector4(kShaderState::Param /*p*/, const vector4& /*val*/)
{
}

void kShader2::SetVector3(kShaderState::Param /*p*/, const vector3& /*val*/)
{
}

void kShader2::SetFloat4(kShaderState::Param /*p*/, const float4& /*val*/)
{
}

void kShader2::SetMatrix(kShaderState::Param /*p*/, const matrix44& /*val*/)
{
}

void kShader2::SetTexture(kShaderState::Param /*p*/, kTexture2* /*tex*/)
{
}

void kShader2::SetBoolArray(kShaderState::Param /*p*/, const bool* /*array*/, int /*count*/)
{
}

void kShader2::SetIntArray(kShaderState::Param /*p*/, const int* /*array*/, int /*count*/)
{
}

void kShader2::SetFloatArray(kShaderState::Param /*p*/, const float* /*array*/, int /*count*/)
{
}

void kShader2::SetFloat4Array(kShaderState::Param /*p*/, const float4* /*array*/, int /*count*/)
{
}

void kShader2::SetVector4Array(kShaderState::Param /*p*/, const vector4* /*array*/, int /*count*/)
{
}

void kShader2::SetMatrixArray(kShaderState::Param /*p*/, const matrix44* /*array*/, int /*count*/)
{
}

void kShader2::SetMatrixPointerArray(kShaderState::Param /*p*/, const matrix44** /*array*/, int /*count*/)
{
}

void kShader2::SetParams(const kShaderParams& /*params*/)
{
}

int kShader2::Begin(bool /*saveState*/)
{
    return 0;
}

void kShader2::BeginPass(int /*pass*/)
{
}

void kShader2::CommitChanges()
{
}

void kShader2::EndPass()
{
}

void kShader2::End()
{
}
