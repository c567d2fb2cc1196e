#ifndef RS_GAME_RSTURRENTENTITY_H
#define RS_GAME_RSTURRENTENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::RsTurrentEntity
    The game's mounted gun (category "Geschuetz"), facing one of four
    directions: "NO", "SO", "NW" (the default) and "SW". "S" turrets hang
    from the ceiling. It opens when the player comes into range and closes
    when he has passed; its death scores and counts once.
*/
#include "game/scturrententity.h"
#include "mathlib/vector3.h"

namespace Game
{

class RsTurrentEntity : public ScTurrentEntity
{
public:
    TOLL_DECLARE_RTTI

    enum Direction
    {
        NO = 0,
        SO,
        NW,
        SW,
    };

    RsTurrentEntity();
    ~RsTurrentEntity() override;

    void OnAttachToLevel(Level* l) override;
    void OnBeginFrame() override;
    /// Dies at 0 hitpoints, else the box follows.
    void OnMoveAfter() override;
    /// Only hitpoints: the death runs once in OnMoveAfter.
    void TakeDamage(int n) override;
    void SpawnExplosion() override;

    /// "NO", "SO", "NW", "SW"; anything else is "NW".
    static Direction GetDirectionOfName(const kString& name);
    /// Range against the player's position; closes a passed "W" turret.
    void UpdateRange(const vector3& playerPosition);
    /// Opens in range, at server time now.
    void UpdateState(double now);

    Direction GetDirection() const;
    void SetDirection(Direction d);
    bool IsInRange() const;
    int GetState() const;
    bool IsGatling() const;
    const vector3& GetCollideBoxOffset() const;

private:
    int state;
    bool inRange;
    int turretKind;
    Direction direction;
    double nextShotTime;
    int points;
    vector3 collideBoxOffset;
};

//------------------------------------------------------------------------------
inline RsTurrentEntity::Direction
RsTurrentEntity::GetDirection() const
{
    return this->direction;
}

inline void
RsTurrentEntity::SetDirection(Direction d)
{
    this->direction = d;
}

inline bool
RsTurrentEntity::IsInRange() const
{
    return this->inRange;
}

inline int
RsTurrentEntity::GetState() const
{
    return this->state;
}

inline bool
RsTurrentEntity::IsGatling() const
{
    return 0 == this->turretKind;
}

inline const vector3&
RsTurrentEntity::GetCollideBoxOffset() const
{
    return this->collideBoxOffset;
}

} // namespace Game
#endif
