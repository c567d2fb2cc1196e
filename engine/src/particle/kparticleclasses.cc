#include "particle/kparticleclasses.h"
#include "particle/kparticleserver.h"

const kClassModule* const kParticleClasses[] = {
    &kParticleServer::Module,
    nullptr,
};
