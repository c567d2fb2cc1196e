#ifndef SC_GAME_SCSIDESCROLLCAMERA_H
#define SC_GAME_SCSIDESCROLLCAMERA_H
//------------------------------------------------------------------------------
/**
    @class Game::ScSidescrollCamera
    The camera of a side-scrolling level (category "SideScrollCamera"). It
    knows its field of view, the standard frame time "StdFrametime" that
    the layer's per-frame movements are tuned to (0 is a fatal data error
    naming the row), and measures each frame how far it moved, per
    standard frame, for the server's camera speed. It scrolls along its
    "anim" path, which waits paused until it is played; the player vehicle
    moves it in depth by its depth offset.
*/
#include "game/cameraentity.h"
#include "mathlib/vector3.h"

namespace Control
{
class ScAnimMotionController;
}

namespace Game
{

class ScSidescrollCamera : public CameraEntity
{
public:
    TOLL_DECLARE_RTTI

    ScSidescrollCamera();
    ~ScSidescrollCamera() override;

    /// The camera entity's attach (camera and input focus), reads
    /// "StdFrametime" and tells the server to measure the screen.
    void OnAttachToLevel(Level* l) override;
    /// Along the path, then the depth offset added to x.
    void OnMoveAfter() override;
    /// Attaches the path without the camera entity's pause: the level
    /// scrolls from its start.
    void SetupMotionController() override;

    /// The setup of the side-scroller entities' paths: attached, and a
    /// side-scroller path plays at once.
    static void SetupPathController(Entity* entity);
    /// A side-scroller path that does not loop.
    static Control::ScAnimMotionController* NewPathController(const kString& anim);

    void SetFov(float degrees);
    float GetFov() const;
    float GetStdFrametime() const;
    float GetSpeed() const;
    /// Kept in steps of 0.1, truncated toward zero.
    void SetDepthOffset(float offset);
    float GetDepthOffset() const;
    /// The direction the player's bullets fly.
    void GetScrollDirection(vector3& outDirection) const;
    /// Stops the path, when there is one.
    void StopScrolling();
    /// Distance moved since the last call per standard frame, into the
    /// server; a frame time of 0 keeps the last speed.
    void UpdateSpeed();

private:
    float depthOffset;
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
ScSidescrollCamera::GetDepthOffset() const
{
    return this->depthOffset;
}

inline float
ScSidescrollCamera::GetSpeed() const
{
    return this->speed;
}

} // namespace Game

#endif
