#ifndef TOLL_GAME_CAMERAENTITY_H
#define TOLL_GAME_CAMERAENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::CameraEntity
    A fixed camera of a level, the game server's entity type "Camera": it
    takes the camera and input focus when attached, places the current
    camera at its transform with the row's "FOV" and flies by direct
    input. With an "anim" attribute it plays that transform animation
    instead, paused until "animPlay", and its input neither turns nor
    moves it.
*/
#include "game/entity.h"

namespace Game
{

class CameraEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    /// The base, then the game server's focus entity is this one.
    void OnAttachToLevel(Level* l) override;
    bool CanControlCamera() const override;
    bool CanHandleInput() const override;
    void CreateInputController() override;
    void CreateMotionController() override;
    /// Attaches the animation and pauses the entity.
    void SetupMotionController() override;
    void CreateCameraController() override;
    void SetupCameraController() override;

protected:
    /// The own boolean attribute, written back with the default when missing.
    bool GetBoolAttr(const char* name, bool defaultValue);
};

} // namespace Game

#endif
