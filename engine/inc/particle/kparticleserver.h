#ifndef K_PARTICLESERVER_H
#define K_PARTICLESERVER_H
//------------------------------------------------------------------------------
/**
    @class kParticleServer
    Keeps the particle emitters of the scene and advances them once per
    frame through Trigger. No emitters exist yet: Trigger has nothing to do.

    Singleton at "/sys/servers/particle" (script class "kparticleserver").
*/
#include "kernel/kroot.h"

class kParticleServer : public kRoot
{
public:
    kParticleServer();
    ~kParticleServer() override;
    /// The server (asserts that it exists).
    static kParticleServer* Instance();

    /// Advances the emitters; once per frame.
    void Trigger();

    static const kClassModule Module;

private:
    static kParticleServer* Singleton;
};

#endif
