#ifndef K_AUDIO3CLASSES_H
#define K_AUDIO3CLASSES_H
//------------------------------------------------------------------------------
/**
    The class modules of the audio module, in registration order: the
    device-independent classes for the engine package, and the classes of
    the sound-layer implementation for their own package, which the
    application adds after the engine package.
*/
#include "kernel/kclassmodule.h"

extern const kClassModule* const kAudio3Classes[];
extern const kClassModule* const kDSoundClasses[];

/// Registers kdsoundserver3, kdsoundresource and kdsound3.
void kDSoundPackage(kKernelServer* ks);

#endif
