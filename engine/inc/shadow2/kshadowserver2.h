#ifndef K_SHADOWSERVER2_H
#define K_SHADOWSERVER2_H
//------------------------------------------------------------------------------
/**
    @class kShadowServer2
    Renders the stencil shadows of the scene's shadow casters for the scene
    server. No shadows are drawn yet: the server only exists.

    Singleton at "/sys/servers/shadow" (script class "kshadowserver2").
*/
#include "kernel/kroot.h"

class kShadowServer2 : public kRoot
{
public:
    kShadowServer2();
    ~kShadowServer2() override;
    /// The server (asserts that it exists).
    static kShadowServer2* Instance();

    static const kClassModule Module;

private:
    static kShadowServer2* Singleton;
};

#endif
