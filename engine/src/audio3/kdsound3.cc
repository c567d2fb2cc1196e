/*
 * A sound instance that plays through the shared kDSoundResource for its file. LoadResource gets
 * that resource from the audio server and passes on this instance's settings only if the resource
 * is not loaded yet, so a resource that is already loaded keeps its own settings. Start plays on
 * the resource's CSound, in 2D when the sound is ambient and in 3D otherwise, and keeps the chosen
 * track in trackIndex; Stop, Update and IsPlaying act on that track, and -1 means none. The volume
 * combines the category's master volume with the instance volume through VolumeToDS.
 */
#include "audio3/kdsound3.h"
#include "audio3/kdsoundresource.h"
#include "audio3/kdsoundserver3.h"
#include "csound.h"
#include "cstreamingsound.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kDSound3");
    cl->SetInstanceSize(sizeof(kDSound3));
    ks->AddClass("ksound3", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kDSound3);
}

} // namespace

const kClassModule kDSound3::Module = { "kdsound3", InitClass, NewObject };

kDSound3::kDSound3() :
    refAudioServer("/sys/servers/audio"),
    trackIndex(-1)
{
}

kDSound3::~kDSound3()
{
    if (this->IsLoaded()) {
        this->Unload();
    }
}

int kDSound3::GetTrackIndex() const
{
    return this->trackIndex;
}

int kDSound3::VolumeToDS(float volume)
{
    // Volume maps linearly onto -6000 to 0, so 1 gives 0 and 0.5 gives (0.3 + 0.4) * 10000 - 10000
    // = -3000; 0 or less gives VolumeMin.
    if (volume <= 0.0f) {
        return snd::VolumeMin;
    }
    // Above full volume the device would refuse the value.
    const double v = (volume < 1.0f) ? double(volume) : 1.0;
    return int((0.6 * v + 0.4) * 10000.0 - 10000.0);
}

//------------------------------------------------------------------------------
bool kDSound3::LoadResource()
{
    k_assert(!this->IsLoaded());
    k_assert(!this->refSoundResource.IsValid());
    const kString name = this->GetFilename();
    // The resource is looked up by file name and cast to the kDSound type this server makes.
    kDSoundResource* rsrc = static_cast<kDSoundResource*>(this->refAudioServer->NewSoundResource(name.Get()));
    k_assert(rsrc);
    if (!rsrc->IsLoaded()) {
        rsrc->SetFilename(name);
        rsrc->SetNumTracks(this->GetNumTracks());
        rsrc->SetAmbient(this->GetAmbient());
        rsrc->SetStreaming(this->GetStreaming());
        rsrc->SetLooping(this->GetLooping());
        if (!rsrc->Load()) {
            // On failure the reference is released so that none is kept.
            rsrc->Release();
            return false;
        }
    }
    // The reference is held until UnloadResource releases it.
    this->refSoundResource = rsrc;
    this->SetState(Valid);
    return true;
}

void kDSound3::UnloadResource()
{
    k_assert(this->IsLoaded());
    k_assert(this->refSoundResource.IsValid());
    // A track left running would be asked about after its data is gone.
    this->Stop();
    kDSoundResource* rsrc = this->refSoundResource.Get();
    this->refSoundResource.Invalidate();
    rsrc->Release();
    this->SetState(Unloaded);
}

//------------------------------------------------------------------------------
int kDSound3::ComputeVolume()
{
    const float master = this->refAudioServer->GetMasterVolume(this->GetCategory());
    return VolumeToDS(master * this->GetVolume());
}

const snd::Buffer3DParams& kDSound3::Get3DParams()
{
    // The values are rebuilt only when dirty: position from row 3 of the transform, cone
    // orientation from row 2.
    if (this->GetProps3DDirty()) {
        this->SetProps3DDirty(false);
        const matrix44& m = this->GetTransform();
        this->params3D.position.x = m.m[3][0];
        this->params3D.position.y = m.m[3][1];
        this->params3D.position.z = m.m[3][2];
        this->params3D.velocity.x = this->GetVelocity().x;
        this->params3D.velocity.y = this->GetVelocity().y;
        this->params3D.velocity.z = this->GetVelocity().z;
        this->params3D.insideConeAngle = this->GetInsideConeAngle();
        this->params3D.outsideConeAngle = this->GetOutsideConeAngle();
        this->params3D.coneOrientation.x = m.m[2][0];
        this->params3D.coneOrientation.y = m.m[2][1];
        this->params3D.coneOrientation.z = m.m[2][2];
        this->params3D.coneOutsideVolume = VolumeToDS(this->GetConeOutsideVolume());
        this->params3D.minDistance = this->GetMinDist();
        this->params3D.maxDistance = this->GetMaxDist();
        this->params3D.mode = snd::Mode3DNormal;
    }
    return this->params3D;
}

void kDSound3::Start()
{
    k_assert(this->refSoundResource.IsValid());
    kDSoundResource* rsrc = this->refSoundResource.Get();
    // The sound is fetched before the silent check, and it is null on a silent server.
    CSound* sound = rsrc->GetSound();
    // A silent server loads sounds without data.
    if (this->refAudioServer->GetNoSound()) {
        return;
    }
    k_assert(sound);
    const int volume = this->ComputeVolume();
    const snd::Buffer3DParams& params = this->Get3DParams();
    // A stream is restarted and its ring refilled from the file's start; its only track is 0.
    if (this->GetStreaming()) {
        CStreamingSound* stream = rsrc->GetStreamingSound();
        k_assert(stream);
        stream->Restart();
        stream->FillBuffer(stream->GetBuffer(0), this->GetLooping());
        this->trackIndex = 0;
    }
    // A stream always plays in a loop round its ring, and Refill stops it once the file's end has
    // been played.
    uint32_t flags = (this->GetLooping() || this->GetStreaming()) ? snd::PlayLooping : 0;
    snd::Result result;
    const uint32_t priority = uint32_t(this->GetPriority());
    if (this->GetAmbient()) {
        result = sound->Play(priority, flags, volume, 0, 0, this->trackIndex);
    } else {
        // 3D sounds may be ended by the layer for distance or priority.
        flags |= snd::PlayTerminateByDistance | snd::PlayTerminateByPriority;
        result = sound->Play3D(params, priority, flags, volume, 0, this->trackIndex);
    }
    if (snd::Ok != result) {
        kPrintf(this->GetAmbient() ? "kDSoundServer3: failed to start 2D sound '%s'\n"
                                   : "kDSoundServer3: failed to start 3D sound '%s'\n",
                this->GetFilename().Get());
        // The track chosen may belong to another instance now.
        this->trackIndex = -1;
    }
}

void kDSound3::Stop()
{
    // Without a track there is nothing to stop.
    if (-1 == this->trackIndex) {
        return;
    }
    k_assert(this->refSoundResource.IsValid());
    CSound* sound = this->refSoundResource->GetSound();
    if (sound) {
        sound->Stop(this->trackIndex);
    }
    this->trackIndex = -1;
}

void kDSound3::Update()
{
    if (-1 == this->trackIndex || !this->refSoundResource.IsValid()) {
        return;
    }
    CSound* sound = this->refSoundResource->GetSound();
    if (!sound || !sound->IsPlaying()) {
        return;
    }
    // A stream's only buffer is 0.
    snd::Buffer* buffer = sound->GetBuffer(this->GetStreaming() ? 0 : this->trackIndex);
    if (buffer) {
        buffer->SetVolume(this->ComputeVolume());
    }
}

bool kDSound3::IsPlaying()
{
    if (-1 == this->trackIndex || !this->refSoundResource.IsValid()) {
        return false;
    }
    kDSoundResource* rsrc = this->refSoundResource.Get();
    // A stream stays playing until two silent refills after its end; a static sound asks only
    // about its own track, which a later start may have taken over.
    if (this->GetStreaming()) {
        CStreamingSound* stream = rsrc->GetStreamingSound();
        return stream && stream->IsPlaying();
    }
    CSound* sound = rsrc->GetSound();
    return sound && sound->IsBufferPlaying(this->trackIndex);
}
