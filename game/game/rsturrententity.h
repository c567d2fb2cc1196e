#ifndef RS_GAME_RSTURRENTENTITY_H
#define RS_GAME_RSTURRENTENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::RsTurrentEntity
    The game's mounted gun (category "Geschuetz"), facing one of four
    directions: "NO", "SO", "NW" (the default) and "SW". "S" turrets hang
    from the ceiling. It opens when the player comes into range ("ready")
    and closes when he has passed ("readyend"); its death scores and counts
    once.

    "W" turrets face the coming player (down -z), "O" turrets the passed
    one (+z); the shot leaves that facing turned about x by 45 degrees
    ("NW", "SO") or 325 degrees ("NO", "SW"). The Gatling fires every
    "FireRate" seconds from its muzzle joint; the others fire on their
    "shoot" animation's "start" event.
*/
#include "game/scturrententity.h"
#include "mathlib/matrix44.h"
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
    /// A non-Gatling turret's shot, once its opening delay has passed.
    void OnAnimStart() override;

    /// "NO", "SO", "NW", "SW"; anything else is "NW".
    static Direction GetDirectionOfName(const kString& name);
    /// Range against the player's position; closes a passed "W" turret.
    void UpdateRange(const vector3& playerPosition);
    /// Opens in range, at server time now; open, it shoots.
    void UpdateState(double now);

    /// Radians about x that turn the facing into the line of fire.
    static float GetAimAngle(Direction d);
    /// The facing turned by the aim angle, at a muzzle position: the shot
    /// flies against row 2.
    static matrix44 GetAimMatrix(Direction d, const vector3& muzzle);
    /// What the "start" shot adds to the muzzle joint's y and z.
    static vector3 GetAnimStartOffset(Direction d);
    /// The shoot joint in the world; the turret's position without one.
    vector3 GetShootJointPosition() const;
    /// Where the Gatling's shot leaves: joint + "ShootOffset".
    matrix44 GetGatlingMuzzle() const;
    /// Where the "start" shot leaves: joint moved by direction, at the
    /// play depth.
    matrix44 GetAnimStartMuzzle() const;
    /// The player's depth without its dive; 4.5 without a player.
    static float GetPlayDepth();

    Direction GetDirection() const;
    void SetDirection(Direction d);
    bool IsInRange() const;
    int GetState() const;
    bool IsGatling() const;
    const vector3& GetCollideBoxOffset() const;
    double GetNextShotTime() const;
    double GetLastShotTime() const;

private:
    /// state 1, "ready" over a looping "shoot", the opening delay.
    void Open(double now);
    /// state 0, "readyend" over a looping "idle".
    void Close();
    void FireGatling(double now);
    void FireFrom(const matrix44& muzzle);
    /// The overlay plays whether or not one runs.
    void ForceOverlay(const kString& name);
    void PlayBase(const kString& name);

    int state;
    bool inRange;
    int turretKind;
    Direction direction;
    double nextShotTime;
    double lastShotTime;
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

inline double
RsTurrentEntity::GetNextShotTime() const
{
    return this->nextShotTime;
}

inline double
RsTurrentEntity::GetLastShotTime() const
{
    return this->lastShotTime;
}

} // namespace Game
#endif
