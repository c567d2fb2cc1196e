/*
 * A named section of a render path that holds its passes by value. Validate names the profiler
 * once, then gives each pass the render path and this section before validating it. Begin
 * validates again, starts the profiler and returns the pass count, which the caller walks before
 * calling End.
 */
#include "renderpath/krpsection.h"
#include "renderpath/krenderpath2.h"

kRpSection::kRpSection() :
    renderPath(nullptr),
    inBegin(false),
    profilerNamed(false)
{
}

void kRpSection::Validate()
{
    k_assert(this->renderPath);
    if (!this->profilerNamed) {
        kString profName;
        profName.Format("profRpSection_%s", this->name.Get());
        this->profiler.Initialize(profName.Get());
        this->profilerNamed = true;
    }
    for (int i = 0; i < this->passes.Size(); i++) {
        kRpPass& pass = this->passes[i];
        pass.SetRenderPath(this->renderPath);
        pass.SetSection(this);
        pass.Validate();
    }
}

int kRpSection::Begin()
{
    k_assert(!this->inBegin);
    this->profiler.Start();
    // Validating on every Begin keeps each pass's pointer to this section current, even if the
    // section was copied after it was parsed.
    this->Validate();
    this->inBegin = true;
    return this->passes.Size();
}

void kRpSection::End()
{
    k_assert(this->inBegin);
    this->inBegin = false;
    this->profiler.Stop();
}

void kRpSection::SetName(const kString& n)
{
    this->name = n;
}

void kRpSection::AddPass(const kRpPass& pass)
{
    this->passes.Append(pass);
}

void kRpSection::SetRenderPath(kRenderPath2* rp)
{
    k_assert(rp);
    this->renderPath = rp;
}
