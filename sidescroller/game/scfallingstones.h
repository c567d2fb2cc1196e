#ifndef SC_GAME_SCFALLINGSTONES_H
#define SC_GAME_SCFALLINGSTONES_H
//------------------------------------------------------------------------------
/**
    @class Game::ScFallingStones
    Stones that hurt the player vehicle by their damage value and die on
    touching it; bullets damage them. No category creates them; the game's
    own classes derive from them.
*/
#include "game/scactorentity.h"

namespace Game
{

class ScFallingStones : public ScActorEntity
{
public:
    TOLL_DECLARE_RTTI

    ScFallingStones();
    ~ScFallingStones() override;

    int GetDamage() const;
    void SetDamage(int d);

private:
    int damage;
};

//------------------------------------------------------------------------------
inline int
ScFallingStones::GetDamage() const
{
    return this->damage;
}

inline void
ScFallingStones::SetDamage(int d)
{
    this->damage = d;
}

} // namespace Game

#endif
