/*
 * The innermost render path step: a shader alias, an optional technique, some flags, and shader
 * parameters, some of which are bound to variables. Validate resolves the alias to a render path
 * shader index once. Begin sets the MvpOnly hint, optionally refreshes and applies the parameters,
 * and returns the shader's pass count. The caller walks those passes with BeginPass and EndPass,
 * and End then clears the hint.
 */
#include "renderpath/krpsequence.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kshader2.h"
#include "krplocal.h"
#include "renderpath/krenderpath2.h"

kRpSequence::kRpSequence() :
    renderPath(nullptr),
    varContext(4, 4),
    rpShaderIndex(-1),
    firstLightAlpha(false),
    shaderUpdates(true),
    mvpOnly(false),
    section(nullptr),
    pass(nullptr),
    phase(nullptr)
{
}

void kRpSequence::Validate()
{
    k_assert(this->renderPath);
    // Already resolved: the alias is looked up only once.
    if (-1 != this->rpShaderIndex) {
        return;
    }
    k_assert(!this->shaderAlias.IsEmpty());
    this->rpShaderIndex = this->renderPath->FindShaderIndex(this->shaderAlias);
    if (-1 == this->rpShaderIndex) {
        kError("kRpSequence::Validate(): couldn't find shader alias '%s' in render path xml file!",
               this->shaderAlias.Get());
    }
}

kShader2* kRpSequence::GetShader() const
{
    k_assert(this->renderPath && -1 != this->rpShaderIndex);
    return this->renderPath->GetShader(this->rpShaderIndex).GetShader();
}

int kRpSequence::GetShaderBucketIndex() const
{
    k_assert(this->renderPath && -1 != this->rpShaderIndex);
    return this->renderPath->GetShader(this->rpShaderIndex).GetBucketIndex();
}

int kRpSequence::Begin()
{
    kShader2* shader = this->GetShader();
    k_assert(shader);
    // The hint stays set for the whole sequence, and only End resets it to false, so every Begin
    // needs a matching End.
    kGfxServer2::Instance()->SetHint(kGfxServer2::MvpOnly, this->mvpOnly);
    // With updates off, the shader keeps whatever parameters were last set on it.
    if (this->shaderUpdates) {
        // Variable-bound parameters are copied into shaderParams first, so SetParams sends their
        // current values.
        this->UpdateVariableShaderParams();
        shader->SetParams(this->shaderParams);
    }
    if (!this->technique.IsEmpty()) {
        shader->SetTechnique(this->technique.Get());
    }
    // Unlike a phase, a sequence accepts any pass count from the shader.
    return shader->Begin(false);
}

void kRpSequence::BeginPass(int pass)
{
    k_assert(pass >= 0);
    this->GetShader()->BeginPass(pass);
}

void kRpSequence::EndPass()
{
    this->GetShader()->EndPass();
}

void kRpSequence::End()
{
    this->GetShader()->End();
    kGfxServer2::Instance()->SetHint(kGfxServer2::MvpOnly, false);
}

void kRpSequence::UpdateVariableShaderParams()
{
    rp::UpdateBindings(this->varContext, this->shaderParams);
}

void kRpSequence::AddVariableShaderParam(kVariable::Handle var, kShaderState::Param p, const kShaderArg& arg)
{
    rp::AddBinding(this->varContext, this->shaderParams, var, p, arg);
}

void kRpSequence::SetShaderAlias(const kString& a)
{
    this->shaderAlias = a;
}

void kRpSequence::SetTechnique(const kString& t)
{
    this->technique = t;
}

void kRpSequence::SetShaderUpdates(bool b)
{
    this->shaderUpdates = b;
}

void kRpSequence::SetFirstLightAlpha(bool b)
{
    this->firstLightAlpha = b;
}

void kRpSequence::SetMvpOnly(bool b)
{
    this->mvpOnly = b;
}

void kRpSequence::SetRenderPath(kRenderPath2* rp)
{
    k_assert(rp);
    this->renderPath = rp;
}

void kRpSequence::SetSection(kRpSection* s)
{
    k_assert(s);
    this->section = s;
}

void kRpSequence::SetPass(kRpPass* p)
{
    k_assert(p);
    this->pass = p;
}

void kRpSequence::SetPhase(kRpPhase* p)
{
    k_assert(p);
    this->phase = p;
}
