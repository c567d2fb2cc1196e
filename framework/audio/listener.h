#ifndef TOLL_AUDIO_LISTENER_H
#define TOLL_AUDIO_LISTENER_H
//------------------------------------------------------------------------------
/**
    @class Audio::Listener
    Where the game's sounds are heard from. The audio server hands it to
    the engine audio server at the end of every audio frame.
*/
#include "audio3/klistener3.h"
#include "foundation/refcounted.h"

namespace Audio
{

class Listener : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// At the origin, at rest, roll-off and doppler factors 1.
    Listener();
    virtual ~Listener();

    void SetTransform(const matrix44& m);
    const matrix44& GetTransform() const;
    void SetVelocity(const vector3& v);
    const vector3& GetVelocity() const;
    void SetRollOffFactor(float f);
    float GetRollOffFactor() const;
    void SetDopplerFactor(float f);
    float GetDopplerFactor() const;

    /// Hands the listener to the engine audio server (inside its scene).
    void Update();

private:
    kListener3 listener;
};

//------------------------------------------------------------------------------
inline void
Listener::SetTransform(const matrix44& m)
{
    this->listener.SetTransform(m);
}

inline const matrix44&
Listener::GetTransform() const
{
    return this->listener.GetTransform();
}

inline void
Listener::SetVelocity(const vector3& v)
{
    this->listener.SetVelocity(v);
}

inline const vector3&
Listener::GetVelocity() const
{
    return this->listener.GetVelocity();
}

inline void
Listener::SetRollOffFactor(float f)
{
    this->listener.SetRollOffFactor(f);
}

inline float
Listener::GetRollOffFactor() const
{
    return this->listener.GetRollOffFactor();
}

inline void
Listener::SetDopplerFactor(float f)
{
    this->listener.SetDopplerFactor(f);
}

inline float
Listener::GetDopplerFactor() const
{
    return this->listener.GetDopplerFactor();
}

} // namespace Audio

#endif
