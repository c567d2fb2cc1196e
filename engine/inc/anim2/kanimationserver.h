#ifndef K_ANIMATIONSERVER_H
#define K_ANIMATIONSERVER_H
//------------------------------------------------------------------------------
/**
    @class kAnimationServer
    Makes animation resources. Animations are shared by name in the
    resource server's animation pool: NewMemoryAnimation gives the existing
    one with one more reference, or a new unloaded one that the caller names
    a file for and loads. Every call is balanced by one Release.

    Singleton at "/sys/servers/anim"; going away, it unloads every animation
    (and, by the resource server's rule, the bundles).
*/
#include "kernel/kroot.h"
#include "kernel/kautoref.h"

class kAnimation;
class kResourceServer;

class kAnimationServer : public kRoot
{
public:
    kAnimationServer();
    ~kAnimationServer() override;

    /// The server (asserts that it exists).
    static kAnimationServer* Instance();

    /// The memory animation of that resource name, shared.
    virtual kAnimation* NewMemoryAnimation(const char* rsrcName);
    /// There are no streaming animations: null, with a line.
    virtual kAnimation* NewStreamingAnimation();

    /// The class module of kanimationserver.
    static const kClassModule Module;

private:
    static kAnimationServer* Singleton;

    kAutoRef<kResourceServer> refResourceServer;
};

#endif
