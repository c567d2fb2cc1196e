#ifndef SC_GAME_SCTURRENTENTITY_H
#define SC_GAME_SCTURRENTENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::ScTurrentEntity
    A stationary gun (category "Geschuetz"): an enemy armed with one weapon
    of its row, without the enemy's own logic (no event scripts, no
    shooting of its own); the game's turret aims and fires it.
*/
#include "game/scnpcentity.h"

namespace Game
{

class ScTurrentEntity : public ScNpcEntity
{
public:
    TOLL_DECLARE_RTTI

    ScTurrentEntity();
    ~ScTurrentEntity() override;

    /// Its own attributes, the weapon, then the collide box.
    void OnAttachToLevel(Level* l) override;
    /// The actor's begin-frame only.
    void OnBeginFrame() override;

    float GetFireRate() const;
    bool IsShooting() const;
    float GetPauseTime() const;
    const vector3& GetTurretCollideBoxOffset() const;
    int GetTurretPoints() const;

protected:
    float fireRate;
    bool isShooting;
    float pauseTime;
    vector3 turretCollideBoxOffset;
    int turretPoints;
};

//------------------------------------------------------------------------------
inline float
ScTurrentEntity::GetFireRate() const
{
    return this->fireRate;
}

inline bool
ScTurrentEntity::IsShooting() const
{
    return this->isShooting;
}

inline float
ScTurrentEntity::GetPauseTime() const
{
    return this->pauseTime;
}

inline const vector3&
ScTurrentEntity::GetTurretCollideBoxOffset() const
{
    return this->turretCollideBoxOffset;
}

inline int
ScTurrentEntity::GetTurretPoints() const
{
    return this->turretPoints;
}

} // namespace Game

#endif
