/*
 * A base audio server, kept as a singleton and registered as a kroot class, that holds a master
 * volume and a dirty flag for each category. While the server is open, BeginScene and EndScene
 * must alternate, and the per-sound calls assert they come between them. Sounds are walked as a
 * linked list taken from the resource server's sound-instance pool, which Reset and
 * UpdateAllSounds use. Sound creation returns null at this level.
 */
#include "audio3/kaudioserver3.h"
#include "audio3/ksound3.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "resource/kresourceserver.h"

#include <cstring>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    // Registers the class under kroot and installs its script commands.
    cl->SetProperName("kAudioServer3");
    cl->SetInstanceSize(sizeof(kAudioServer3));
    ks->AddClass("kroot", cl);
    kAudioServer3::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kAudioServer3);
}

// Position i holds the name that StringToCategory maps to Category(i).
const char* const categoryNames[kAudioServer3::NumCategorys] = {
    "effect", "music", "speech", "ambient",
};

} // namespace

const kClassModule kAudioServer3::Module = { "kaudioserver3", InitClass, NewObject };
kAudioServer3* kAudioServer3::Singleton = nullptr;

kAudioServer3::kAudioServer3() :
    isOpen(false),
    inBeginScene(false),
    masterVolume(NumCategorys),
    volumeDirty(NumCategorys),
    time(0.0),
    refResourceServer("/sys/servers/resource")
{
    // A second instance trips the assert, so at most one server exists at a time.
    k_assert(0 == Singleton);
    Singleton = this;
    // All categories start at full volume and marked dirty.
    this->masterVolume.Fill(1.0f);
    this->volumeDirty.Fill(true);
}

kAudioServer3::~kAudioServer3()
{
    k_assert(0 != Singleton);
    Singleton = nullptr;
}

kAudioServer3* kAudioServer3::Instance()
{
    k_assert(0 != Singleton);
    return Singleton;
}

bool kAudioServer3::SaveCmds(kPersistServer* /*ps*/)
{
    return true;
}

//------------------------------------------------------------------------------
bool kAudioServer3::Open()
{
    k_assert(!this->isOpen);
    this->isOpen = true;
    return true;
}

void kAudioServer3::Close()
{
    k_assert(this->isOpen);
    this->isOpen = false;
}

void kAudioServer3::Reset()
{
    kSound3* next = nullptr;
    for (kSound3* sound = this->GetFirstSound(); sound; sound = next) {
        // The successor is fetched before the sound is handled, so the walk goes on even if
        // handling unlinks that sound.
        next = GetNextSound(sound);
        if (sound->IsPlaying()) {
            sound->Stop();
        }
    }
}

bool kAudioServer3::BeginScene(double t)
{
    k_assert(this->isOpen);
    k_assert(!this->inBeginScene);
    this->time = t;
    this->inBeginScene = true;
    return true;
}

void kAudioServer3::UpdateListener(const kListener3& /*listener*/)
{
    k_assert(this->inBeginScene);
}

void kAudioServer3::StartSound(kSound3* sound)
{
    k_assert(sound);
    k_assert(this->inBeginScene);
}

void kAudioServer3::UpdateSound(kSound3* sound)
{
    k_assert(sound);
    k_assert(this->inBeginScene);
}

void kAudioServer3::StopSound(kSound3* sound)
{
    k_assert(sound);
    k_assert(this->inBeginScene);
}

void kAudioServer3::EndScene()
{
    k_assert(this->isOpen);
    k_assert(this->inBeginScene);
    this->inBeginScene = false;
}

void kAudioServer3::UpdateAllSounds()
{
    kSound3* next = nullptr;
    for (kSound3* sound = this->GetFirstSound(); sound; sound = next) {
        next = GetNextSound(sound);
        if (sound->IsPlaying()) {
            sound->Update();
        }
    }
}

kSound3* kAudioServer3::NewSound()
{
    return nullptr;
}

kSoundResource* kAudioServer3::NewSoundResource(const char* /*name*/)
{
    return nullptr;
}

//------------------------------------------------------------------------------
void kAudioServer3::SetMasterVolume(int category, float volume)
{
    k_assert(category >= 0 && category < NumCategorys);
    // The volume is stored without clamping; kDSound3::VolumeToDS caps anything above 1.
    this->masterVolume[category] = volume;
    this->volumeDirty[category] = true;
}

float kAudioServer3::GetMasterVolume(int category) const
{
    k_assert(category >= 0 && category < NumCategorys);
    return this->masterVolume[category];
}

kAudioServer3::Category kAudioServer3::StringToCategory(const char* name)
{
    // A null name is compared as empty; the match is case-sensitive, so "Music" fails and ends in
    // kError.
    const char* str = name ? name : "";
    for (int i = 0; i < NumCategorys; i++) {
        if (0 == strcmp(categoryNames[i], str)) {
            return Category(i);
        }
    }
    kError("kAudioServer3: Invalid category string '%s'.\n", str);
}

//------------------------------------------------------------------------------
kRoot* kAudioServer3::GetPool(int rsrcType)
{
    kResourceServer* rs = this->refResourceServer.Resolve();
    // If the resource server cannot be resolved there is no pool, and the walks see no sounds.
    return rs ? rs->GetResourcePool(kResource::Type(rsrcType)) : nullptr;
}

kSound3* kAudioServer3::GetFirstSound()
{
    kRoot* pool = this->GetPool(kResource::SoundInstance);
    return pool ? static_cast<kSound3*>(pool->GetHead()) : nullptr;
}

kSound3* kAudioServer3::GetNextSound(kSound3* sound)
{
    // A null successor ends the walks.
    return static_cast<kSound3*>(sound->GetSucc());
}
