/*
 * Lists the particle package's class modules, ended by nullptr.
 */
#include "particle/kparticleclasses.h"
#include "particle/kparticleserver.h"
#include "particle/kparticleshapenode.h"

const kClassModule* const kParticleClasses[] = {
    &kParticleServer::Module,
    &kParticleShapeNode::Module,
    nullptr,
};
