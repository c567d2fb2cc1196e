#ifndef SC_GAME_SCCHARANIMEVENTHANDLER_H
#define SC_GAME_SCCHARANIMEVENTHANDLER_H
//------------------------------------------------------------------------------
/**
    @class Graphics::ScCharAnimEventHandler
    The animation event handler of side-scroller characters: "shake" shakes
    the camera, "start" and "stop" go to the owner enemy (when there is
    one), and every name but "shake" reaches the server as a named sound
    (names other than "start", "stop" and "shake" twice, once per half of
    the handler). No framework messages are sent.
*/
#include "graphics/animeventhandler.h"

namespace Game
{
class ScNpcEntity;
}

namespace Graphics
{

class ScCharAnimEventHandler : public AnimEventHandler
{
public:
    ScCharAnimEventHandler();

    void HandleSoundEvent(const kAnimEventTrack& track, const vector3& position) override;
    void HandleEffectEvent(const kAnimEventTrack& track, const matrix44& transform) override;

    /// Not counted; receives "start" and "stop".
    void SetOwner(Game::ScNpcEntity* owner);
    Game::ScNpcEntity* GetOwner() const;

protected:
    ~ScCharAnimEventHandler() override;

private:
    Game::ScNpcEntity* owner;
};

} // namespace Graphics

#endif
