/*
 * Holds a render path's shaders, render targets, sections and the handles of the global variables
 * it adds, and owns the XML parser, which it hands a pointer back to itself. The calls must come
 * in order: OpenXml, then Open, which parses the file and then hands each section this path and
 * validates it. Close empties the name, sections and render targets; CloseXml or the destructor
 * shuts the parser. Lookups go by name and return an index, -1 when absent, which the Get methods
 * then index with no range check.
 */
#include "renderpath/krenderpath2.h"
#include "variable/kvariableserver.h"

kRenderPath2::kRenderPath2() :
    isOpen(false)
{
    // The parser gets this path before any parsing can happen.
    this->xmlParser.SetRenderPath(this);
}

kRenderPath2::~kRenderPath2()
{
    // Checking first means a parser already shut by CloseXml is not closed a second time.
    if (this->xmlParser.IsOpen()) {
        this->xmlParser.CloseXml();
    }
}

bool kRenderPath2::OpenXml()
{
    return this->xmlParser.OpenXml();
}

bool kRenderPath2::Open()
{
    // Open may not run twice without a Close in between, and the XML must already be open.
    k_assert(!this->isOpen);
    k_assert(this->xmlParser.IsOpen());
    if (!this->xmlParser.ParseRenderPath()) {
        return false;
    }
    // Sections learn their path only after the whole file is parsed, so every table is full when
    // they are validated.
    for (int i = 0; i < this->sections.Size(); i++) {
        this->sections[i].SetRenderPath(this);
        this->sections[i].Validate();
    }
    // A failed parse returns before this line and leaves the path closed.
    this->isOpen = true;
    return true;
}

void kRenderPath2::CloseXml()
{
    this->xmlParser.CloseXml();
}

void kRenderPath2::Close()
{
    k_assert(this->isOpen);
    this->name.Delete();
    this->sections.Clear();
    this->renderTargets.Clear();
    this->isOpen = false;
}

//------------------------------------------------------------------------------
namespace
{

/// The index of the first element named name, -1 when none is.
template <class T>
int FindByName(const kArray<T>& array, const kString& name)
{
    // This is a linear scan, so with duplicate names the first one wins: targets named "x" at 2
    // and 5 give 2.
    for (int i = 0; i < array.Size(); i++) {
        if (array[i].GetName() == name) {
            return i;
        }
    }
    return -1;
}

} // namespace

int kRenderPath2::FindShaderIndex(const kString& alias) const
{
    return FindByName(this->shaders, alias);
}

int kRenderPath2::FindRenderTargetIndex(const kString& name) const
{
    return FindByName(this->renderTargets, name);
}

int kRenderPath2::FindSectionIndex(const kString& name) const
{
    return FindByName(this->sections, name);
}

kRpShader& kRenderPath2::GetShader(int i)
{
    return this->shaders[i];
}

const kRpShader& kRenderPath2::GetShader(int i) const
{
    return this->shaders[i];
}

kRpRenderTarget& kRenderPath2::GetRenderTarget(int i)
{
    return this->renderTargets[i];
}

const kRpRenderTarget& kRenderPath2::GetRenderTarget(int i) const
{
    return this->renderTargets[i];
}

kRpSection& kRenderPath2::GetSection(int i)
{
    return this->sections[i];
}

const kRpSection& kRenderPath2::GetSection(int i) const
{
    return this->sections[i];
}

//------------------------------------------------------------------------------
void kRenderPath2::AddShader(const kRpShader& shader)
{
    // The copy is validated, not the caller's object, and only validated copies are stored.
    kRpShader entry(shader);
    entry.Validate();
    this->shaders.Append(entry);
    // The bucket index is the shader's position. It is set after Append, so Size()-1 is the new
    // entry: the third shader added gets 2.
    this->shaders.Back().SetBucketIndex(this->shaders.Size() - 1);
}

void kRenderPath2::AddRenderTarget(const kRpRenderTarget& rt)
{
    kRpRenderTarget entry(rt);
    entry.Validate();
    this->renderTargets.Append(entry);
}

void kRenderPath2::AddVariable(const kVariable& var)
{
    // The variable itself lives in the global context; this path keeps only its handle.
    kVariableServer::Instance()->GetGlobalVariableContext().AddVariable(var);
    this->variableHandles.Append(var.GetHandle());
}

void kRenderPath2::AddSection(const kRpSection& section)
{
    this->sections.Append(section);
}
