#ifndef RS_GAME_RSTHUNDERCLOUD_H
#define RS_GAME_RSTHUNDERCLOUD_H
//------------------------------------------------------------------------------
/**
    @class Game::RsThunderCloud
    A thunder cloud (category "Gewitterwolke"). On screen it flashes now
    and then: frames 1, 2 and 3 on successive frames ("Thunder" on 2), then
    back to frame 0. It takes damage but never dies, and leaves once it
    has been on screen and is off it again. Its type record names the
    side-scroller enemy as parent, so enemy type tests do not match it.
*/
#include "game/game/rsnpcentity.h"

namespace Game
{

class RsThunderCloud : public RsNpcEntity
{
public:
    TOLL_DECLARE_RTTI

    static constexpr int NumFrames = 4;
    static constexpr int NoTarget = -1;

    RsThunderCloud();
    ~RsThunderCloud() override;

    void OnAttachToLevel(Level* l) override;
    void OnBeginFrame() override;
    void OnMoveAfter() override;
    /// One plain graphics entity.
    void CreateGraphicsEntities() override;
    /// Clouds cannot be destroyed.
    void Die() override;

    /// Starts a flash unless one runs.
    void Flash();
    /// One frame of the flash and the random wait for the next one.
    void UpdateFlash(bool onScreen);

    /// The frame names of a cloud row, or false for rows of no cloud.
    static bool GetFrameNames(const kString& rowId, kString outNames[NumFrames]);

    bool IsFlashing() const;
    int GetCurrentFrame() const;
    const kString& GetFrameName(int frame) const;
    bool WasOnScreen() const;

private:
    /// Replaces the graphics entity by one showing the frame.
    void ShowFrame(int frame);

    kString frameNames[NumFrames];
    bool flashing;
    int currentFrame;
    int frameCounter;
    int randomTarget;
    float screenMargin;
};

//------------------------------------------------------------------------------
inline bool
RsThunderCloud::IsFlashing() const
{
    return this->flashing;
}

inline int
RsThunderCloud::GetCurrentFrame() const
{
    return this->currentFrame;
}

inline const kString&
RsThunderCloud::GetFrameName(int frame) const
{
    return this->frameNames[frame];
}

inline bool
RsThunderCloud::WasOnScreen() const
{
    return this->wasOnScreen;
}

} // namespace Game
#endif
