#ifndef SC_GAME_SCWEAPONENTITY_H
#define SC_GAME_SCWEAPONENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::ScWeaponEntity
    A weapon (category "Weapon") carried by an actor. This holds what the
    server reads of it for the HUD: its slot, munition and screen name.
    Firing builds on it.
*/
#include "game/entity.h"
#include "util/kstring.h"

namespace Game
{

class ScWeaponEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    ScWeaponEntity();
    ~ScWeaponEntity() override;

    /// Weapon slot 1 or 2.
    int GetSlot() const;
    void SetSlot(int s);
    int GetMunition() const;
    void SetMunition(int m);
    const kString& GetScreenName() const;
    void SetScreenName(const kString& name);

private:
    int slot;
    int munition;
    kString screenName;
};

//------------------------------------------------------------------------------
inline int
ScWeaponEntity::GetSlot() const
{
    return this->slot;
}

inline void
ScWeaponEntity::SetSlot(int s)
{
    this->slot = s;
}

inline int
ScWeaponEntity::GetMunition() const
{
    return this->munition;
}

inline void
ScWeaponEntity::SetMunition(int m)
{
    this->munition = m;
}

inline const kString&
ScWeaponEntity::GetScreenName() const
{
    return this->screenName;
}

inline void
ScWeaponEntity::SetScreenName(const kString& name)
{
    this->screenName = name;
}

} // namespace Game

#endif
