#ifndef SC_GAME_SCPLAYERENTITY_H
#define SC_GAME_SCPLAYERENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::ScPlayerEntity
    The player vehicle (category "PC"), kind "PC". This holds what the
    server asks of it: the visible half extent, hitpoints, the weapon slots
    the HUD reads, and the server's player flag, cleared when it leaves the
    level. Flying, weapons and pick-ups build on it.
*/
#include "game/scactorentity.h"

namespace Game
{

class ScPlayerEntity : public ScActorEntity
{
public:
    TOLL_DECLARE_RTTI

    ScPlayerEntity();
    ~ScPlayerEntity() override;

    /// Tells the server that the level has no player any more.
    void OnRemoveFromLevel() override;

    /// The visible half extent the player stays within.
    void SetScreenExtent(float extent);
    float GetScreenExtent() const;
    /// Negative values hurt.
    void AddHitpoints(int n);
    /// The current weapon of weapon slot 1 or 2, or null.
    ScWeaponEntity* GetSlotWeapon(int weaponSlot) const;

private:
    float screenExtent;
};

//------------------------------------------------------------------------------
inline void
ScPlayerEntity::SetScreenExtent(float extent)
{
    this->screenExtent = extent;
}

inline float
ScPlayerEntity::GetScreenExtent() const
{
    return this->screenExtent;
}

} // namespace Game

#endif
