/*
 * Pairs a shader alias with its file and bucket index, and holds a counted reference to the loaded
 * shader. A copy shares the shader by adding a reference, and destroying or reassigning a copy
 * releases it. Validate asks the graphics server for the shader by file name and loads it only if
 * it is not loaded yet.
 */
#include "renderpath/krpshader.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kshader2.h"

kRpShader::kRpShader() :
    bucketIndex(-1)
{
}

kRpShader::kRpShader(const kRpShader& rhs) :
    bucketIndex(-1)
{
    this->Assign(rhs);
}

kRpShader& kRpShader::operator=(const kRpShader& rhs)
{
    // Self-assignment is skipped, because releasing first would drop the reference that Assign is
    // about to copy.
    if (this != &rhs) {
        this->ReleaseShader();
        this->Assign(rhs);
    }
    return *this;
}

kRpShader::~kRpShader()
{
    this->ReleaseShader();
}

void kRpShader::Assign(const kRpShader& rhs)
{
    this->name = rhs.name;
    this->file = rhs.file;
    this->bucketIndex = rhs.bucketIndex;
    this->refShader = rhs.refShader;
    if (this->refShader.IsValid()) {
        this->refShader->AddRef();
    }
}

void kRpShader::ReleaseShader()
{
    if (this->refShader.IsValid()) {
        this->refShader->Release();
        this->refShader.Invalidate();
    }
}

void kRpShader::Validate()
{
    if (this->refShader.IsValid()) {
        return;
    }
    k_assert(!this->file.IsEmpty());
    kShader2* shader = kGfxServer2::Instance()->NewShader(this->file.Get());
    k_assert(shader);
    // NewShader may return a shader that is already loaded under this file name; only a fresh one
    // gets its filename set and Load called.
    if (!shader->IsLoaded()) {
        shader->SetFilename(this->file);
        if (!shader->Load()) {
            // The reference from NewShader is dropped before the error is reported, so a failed
            // load leaves no count behind.
            shader->Release();
            kError("kRpShader: could not load shader file '%s'!", this->file.Get());
        }
    }
    this->refShader = shader;
}

void kRpShader::SetName(const kString& n)
{
    this->name = n;
}

void kRpShader::SetFile(const kString& f)
{
    this->file = f;
}

void kRpShader::SetBucketIndex(int i)
{
    k_assert(i >= 0);
    this->bucketIndex = i;
}

kShader2* kRpShader::GetShader() const
{
    return this->refShader.IsValid() ? this->refShader.Get() : nullptr;
}
