/*
 * Lists class modules for registration in two null-terminated tables: the base audio classes and
 * the kDSound classes. kDSoundPackage adds only the second table to the kernel server.
 */
#include "audio3/kaudio3classes.h"
#include "audio3/kaudioserver3.h"
#include "audio3/kdsound3.h"
#include "audio3/kdsoundresource.h"
#include "audio3/kdsoundserver3.h"
#include "audio3/ksound3.h"
#include "audio3/ksoundresource.h"

const kClassModule* const kAudio3Classes[] = {
    &kAudioServer3::Module,
    &kSoundResource::Module,
    &kSound3::Module,
    nullptr,
};

const kClassModule* const kDSoundClasses[] = {
    &kDSoundServer3::Module,
    &kDSoundResource::Module,
    &kDSound3::Module,
    nullptr,
};

void kDSoundPackage(kKernelServer* ks)
{
    kAddModules(ks, kDSoundClasses);
}
