/*
 * Runs the 3D audio server on top of a CSoundManager device. Open creates the manager and takes
 * its listener. The per-scene calls then pass listener and sound changes on. EndScene refills
 * playing streams and reapplies changed category volumes before the base class ends the scene.
 * When no device opens, noSound is set and every scene and sound call returns at once, so the game
 * runs silent. Close unloads all sound resources and sound instances through the resource server
 * before the manager is deleted.
 */
#include "audio3/kdsoundserver3.h"
#include "audio3/kdsoundresource.h"
#include "audio3/klistener3.h"
#include "audio3/ksound3.h"
#include "csoundmanager.h"
#include "cstreamingsound.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"
#include "resource/kresourceserver.h"

namespace
{

// Gives the class its proper name and instance size and adds it to the kernel server under
// kaudioserver3.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kDSoundServer3");
    cl->SetInstanceSize(sizeof(kDSoundServer3));
    ks->AddClass("kaudioserver3", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kDSoundServer3);
}

/// Streams are looked at no more often than this, in time-server seconds.
const double StreamUpdateInterval = 0.02;

snd::Vector3 ToLayer(const vector3& v)
{
    snd::Vector3 r;
    r.x = v.x;
    r.y = v.y;
    r.z = v.z;
    return r;
}

// Copies the first three entries of one matrix row; UpdateListener reads rows 3, 2 and 1 as
// position, front and top.
snd::Vector3 Row(const matrix44& m, int row)
{
    snd::Vector3 r;
    r.x = m.m[row][0];
    r.y = m.m[row][1];
    r.z = m.m[row][2];
    return r;
}

} // namespace

const kClassModule kDSoundServer3::Module = { "kdsoundserver3", InitClass, NewObject };

kDSoundServer3::kDSoundServer3() :
    soundManager(nullptr),
    dsListener(nullptr),
    lastStreamUpdate(0.0),
    noSound(false)
{
}

// Closes an open server so that both the manager and the listener pointer are cleared, which the
// asserts then check.
kDSoundServer3::~kDSoundServer3()
{
    if (this->isOpen) {
        this->Close();
    }
    k_assert(!this->soundManager);
    k_assert(!this->dsListener);
}

//------------------------------------------------------------------------------
bool kDSoundServer3::Open()
{
    k_assert(!this->isOpen);
    k_assert(!this->soundManager);
    k_assert(!this->dsListener);
    this->noSound = false;
    this->soundManager = kNew(CSoundManager);
    const snd::Result result = this->soundManager->OpenDevice();
    if (snd::Ok != result) {
        kPrintf("kDSoundServer3::Open(): no sound device (%s), sound stays off\n", snd::ResultName(result));
        // The server still counts as open even though Open returns false, so the destructor and
        // Close take their normal path and delete the manager object made above.
        this->isOpen = true;
        this->noSound = true;
        return false;
    }
    const snd::Result hr = this->soundManager->GetListener(this->dsListener);
    k_assert(snd::Ok == hr);
    // Starts from default listener parameters; UpdateListener overwrites every field it sets each
    // time it runs.
    this->listenerParams = snd::ListenerParams();
    return kAudioServer3::Open();
}

void kDSoundServer3::Close()
{
    k_assert(this->isOpen);
    // Sound resources and sound instances are unloaded while the manager they were made with still
    // exists.
    kResourceServer* rs = this->refResourceServer.Resolve();
    if (rs) {
        rs->UnloadResources(kResource::SoundResource | kResource::SoundInstance);
    }
    // The listener came from the manager, so the pointer is cleared before the manager is deleted.
    this->dsListener = nullptr;
    if (this->soundManager) {
        kDelete(this->soundManager);
        this->soundManager = nullptr;
    }
    kAudioServer3::Close();
}

bool kDSoundServer3::BeginScene(double t)
{
    if (this->noSound) {
        // Returns true without calling the base class, so a silent server still lets the frame go
        // on.
        return true;
    }
    return kAudioServer3::BeginScene(t);
}

void kDSoundServer3::UpdateListener(const kListener3& listener)
{
    if (this->noSound) {
        return;
    }
    k_assert(this->dsListener);
    // Rows 3, 2 and 1 of the transform give position, facing and up; the distance factor is held
    // at 1.
    const matrix44& m = listener.GetTransform();
    this->listenerParams.position = Row(m, 3);
    this->listenerParams.velocity = ToLayer(listener.GetVelocity());
    this->listenerParams.front = Row(m, 2);
    this->listenerParams.top = Row(m, 1);
    this->listenerParams.distanceFactor = 1.0f;
    this->listenerParams.rolloffFactor = listener.GetRollOffFactor();
    this->listenerParams.dopplerFactor = listener.GetDopplerFactor();
    const snd::Result hr = this->dsListener->SetAllParameters(this->listenerParams);
    k_assert(snd::Ok == hr);
}

void kDSoundServer3::StartSound(kSound3* sound)
{
    if (this->noSound) {
        return;
    }
    k_assert(sound);
    sound->Start();
}

void kDSoundServer3::UpdateSound(kSound3* sound)
{
    if (this->noSound) {
        return;
    }
    k_assert(sound);
    sound->Update();
}

void kDSoundServer3::StopSound(kSound3* sound)
{
    if (this->noSound) {
        return;
    }
    k_assert(sound);
    sound->Stop();
}

void kDSoundServer3::EndScene()
{
    if (this->noSound) {
        return;
    }
    // Streams are refilled first and category volumes applied second, both before the base class
    // ends the scene.
    this->RefillStreams();
    this->ApplyCategoryVolumes();
    kAudioServer3::EndScene();
}

void kDSoundServer3::RefillStreams()
{
    // Runs only when more than StreamUpdateInterval has passed or the clock has not moved forward.
    // With the last run at 1.00, a time of 1.01 returns at once and 1.03 runs. A time of 0.50 (the
    // clock went back) also runs and becomes the new mark.
    const double now = kTimeServer::Instance()->GetTime();
    if (!(now - this->lastStreamUpdate > StreamUpdateInterval || now <= this->lastStreamUpdate)) {
        return;
    }
    this->lastStreamUpdate = now;
    kRoot* pool = this->GetPool(kResource::SoundResource);
    const kClass* rsrcClass = kKernelServer::Instance()->FindClass("kdsoundresource");
    // Walks the sound resource pool; a missing or empty pool gives no work.
    for (kRoot* cur = pool ? pool->GetHead() : nullptr; cur; cur = cur->GetSucc()) {
        // Only kdsoundresource objects have streaming sounds; other classes in the pool are
        // skipped.
        if (!cur->IsA(rsrcClass)) {
            continue;
        }
        kDSoundResource* rsrc = static_cast<kDSoundResource*>(cur);
        CStreamingSound* stream = rsrc->GetStreamingSound();
        // A stream is refilled only when its resource is loaded and marked streaming, and the
        // stream is playing and asks for data; the resource's looping flag is passed on to Refill.
        if (rsrc->IsLoaded() && rsrc->GetStreaming() && stream && stream->IsPlaying() && stream->NeedsRefill()) {
            stream->Refill(rsrc->GetLooping());
        }
    }
}

void kDSoundServer3::ApplyCategoryVolumes()
{
    // Each dirty category flag is cleared, and every playing sound of that category is updated
    // once, so a volume change reaches sounds that are already playing.
    for (int c = 0; c < NumCategorys; c++) {
        if (!this->volumeDirty[c]) {
            continue;
        }
        this->volumeDirty[c] = false;
        kSound3* next = nullptr;
        for (kSound3* sound = this->GetFirstSound(); sound; sound = next) {
            // The next sound is fetched before Update is called on the current one.
            next = GetNextSound(sound);
            if (sound->GetCategory() == c && sound->IsPlaying()) {
                sound->Update();
            }
        }
    }
}

//------------------------------------------------------------------------------
kSound3* kDSoundServer3::NewSound()
{
    kResourceServer* rs = kResourceServer::Instance();
    // Sound instances are unnamed kdsound3 resources; sound resources below are named
    // kdsoundresource objects.
    return static_cast<kSound3*>(rs->NewResource("kdsound3", nullptr, kResource::SoundInstance));
}

kSoundResource* kDSoundServer3::NewSoundResource(const char* name)
{
    kResourceServer* rs = kResourceServer::Instance();
    return static_cast<kSoundResource*>(rs->NewResource("kdsoundresource", name, kResource::SoundResource));
}

CSoundManager* kDSoundServer3::GetSoundManager() const
{
    // In the no-sound state this returns a manager whose device did not open; GetNoSound tells the
    // two states apart.
    k_assert(this->isOpen);
    return this->soundManager;
}

bool kDSoundServer3::GetNoSound() const
{
    return this->noSound;
}
