#ifndef RS_GAME_RSSIDESCROLLCAMERA_H
#define RS_GAME_RSSIDESCROLLCAMERA_H
//------------------------------------------------------------------------------
/**
    @class Game::RsSidescrollCamera
    The game's scrolling camera (category "SideScrollCamera"). It keeps
    "StopCameraPosZ" for readers; the rules server halts scrolling at its
    own stop position. In the first level it brings the player to itself.
*/
#include "game/scsidescrollcamera.h"

namespace Game
{

class RsSidescrollCamera : public ScSidescrollCamera
{
public:
    TOLL_DECLARE_RTTI

    RsSidescrollCamera();
    ~RsSidescrollCamera() override;

    void OnAttachToLevel(Level* l) override;

    float GetStopPosition() const;

    /// The level whose player starts at the camera.
    static const char* const FirstLevelName;

private:
    float stopPosition;
};

//------------------------------------------------------------------------------
inline float
RsSidescrollCamera::GetStopPosition() const
{
    return this->stopPosition;
}

} // namespace Game
#endif
