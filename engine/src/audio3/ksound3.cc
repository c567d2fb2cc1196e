/*
 * Holds the playback attributes of one sound instance behind setters and getters. Defaults are 5
 * tracks, full volume, distances from 10 to 100, a 0 to 360 degree cone and the Effect category.
 * Start, Stop and Update do nothing here, and IsPlaying reports false; kDSoundServer3 calls them
 * through kSound3 pointers. The setters for transform, velocity, distances and cone mark
 * props3DDirty, which stays set until SetProps3DDirty clears it. Volume, priority, category and
 * the flags leave it alone.
 */
#include "audio3/ksound3.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

// Names the class, gives its instance size and adds it to the kernel server under kresource.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kSound3");
    cl->SetInstanceSize(sizeof(kSound3));
    ks->AddClass("kresource", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kSound3);
}

} // namespace

const kClassModule kSound3::Module = { "ksound3", InitClass, NewObject };

kSound3::kSound3() :
    numTracks(5),
    ambient(false),
    streaming(false),
    looping(false),
    priority(0),
    volume(1.0f),
    minDist(10.0f),
    maxDist(100.0f),
    insideConeAngle(0),
    outsideConeAngle(360),
    coneOutsideVolume(1.0f),
    category(kAudioServer3::Effect),
    props3DDirty(true)
{
}

void kSound3::Start()
{
}

void kSound3::Stop()
{
}

void kSound3::Update()
{
}

// Reports false at this level, so ApplyCategoryVolumes skips a plain kSound3.
bool kSound3::IsPlaying()
{
    return false;
}

//------------------------------------------------------------------------------
void kSound3::SetNumTracks(int num)
{
    this->numTracks = num;
}

int kSound3::GetNumTracks() const
{
    return this->numTracks;
}

void kSound3::SetAmbient(bool b)
{
    this->ambient = b;
}

bool kSound3::GetAmbient() const
{
    return this->ambient;
}

void kSound3::SetStreaming(bool b)
{
    this->streaming = b;
}

bool kSound3::GetStreaming() const
{
    return this->streaming;
}

void kSound3::SetLooping(bool b)
{
    this->looping = b;
}

bool kSound3::GetLooping() const
{
    return this->looping;
}

void kSound3::SetPriority(int pri)
{
    this->priority = pri;
}

int kSound3::GetPriority() const
{
    return this->priority;
}

void kSound3::SetVolume(float v)
{
    this->volume = v;
}

float kSound3::GetVolume() const
{
    return this->volume;
}

void kSound3::SetTransform(const matrix44& m)
{
    this->transform = m;
    this->props3DDirty = true;
}

const matrix44& kSound3::GetTransform() const
{
    return this->transform;
}

void kSound3::SetVelocity(const vector3& v)
{
    this->velocity = v;
    this->props3DDirty = true;
}

const vector3& kSound3::GetVelocity() const
{
    return this->velocity;
}

void kSound3::SetMinDist(float d)
{
    this->minDist = d;
    this->props3DDirty = true;
}

float kSound3::GetMinDist() const
{
    return this->minDist;
}

void kSound3::SetMaxDist(float d)
{
    this->maxDist = d;
    this->props3DDirty = true;
}

float kSound3::GetMaxDist() const
{
    return this->maxDist;
}

void kSound3::SetInsideConeAngle(int a)
{
    this->insideConeAngle = a;
    this->props3DDirty = true;
}

int kSound3::GetInsideConeAngle() const
{
    return this->insideConeAngle;
}

void kSound3::SetOutsideConeAngle(int a)
{
    this->outsideConeAngle = a;
    this->props3DDirty = true;
}

int kSound3::GetOutsideConeAngle() const
{
    return this->outsideConeAngle;
}

void kSound3::SetConeOutsideVolume(float v)
{
    this->coneOutsideVolume = v;
    this->props3DDirty = true;
}

float kSound3::GetConeOutsideVolume() const
{
    return this->coneOutsideVolume;
}

void kSound3::SetCategory(int c)
{
    // Only values from 0 to NumCategorys - 1 are accepted.
    k_assert(c >= 0 && c < kAudioServer3::NumCategorys);
    this->category = kAudioServer3::Category(c);
}

kAudioServer3::Category kSound3::GetCategory() const
{
    return this->category;
}

// The only call that can clear the flag; each 3D setter sets it again.
void kSound3::SetProps3DDirty(bool b)
{
    this->props3DDirty = b;
}

bool kSound3::GetProps3DDirty() const
{
    return this->props3DDirty;
}

// Copies through the setters, so the copy always ends with props3DDirty set, and the category is
// checked against the valid range again.
void kSound3::CopySoundAttrs(kSound3* other)
{
    k_assert(other);
    this->SetNumTracks(other->GetNumTracks());
    this->SetAmbient(other->GetAmbient());
    this->SetStreaming(other->GetStreaming());
    this->SetLooping(other->GetLooping());
    this->SetPriority(other->GetPriority());
    this->SetVolume(other->GetVolume());
    this->SetTransform(other->GetTransform());
    this->SetVelocity(other->GetVelocity());
    this->SetMinDist(other->GetMinDist());
    this->SetMaxDist(other->GetMaxDist());
    this->SetInsideConeAngle(other->GetInsideConeAngle());
    this->SetOutsideConeAngle(other->GetOutsideConeAngle());
    this->SetConeOutsideVolume(other->GetConeOutsideVolume());
    this->SetCategory(other->GetCategory());
}
