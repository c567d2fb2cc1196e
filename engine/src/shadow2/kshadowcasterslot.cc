/*
 * Holds a mesh name and, once loaded, one reference to a shadow caster made by the shadow server;
 * Unload and the destructor release that reference.
 */
#include "shadow2/kshadowcasterslot.h"
#include "shadow2/kshadowcaster2.h"

kShadowCasterSlot::~kShadowCasterSlot()
{
    this->Unload();
}

void kShadowCasterSlot::SetMeshName(const char* name)
{
    k_assert(name);
    this->meshName = name;
}

const char* kShadowCasterSlot::GetMeshName() const
{
    // An empty name reads back as nullptr rather than an empty string.
    return this->meshName.IsEmpty() ? nullptr : this->meshName.Get();
}

bool kShadowCasterSlot::Load(kShadowServer2::CasterType type, int groupIndex, const char* owner)
{
    // Loading is skipped while a caster is held, so repeated calls keep the first caster and
    // ignore new arguments.
    if (this->refShadowCaster.IsValid()) {
        return true;
    }
    kShadowCaster2* caster = kShadowServer2::Instance()->LoadShadowCaster(
        type, this->meshName.Get(), groupIndex, owner);
    // The server has already printed why, so a failed load just leaves the slot empty.
    if (!caster) {
        return false;
    }
    this->refShadowCaster.Set(caster);
    return true;
}

void kShadowCasterSlot::Unload()
{
    if (this->refShadowCaster.IsValid()) {
        this->refShadowCaster->Release();
        this->refShadowCaster.Invalidate();
    }
}

kShadowCaster2* kShadowCasterSlot::Get() const
{
    return this->refShadowCaster.IsValid() ? this->refShadowCaster.Get() : nullptr;
}
