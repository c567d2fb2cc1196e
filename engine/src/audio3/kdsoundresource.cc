/*
 * Holds the loaded data of one sound file, either a static CSound or a CStreamingSound, made
 * through the server's CSoundManager. Flags ask for volume control and deferred location, plus 3D
 * control for sounds that are not ambient. GetSound returns whichever kind applies, so an instance
 * can start either one through the CSound interface. A silent server loads nothing and leaves both
 * pointers null, and a failed create ends in kError.
 */
#include "audio3/kdsoundresource.h"
#include "audio3/kdsoundserver3.h"
#include "csoundmanager.h"
#include "csound.h"
#include "cstreamingsound.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kDSoundResource");
    cl->SetInstanceSize(sizeof(kDSoundResource));
    ks->AddClass("ksoundresource", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kDSoundResource);
}

// A stream's ring holds 4 chunks of 32768 bytes, 131072 bytes in all.
const int StreamChunks = 4;
const int StreamChunkSize = 32768;

} // namespace

const kClassModule kDSoundResource::Module = { "kdsoundresource", InitClass, NewObject };

kDSoundResource::kDSoundResource() :
    refAudioServer("/sys/servers/audio"),
    dsSound(nullptr),
    dsStreamingSound(nullptr)
{
}

kDSoundResource::~kDSoundResource()
{
    if (this->IsLoaded()) {
        this->Unload();
    }
}

CSound* kDSoundResource::GetSound() const
{
    // The stream is returned through its CSound base, so GetSound stays null for a static load
    // with the streaming setting.
    if (this->GetStreaming()) {
        return this->dsStreamingSound;
    }
    return this->dsSound;
}

CStreamingSound* kDSoundResource::GetStreamingSound() const
{
    return this->dsStreamingSound;
}

bool kDSoundResource::LoadResource()
{
    k_assert(!this->IsLoaded());
    k_assert(!this->dsSound && !this->dsStreamingSound);
    kDSoundServer3* server = this->refAudioServer.Get();
    // A silent server holds no data; its sounds play nothing.
    if (server->GetNoSound()) {
        this->SetState(Valid);
        return true;
    }
    uint32_t flags = snd::CapsCtrlVolume | snd::CapsLocDefer;
    if (!this->GetAmbient()) {
        flags |= snd::CapsCtrl3D | snd::CapsMute3DAtMaxDistance;
    }
    const kString name = this->GetFilename();
    CSoundManager* manager = server->GetSoundManager();
    if (this->GetStreaming()) {
        if (snd::Ok != manager->CreateStream(this->dsStreamingSound, name.Get(), flags, StreamChunks,
                                             StreamChunkSize)) {
            kError("kDSoundServer::LoadResource(): Creating streaming sound '%s' failed!", name.Get());
        }
    } else {
        if (snd::Ok != manager->Create(this->dsSound, name.Get(), flags, this->GetNumTracks())) {
            kError("kDSoundServer::LoadResource(): Creating static sound '%s' failed!", name.Get());
        }
    }
    this->SetState(Valid);
    return true;
}

void kDSoundResource::UnloadResource()
{
    k_assert(this->IsLoaded());
    // Only the object that was made is deleted; after a silent load both are null.
    if (this->dsSound) {
        kDelete(this->dsSound);
        this->dsSound = nullptr;
    }
    if (this->dsStreamingSound) {
        kDelete(this->dsStreamingSound);
        this->dsStreamingSound = nullptr;
    }
    this->SetState(Unloaded);
}
