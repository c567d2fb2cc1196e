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

//------------------------------------------------------------------------------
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

void kShader2::SetMatrix(kShaderState::Param /*p*/, const matrix44& /*val*/)
{
}

void kShader2::SetTexture(kShaderState::Param /*p*/, kTexture2* /*tex*/)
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
