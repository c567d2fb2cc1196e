#ifndef SC_GAME_SCBULLETENTITY_H
#define SC_GAME_SCBULLETENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::ScBulletEntity
    A projectile, made only through the server's NewBullet, which adds it
    to the level at its next Trigger. It flies in the screen plane (y, z)
    by its speed per standard frame, bends on an arc when ballistic, homes
    as a rocket, steers as a "rakete" or stays put as a mine; it tests its
    box against the physics level every frame, damages entities of its
    target kind and explodes on a hit or when it leaves the screen.
*/
#include "game/scpassiveentity.h"
#include "mathlib/matrix44.h"
#include "mathlib/vector3.h"
#include "util/kstring.h"

namespace Game
{

class ScParticleEntity;

class ScBulletEntity : public ScPassiveEntity
{
public:
    TOLL_DECLARE_RTTI

    enum Kind
    {
        Rocket = 0,
        Rakete = 1,
        Mine = 2,
        Water = 3,
        Plain = 4,
        Petrovile = 5,
    };
    ScBulletEntity();
    ~ScBulletEntity() override;

    void OnAttachToLevel(Level* l) override;
    void OnRemoveFromLevel() override;
    void OnBeginFrame() override;
    void CreateGraphicsEntities() override;
    void SetupGraphicsEntities() override;

    //--- set by the weapon -----------------------------------------------------
    void SetBallistic(bool b);
    /// The ballistic turn per step.
    void SetBallisticRotate(float turn);
    void SetDirection(const vector3& d);
    const vector3& GetDirection() const;
    void SetPower(int p);
    int GetPower() const;
    /// Also sets the expiry time from the game time.
    void SetEffectLifeTime(float seconds);
    void SetTargetKind(const kString& kind);
    const kString& GetTargetKind() const;
    void SetSmokes(bool b);
    void SetSmokeFrequency(float f);
    void SetSpeed(float s);
    float GetSpeed() const;
    void SetExplosion(kString name);
    /// The "Type" text as a kind.
    void SetKind(const kString& type);
    static Kind KindOf(const kString& type);
    Kind GetBulletKind() const;
    bool IsActive() const;
    int GetStraightFrames() const;
    int GetTargetId() const;
    bool NeedsTarget() const;

    /// Stops the smoke and asks the level to remove the bullet, once.
    void Explode();
    /// The hit's sound hook and explosion effect.
    void OnExplode();
    void StartSmoke();
    /// The number of contacts that count as hits.
    int CheckCollisions();
    void Move();
    void MoveStep(float step, double time);
    void MoveMine(double time);
    void MoveRocket(float step, matrix44& m, vector3& p);
    void MoveRakete(float step, matrix44& m, vector3& p);
    void ApplyBallistic(float step, matrix44& m, const vector3& p);

private:
    /// The location names an existing row.
    bool HasRow() const;
    /// Sets the transform and moves the collide shape with it.
    void Place(matrix44 m, const vector3& p);
    bool HasExpired() const;
    /// Whether a contact's entity counts as a hit, and its effect.
    bool HitEntity(Entity* entity);
    bool HitEnemy(Entity* entity);
    bool HitPlayer(Entity* entity);

    bool ballistic;
    bool smokes;
    float ballisticTurn;
    int power;
    Kind bulletKind;
    int straightFrames;
    float turned;
    float lifetime;
    float expiryTime;
    float smokeFrequency;
    float speed;
    kString explosion;
    double startTime;
    double lastMoveTime;
    kString targetKind;
    vector3 direction;
    ScParticleEntity* smoke;
    vector3 homingDirection;
    float turnRate;
    bool needsTarget;
    int targetId;
    bool active;
};

//------------------------------------------------------------------------------
inline void
ScBulletEntity::SetBallistic(bool b)
{
    this->ballistic = b;
}

inline void
ScBulletEntity::SetBallisticRotate(float turn)
{
    this->ballisticTurn = turn;
}

inline void
ScBulletEntity::SetDirection(const vector3& d)
{
    this->direction = d;
}

inline const vector3&
ScBulletEntity::GetDirection() const
{
    return this->direction;
}

inline void
ScBulletEntity::SetPower(int p)
{
    this->power = p;
}

inline int
ScBulletEntity::GetPower() const
{
    return this->power;
}

inline void
ScBulletEntity::SetTargetKind(const kString& kind)
{
    this->targetKind = kind;
}

inline const kString&
ScBulletEntity::GetTargetKind() const
{
    return this->targetKind;
}

inline void
ScBulletEntity::SetSmokes(bool b)
{
    this->smokes = b;
}

inline void
ScBulletEntity::SetSmokeFrequency(float f)
{
    this->smokeFrequency = f;
}

inline void
ScBulletEntity::SetSpeed(float s)
{
    this->speed = s;
}

inline float
ScBulletEntity::GetSpeed() const
{
    return this->speed;
}

inline void
ScBulletEntity::SetExplosion(kString name)
{
    this->explosion = name;
}

inline ScBulletEntity::Kind
ScBulletEntity::GetBulletKind() const
{
    return this->bulletKind;
}

inline bool
ScBulletEntity::IsActive() const
{
    return this->active;
}

inline int
ScBulletEntity::GetStraightFrames() const
{
    return this->straightFrames;
}

inline int
ScBulletEntity::GetTargetId() const
{
    return this->targetId;
}

inline bool
ScBulletEntity::NeedsTarget() const
{
    return this->needsTarget;
}

} // namespace Game

#endif
