/*
 * Holds one phase of a render pass: a shader alias, an optional technique, a sorting order, a
 * light mode and a list of sequences. Validate hands the owning render path, section and pass down
 * to each sequence and resolves the phase's shader alias to an index in the render path's shader
 * list. Begin and End bracket drawing by running that shader's single pass and timing it with the
 * phase profiler. Validate has to run before Begin, because Begin asserts that the index is
 * resolved. Begin and End have to alternate, which inBegin enforces.
 */
#include "renderpath/krpphase.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kshader2.h"
#include "krplocal.h"
#include "renderpath/krenderpath2.h"

// The shader index stays -1 and the owner pointers stay null until Validate and the setters fill
// them in.
kRpPhase::kRpPhase() :
    renderPath(nullptr),
    inBegin(false),
    rpShaderIndex(-1),
    sortingOrder(FrontToBack),
    lightMode(Off),
    profilerNamed(false),
    section(nullptr),
    pass(nullptr)
{
}

void kRpPhase::Validate()
{
    k_assert(this->renderPath && this->section && this->pass);
    // The profiler is named only once, so repeated Validate calls do not initialise it again; for
    // example section main, pass color and phase opaque give profRpPhase_main_color_opaque.
    if (!this->profilerNamed) {
        kString profName;
        profName.Format("profRpPhase_%s_%s_%s", this->section->GetName().Get(),
                        this->pass->GetName().Get(), this->name.Get());
        this->profiler.Initialize(profName.Get());
        this->profilerNamed = true;
    }
    // Owners are set on every Validate rather than at parse time: phases and sequences are copied
    // into their containers, so only this phase's current address is correct to store.
    for (int i = 0; i < this->sequences.Size(); i++) {
        kRpSequence& seq = this->sequences[i];
        seq.SetRenderPath(this->renderPath);
        seq.SetSection(this->section);
        seq.SetPass(this->pass);
        seq.SetPhase(this);
        seq.Validate();
    }
    // The alias is resolved only once; a failed lookup is reported through kError with the alias
    // name.
    if (-1 == this->rpShaderIndex) {
        k_assert(!this->shaderAlias.IsEmpty());
        this->rpShaderIndex = this->renderPath->FindShaderIndex(this->shaderAlias);
        if (-1 == this->rpShaderIndex) {
            kError("kRpPhase::Validate(): couldn't find shader alias '%s' in render path xml file!",
                   this->shaderAlias.Get());
        }
    }
}

kShader2* kRpPhase::GetShader() const
{
    k_assert(-1 != this->rpShaderIndex);
    kShader2* shader = this->renderPath->GetShader(this->rpShaderIndex).GetShader();
    k_assert(shader);
    return shader;
}

int kRpPhase::Begin()
{
    k_assert(!this->inBegin && -1 != this->rpShaderIndex && this->renderPath);
    this->profiler.Start();
    kGfxServer2* gfx = kGfxServer2::Instance();
    // Resets the scissor to the full relative area, 0 to 1 on both axes, so a rectangle left by
    // earlier drawing does not clip this phase.
    gfx->SetScissorRect(vector4(0.0f, 0.0f, 1.0f, 1.0f));
    kShader2* shader = this->GetShader();
    if (!this->technique.IsEmpty()) {
        shader->SetTechnique(this->technique.Get());
    }
    gfx->SetShader(shader);
    // A phase must draw exactly one shader pass; any other count is reported through kError before
    // pass 0 is started.
    const int numShaderPasses = shader->Begin(true);
    if (1 != numShaderPasses) {
        kError("kRpPhase::Begin(): the shader '%s' of phase '%s' must draw one pass, not %d!",
               shader->GetFilename().Get(), this->name.Get(), numShaderPasses);
    }
    shader->BeginPass(0);
    this->inBegin = true;
    // Returns the sequence count so the caller can step through the sequences between Begin and
    // End.
    return this->sequences.Size();
}

void kRpPhase::End()
{
    k_assert(this->inBegin && -1 != this->rpShaderIndex);
    // Undoes Begin in reverse order: the shader pass, then the shader, then the profiler.
    kShader2* shader = this->GetShader();
    shader->EndPass();
    shader->End();
    this->inBegin = false;
    this->profiler.Stop();
}

void kRpPhase::SetName(const kString& n)
{
    this->name = n;
}

void kRpPhase::SetShaderAlias(const kString& a)
{
    this->shaderAlias = a;
}

void kRpPhase::SetTechnique(const kString& t)
{
    this->technique = t;
}

void kRpPhase::SetSortingOrder(SortingOrder o)
{
    this->sortingOrder = o;
}

void kRpPhase::SetLightMode(LightMode m)
{
    this->lightMode = m;
}

void kRpPhase::AddSequence(const kRpSequence& seq)
{
    this->sequences.Append(seq);
}

void kRpPhase::SetRenderPath(kRenderPath2* rp)
{
    k_assert(rp);
    this->renderPath = rp;
}

void kRpPhase::SetSection(kRpSection* s)
{
    k_assert(s);
    this->section = s;
}

void kRpPhase::SetPass(kRpPass* p)
{
    k_assert(p);
    this->pass = p;
}

kRpPhase::SortingOrder kRpPhase::StringToSortingOrder(const char* str)
{
    k_assert(str);
    // The order of the names must match the SortingOrder values, because the index that is found
    // is cast straight to the enum.
    static const char* const names[] = { "None", "FrontToBack", "BackToFront" };
    const int i = rp::FindName(names, 3, str);
    if (i >= 0) {
        return SortingOrder(i);
    }
    kError("kRpPhase::StringToSortingOrder(): invalid string '%s'!", str);
}

kRpPhase::LightMode kRpPhase::StringToLightMode(const char* str)
{
    k_assert(str);
    // As with sorting orders, the position of each name gives its LightMode value.
    static const char* const names[] = { "Off", "FFP", "Shader" };
    const int i = rp::FindName(names, 3, str);
    if (i >= 0) {
        return LightMode(i);
    }
    kError("kRpPhase::StringToLightMode(): invalid string '%s'!", str);
}
