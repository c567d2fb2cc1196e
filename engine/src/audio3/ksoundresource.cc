/*
 * Stores the load-time attributes of a sound resource: its track count and its ambient, streaming
 * and looping flags, behind plain setters and getters. New resources default to 5 tracks with
 * every flag off. The class is added to the kernel server under kresource.
 */
#include "audio3/ksoundresource.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kSoundResource");
    cl->SetInstanceSize(sizeof(kSoundResource));
    ks->AddClass("kresource", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kSoundResource);
}

} // namespace

const kClassModule kSoundResource::Module = { "ksoundresource", InitClass, NewObject };

kSoundResource::kSoundResource() :
    numTracks(5),
    ambient(false),
    streaming(false),
    looping(false)
{
}

void kSoundResource::SetNumTracks(int num)
{
    this->numTracks = num;
}

int kSoundResource::GetNumTracks() const
{
    return this->numTracks;
}

void kSoundResource::SetAmbient(bool b)
{
    this->ambient = b;
}

bool kSoundResource::GetAmbient() const
{
    return this->ambient;
}

void kSoundResource::SetStreaming(bool b)
{
    this->streaming = b;
}

bool kSoundResource::GetStreaming() const
{
    return this->streaming;
}

void kSoundResource::SetLooping(bool b)
{
    this->looping = b;
}

bool kSoundResource::GetLooping() const
{
    return this->looping;
}
