#ifndef SC_GAME_SCITEMENTITY_H
#define SC_GAME_SCITEMENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::ScItemEntity
    A pickup (category "Items"): it drifts up and along the scroll
    direction, slowing down to its row's "Speed", falls by "SpeedY" per
    frame, sticks to scenery it touches, flies to the player while the
    server's item magnet is on and is removed once its "Lifetime" has
    passed or it leaves the screen (with a margin of 5). Items with
    "Moves" false stay put and never expire. Its depth (x) never changes.
    The player applies it by its "Type" and "Value".
*/
#include "game/scpassiveentity.h"
#include "mathlib/vector3.h"

namespace Game
{

class ScItemEntity : public ScPassiveEntity
{
public:
    TOLL_DECLARE_RTTI

    /// Contacts gathered per collision test.
    static const int MaxContacts = 16;

    ScItemEntity();
    ~ScItemEntity() override;

    void OnAttachToLevel(Level* l) override;
    /// Drifts, expires, and keeps the depth.
    void OnBeginFrame() override;
    void CreateGraphicsEntities() override;
    void SetupGraphicsEntities() override;
    /// With an "anim" attribute: that animation, looping, playing.
    void CreateMotionController() override;
    void SetupMotionController() override;

    void GetType(kString& outType) const;
    const kString& GetType() const;
    float GetValue() const;
    void MarkForRemoval();
    /// A bullet's hit speeds the item up away from the bullet.
    void Push(const vector3& direction, float speed);
    void Move();
    /// Touching scenery makes the item stick.
    void CheckCollisions();

    bool IsStuck() const;
    bool IsMoving() const;
    bool IsBonusItem() const;
    float GetLifetime() const;
    float GetSpeedFactor() const;
    const vector3& GetDriftDirection() const;
    const vector3& GetBaseDirection() const;
    void SetBaseDirection(const vector3& d);

private:
    /// The direction scaled in y and z by the speed factor / 100.
    vector3 Scaled(const vector3& direction) const;
    /// Whether the item's time is up or it left the screen.
    bool HasExpired() const;

    float value;
    float lifetime;
    float speed;
    float speedFactor;
    float fallSpeed;
    kString type;
    double spawnTime;
    vector3 driftDirection;
    vector3 baseDirection;
    bool stuck;
    float fixedDepth;
    bool moves;
    vector3 collideBoxOffset;
    bool bonusItem;
};

//------------------------------------------------------------------------------
inline const kString&
ScItemEntity::GetType() const
{
    return this->type;
}

inline float
ScItemEntity::GetValue() const
{
    return this->value;
}

inline bool
ScItemEntity::IsStuck() const
{
    return this->stuck;
}

inline bool
ScItemEntity::IsMoving() const
{
    return this->moves;
}

inline bool
ScItemEntity::IsBonusItem() const
{
    return this->bonusItem;
}

inline float
ScItemEntity::GetLifetime() const
{
    return this->lifetime;
}

inline float
ScItemEntity::GetSpeedFactor() const
{
    return this->speedFactor;
}

inline const vector3&
ScItemEntity::GetDriftDirection() const
{
    return this->driftDirection;
}

inline const vector3&
ScItemEntity::GetBaseDirection() const
{
    return this->baseDirection;
}

inline void
ScItemEntity::SetBaseDirection(const vector3& d)
{
    this->baseDirection = d;
}

} // namespace Game

#endif
