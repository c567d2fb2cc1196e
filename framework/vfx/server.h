#ifndef TOLL_VFX_SERVER_H
#define TOLL_VFX_SERVER_H
//------------------------------------------------------------------------------
/**
    @class VFX::Server
    The visual effects singleton: it runs the effects made from the
    templates of its effect bank and the camera shakes. Effects come from
    PlayVisualEffect or the play-effect message through the server's
    handler. Per frame: SetTime, BeginScene (plays the queued messages and
    fades the shakes), the rendering, EndScene (moves the effects on and
    removes those whose time is up, and the shakes that stopped).

    Effects live in the graphics level that was current when they began:
    the code that replaces that level calls FlushEffects first. Without an
    effect bank no effect plays.
*/
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "kernel/kwatched.h"
#include "mathlib/matrix44.h"
#include "mathlib/vector3.h"
#include "util/karray.h"
#include "vfx/bank.h"
#include "vfx/effect.h"
#include "vfx/effecthandler.h"
#include "vfx/shakeeffect.h"

namespace VFX
{

class Server : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// Makes the handler; registers the singleton.
    Server();
    /// Closes an open server and clears the singleton.
    virtual ~Server();
    /// The singleton; asserts that it exists.
    static Server* Instance();
    /// Whether the singleton exists.
    static bool HasInstance();

    /// Registers the handler for broadcasts (asserts closed); true.
    virtual bool Open();
    /// Unregisters the handler and releases every effect and shake.
    virtual void Close();
    /// Starts a copy of the bank's template at the transform; a name the
    /// bank lacks plays nothing.
    virtual void PlayVisualEffect(const char* name, const matrix44& transform);
    /// Starts a shake at the server's time.
    virtual void AddShakeEffect(const vector3& position, float range, float duration, float intensity);
    /// Plays the queued messages, then fades the shakes.
    virtual void BeginScene();
    /// Moves the effects on and removes what has ended; publishes the counts.
    virtual void EndScene();

    bool IsOpen() const;
    void SetEffectBank(Bank* bank);
    /// The effect bank, or null.
    Bank* GetEffectBank() const;
    /// The effect time of the frame.
    void SetTime(double t);
    double GetTime() const;
    /// Releases every running effect and shake, for a level that goes away.
    void FlushEffects();

    int GetNumEffects() const;
    Effect* GetEffectAt(int index) const;
    int GetNumShakeEffects() const;
    ShakeEffect* GetShakeEffectAt(int index) const;

private:
    static Server* Singleton;

    bool isOpen;
    double time;
    bool toldNoBank;
    Ptr<Bank> effectBank;
    Ptr<EffectHandler> effectHandler;
    kArray<Ptr<Effect>> effects;
    kArray<Ptr<ShakeEffect>> shakeEffects;
    kWatched watchNumEffects;
    kWatched watchNumShakeEffects;
};

//------------------------------------------------------------------------------
inline Server*
Server::Instance()
{
    k_assert(0 != Singleton);
    return Singleton;
}

inline bool
Server::HasInstance()
{
    return 0 != Singleton;
}

inline bool
Server::IsOpen() const
{
    return this->isOpen;
}

inline Bank*
Server::GetEffectBank() const
{
    return this->effectBank.isvalid() ? this->effectBank.get() : nullptr;
}

inline void
Server::SetTime(double t)
{
    this->time = t;
}

inline double
Server::GetTime() const
{
    return this->time;
}

inline int
Server::GetNumEffects() const
{
    return this->effects.Size();
}

inline Effect*
Server::GetEffectAt(int index) const
{
    return this->effects[index].get();
}

inline int
Server::GetNumShakeEffects() const
{
    return this->shakeEffects.Size();
}

inline ShakeEffect*
Server::GetShakeEffectAt(int index) const
{
    return this->shakeEffects[index].get();
}

} // namespace VFX

#endif
