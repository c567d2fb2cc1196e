#ifndef TOLL_GAME_MAYACAMERAENTITY_H
#define TOLL_GAME_MAYACAMERAENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::MayaCameraEntity
    A viewer camera, the game server's entity type "MayaCamera": it takes
    the camera and input focus when attached and orbits, pans and zooms
    the current camera with the mouse while Ctrl is held, starting at its
    default eye, centre and up. It has no database entity.
*/
#include "game/entity.h"

namespace Game
{

class MayaCameraEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    /// Eye (10, 10, 10), centre (0, 0, 0), up (0, 1, 0).
    MayaCameraEntity();

    /// The base, then the game server's focus entity is this one.
    void OnAttachToLevel(Level* l) override;
    bool CanControlCamera() const override;
    bool CanHandleInput() const override;
    void CreateDbEntity() override;
    void CreateCameraController() override;
    /// Gives the orbit camera the defaults.
    void SetupCameraController() override;

    void SetDefaultEye(const vector3& v);
    void SetDefaultCenter(const vector3& v);
    void SetDefaultUp(const vector3& v);

private:
    vector3 defaultEye;
    vector3 defaultCenter;
    vector3 defaultUp;
};

//------------------------------------------------------------------------------
inline void
MayaCameraEntity::SetDefaultEye(const vector3& v)
{
    this->defaultEye = v;
}

inline void
MayaCameraEntity::SetDefaultCenter(const vector3& v)
{
    this->defaultCenter = v;
}

inline void
MayaCameraEntity::SetDefaultUp(const vector3& v)
{
    this->defaultUp = v;
}

} // namespace Game

#endif
