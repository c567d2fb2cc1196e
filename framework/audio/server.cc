/*
 * Sits between game code and the engine audio server as a singleton, created before Open and
 * destroyed after Close. Open registers the sound effect handler as a message port and makes the
 * listener current. Each frame, EndScene drains the queued play-sound messages, updates every
 * attached entity and then the listener, all before the engine's scene ends. Effects start one of
 * a wave's shared variants directly, while entities get their own copy of the first variant
 * through CreateSound.
 */
#include "audio/server.h"
#include "audio3/kaudioserver3.h"
#include "audio3/ksound3.h"
#include "kernel/kfileserver2.h"
#include "message/server.h"

TOLL_IMPLEMENT_RTTI(Audio::Server, Foundation::RefCounted)

namespace Audio
{

Server* Server::Singleton = 0;

//------------------------------------------------------------------------------
Server::Server() :
    isOpen(false),
    time(0.0),
    entities(16, 16)
{
    k_assert(0 == Singleton);
    Singleton = this;
    this->listener = kNew(Listener);
    this->soundFxHandler = kNew(SoundFxHandler);
}

//------------------------------------------------------------------------------
Server::~Server()
{
    k_assert(!this->isOpen);
    k_assert(this->waveBank == 0);
    k_assert(0 != Singleton);
    Singleton = 0;
}

//------------------------------------------------------------------------------
bool
Server::Open()
{
    k_assert(!this->isOpen);
    kFileServer2* fileServer = kFileServer2::Instance();
    fileServer->SetAssign("audio", fileServer->ManglePath("proj:export/audio"));
    kAudioServer3* audioServer = kAudioServer3::Instance();
    // Without a device the engine server still opens, silent.
    if (!audioServer->Open() && !audioServer->IsOpen()) {
        kError("Audio::Server::Open(): failed to open Kestrel2 audio server!");
    }
    this->curListener = this->listener;
    Message::Server::Instance()->RegisterPort(this->soundFxHandler);
    this->isOpen = true;
    return true;
}

//------------------------------------------------------------------------------
void
Server::Close()
{
    k_assert(this->isOpen);
    // The port is unregistered before its queue is discarded, so the message server no longer
    // delivers to it once it is emptied.
    Message::Server::Instance()->UnregisterPort(this->soundFxHandler);
    // Messages still queued must go back to their pools.
    this->soundFxHandler->DiscardMsgs();
    // Walking from the end keeps the indices of entities not yet visited valid while RemoveEntity
    // erases each one.
    for (int i = this->entities.Size() - 1; i >= 0; i--) {
        this->RemoveEntity(this->entities[i]);
    }
    this->curListener = 0;
    // Dropping the wave bank here is what the destructor's assertion expects.
    this->waveBank = 0;
    this->isOpen = false;
    kAudioServer3::Instance()->Close();
}

//------------------------------------------------------------------------------
void
Server::SetWaveBank(WaveBank* bank)
{
    this->waveBank = bank;
}

//------------------------------------------------------------------------------
void
Server::BeginScene()
{
    kAudioServer3::Instance()->BeginScene(this->time);
}

//------------------------------------------------------------------------------
void
Server::EndScene()
{
    // Queued effects start here, inside the engine scene opened by BeginScene, before the entities
    // push their volumes and the listener is handed over.
    this->soundFxHandler->HandlePendingMsgs();
    for (int i = 0; i < this->entities.Size(); i++) {
        this->entities[i]->Update();
    }
    if (this->curListener.isvalid()) {
        this->curListener->Update();
    }
    kAudioServer3::Instance()->EndScene();
}

//------------------------------------------------------------------------------
/**
    Entities of types that always have sound ask for their wave even when
    the game ships no sound table; they stay silent rather than stop the
    program.
*/
kSound3*
Server::CreateSound(const char* name)
{
    k_assert(name);
    if (!this->waveBank.isvalid()) {
        kPrintf("Audio::Server::CreateSound(): no sound table, '%s' stays silent\n", name);
        return nullptr;
    }
    WaveResource* wave = this->waveBank->FindResource(name);
    if (!wave) {
        return nullptr;
    }
    // Only the first variant is copied, into a new sound the caller owns, so entities never share
    // the bank's loaded variants; Entity::Activate loads the copy.
    kSound3* orig = wave->GetVariantAt(0);
    k_assert(orig);
    kSound3* sound = kAudioServer3::Instance()->NewSound();
    k_assert(sound);
    sound->SetFilename(orig->GetFilename());
    sound->CopySoundAttrs(orig);
    sound->SetVolume(wave->GetVolume());
    return sound;
}

//------------------------------------------------------------------------------
void
Server::PlaySoundEffect(const kString& name, const vector3& position, const vector3& velocity, float volume)
{
    k_assert(!name.IsEmpty());
    if (!this->waveBank.isvalid()) {
        return;
    }
    WaveResource* wave = this->waveBank->FindResource(name);
    if (!wave) {
        return;
    }
    // The variant is the bank's own sound, so its transform, velocity and volume are overwritten
    // at each play, and the transform is a pure translation. For example, wave volume 0.75 and
    // volume 0.5 start it at 0.375.
    kSound3* sound = wave->GetRandomVariant();
    k_assert(sound);
    matrix44 transform;
    transform.Translate(position);
    sound->SetTransform(transform);
    sound->SetVelocity(velocity);
    sound->SetVolume(wave->GetVolume() * volume);
    kAudioServer3::Instance()->StartSound(sound);
}

//------------------------------------------------------------------------------
void
Server::AttachEntity(Entity* e)
{
    k_assert(e);
    e->Activate();
    this->entities.Append(Ptr<Entity>(e));
}

//------------------------------------------------------------------------------
void
Server::RemoveEntity(Entity* e)
{
    k_assert(e);
    // The local Ptr holds a reference, so the entity stays alive through Erase. Deactivate runs
    // first because the destructor asserts that the entity is inactive.
    const Ptr<Entity> entity(e);
    Ptr<Entity>* iter = this->entities.Find(entity);
    k_assert(iter);
    e->Deactivate();
    this->entities.Erase(iter);
}

} // namespace Audio
