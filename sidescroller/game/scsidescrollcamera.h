#ifndef SC_GAME_SCSIDESCROLLCAMERA_H
#define SC_GAME_SCSIDESCROLLCAMERA_H
//------------------------------------------------------------------------------
/**
    @class Game::ScSidescrollCamera
    The camera of a side-scrolling level (category "SideScrollCamera"). It
    knows its field of view, the standard frame time "StdFrametime" that
    the layer's per-frame movements are tuned to (0 is a fatal data error
    naming the row), and measures each frame how far it moved, per
    standard frame, for the server's camera speed. Scrolling along its
    path builds on it.
*/
#include "game/entity.h"
#include "mathlib/vector3.h"

namespace Game
{

class ScSidescrollCamera : public Entity
{
public:
    TOLL_DECLARE_RTTI

    ScSidescrollCamera();
    ~ScSidescrollCamera() override;

    /// Reads "StdFrametime" and tells the server to measure the screen.
    void OnAttachToLevel(Level* l) override;

    void SetFov(float degrees);
    float GetFov() const;
    float GetStdFrametime() const;
    float GetSpeed() const;
    /// Distance moved since the last call per standard frame, into the
    /// server; a frame time of 0 keeps the last speed.
    void UpdateSpeed();

private:
    float speed;
    float stdFrametime;
    double lastTime;
    vector3 lastPosition;
    float fov;
};

//------------------------------------------------------------------------------
inline void
ScSidescrollCamera::SetFov(float degrees)
{
    this->fov = degrees;
}

inline float
ScSidescrollCamera::GetFov() const
{
    return this->fov;
}

inline float
ScSidescrollCamera::GetStdFrametime() const
{
    return this->stdFrametime;
}

inline float
ScSidescrollCamera::GetSpeed() const
{
    return this->speed;
}

} // namespace Game

#endif
