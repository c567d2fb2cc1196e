/*
 * Keeps one engine sound per game entity, made by the audio server from the named wave and owned
 * by the entity from Activate to Deactivate. Transform and velocity are kept on the entity as
 * well, so values set before activation reach the sound when it is made. Every volume handed to
 * the sound is the entity's factor times the base volume read from the new sound. The started flag
 * covers the gap between Start and the engine reporting the sound as playing, until the next
 * Update.
 */
#include "audio/entity.h"
#include "audio/server.h"
#include "audio3/kaudioserver3.h"
#include "audio3/ksound3.h"

TOLL_IMPLEMENT_RTTI(Audio::Entity, Foundation::RefCounted)

namespace Audio
{

//------------------------------------------------------------------------------
Entity::Entity() :
    active(false),
    sound(nullptr),
    volume(1.0f),
    baseVolume(1.0f),
    started(false)
{
}

//------------------------------------------------------------------------------
Entity::~Entity()
{
    k_assert(!this->active);
}

//------------------------------------------------------------------------------
void
Entity::Activate()
{
    k_assert(!this->active);
    k_assert(0 == this->sound);
    k_assert(!this->resourceName.IsEmpty());
    this->sound = Server::Instance()->CreateSound(this->resourceName.Get());
    if (this->sound) {
        // A sound that is already loaded skips the load; a failed load is reported through kError
        // with the file and wave names.
        if (!this->sound->IsLoaded()) {
            const bool success = this->sound->Load();
            if (!success) {
                kError("Audio::Entity::Activate(): the sound '%s' of wave '%s' does not load",
                       this->sound->GetFilename().Get(), this->resourceName.Get());
            }
        }
        this->sound->SetTransform(this->transform);
        this->sound->SetVelocity(this->velocity);
        // CreateSound gave the sound the wave's volume, and keeping it as the base lets every
        // later volume scale it: wave volume 0.8 and entity volume 0.5 give the sound 0.4.
        this->baseVolume = this->sound->GetVolume();
    } else {
        // With no sound the base is 0, so any factor stays silent.
        this->baseVolume = 0.0f;
    }
    this->volume = 1.0f;
    this->active = true;
}

//------------------------------------------------------------------------------
void
Entity::Deactivate()
{
    k_assert(this->active);
    // The sound is stopped before it is unloaded and released, and the pointer is cleared so that
    // a later Activate passes its null assertion.
    if (this->sound) {
        if (this->sound->IsPlaying()) {
            this->StopSound();
        }
        this->sound->Unload();
        this->sound->Release();
        this->sound = nullptr;
    }
    this->started = false;
    this->active = false;
}

//------------------------------------------------------------------------------
void
Entity::Start()
{
    if (this->sound) {
        this->sound->SetVolume(this->volume * this->baseVolume);
        kAudioServer3::Instance()->StartSound(this->sound);
        // This keeps IsPlaying true until the next Update clears the flag.
        this->started = true;
    }
}

//------------------------------------------------------------------------------
void
Entity::Stop()
{
    if (this->sound) {
        this->StopSound();
    }
}

//------------------------------------------------------------------------------
void
Entity::StopSound()
{
    // Entities also leave their level, and game code stops sounds, between
    // audio frames, where the engine server takes no stop request.
    kAudioServer3* audioServer = kAudioServer3::Instance();
    if (audioServer->InBeginScene()) {
        audioServer->StopSound(this->sound);
    } else {
        this->sound->Stop();
    }
}

//------------------------------------------------------------------------------
bool
Entity::IsPlaying() const
{
    if (!this->sound) {
        return false;
    }
    // The engine may start the sound later than asked; the owner must not
    // start it twice in the meantime.
    return this->started || this->sound->IsPlaying();
}

//------------------------------------------------------------------------------
void
Entity::Update()
{
    // Only a playing sound is pushed to the engine; a stopped one keeps its last settings until
    // Start.
    if (this->sound && this->sound->IsPlaying()) {
        this->sound->SetVolume(this->volume * this->baseVolume);
        kAudioServer3::Instance()->UpdateSound(this->sound);
    }
    // Cleared every frame, so from then on IsPlaying reports only what the sound itself says.
    this->started = false;
}

//------------------------------------------------------------------------------
void
Entity::SetVolume(float v)
{
    if (this->sound) {
        // The factor is stored even without a sound, so GetVolume returns what was set.
        this->sound->SetVolume(v * this->baseVolume);
    }
    this->volume = v;
}

//------------------------------------------------------------------------------
void
Entity::SetTransform(const matrix44& m)
{
    this->transform = m;
    if (this->sound) {
        this->sound->SetTransform(m);
    }
}

//------------------------------------------------------------------------------
void
Entity::SetVelocity(const vector3& v)
{
    this->velocity = v;
    if (this->sound) {
        this->sound->SetVelocity(v);
    }
}

} // namespace Audio
