#ifndef SC_GAME_SCWEAPONENTITY_H
#define SC_GAME_SCWEAPONENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::ScWeaponEntity
    A weapon (category "Weapon") of the player, an enemy or a turret, read
    from the row "db:Weapon:Weapon" followed by its weapon number. It fires
    bullets through the server at its fire interval, in a fan when
    multishoot is above 1, tilted for ballistic weapons, or keeps a particle
    beam running; it counts munition (at most 999) and carries three
    upgrades (multishoot, fire rate, power).

    The beam lives in the level; the weapon holds a reference, forgets the
    beam when it dies and stops it when the weapon itself goes, so an
    enemy's beam never outlives the enemy.
*/
#include "foundation/ptr.h"
#include "game/entity.h"
#include "game/scparticleentity.h"
#include "mathlib/matrix44.h"
#include "mathlib/vector3.h"
#include "util/kstring.h"

namespace Graphics
{
class Entity;
}

namespace Game
{

class ScWeaponEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    static const int MaxMunition = 999;

    ScWeaponEntity();
    ~ScWeaponEntity() override;

    /// A beam follows the weapon; the model takes the carrier's transform.
    void OnBeginFrame() override;
    /// Stops the beam.
    void OnRemoveFromLevel() override;
    void CreateGraphicsEntities() override;
    /// Resource "Graphics", attached to the graphics level, hidden.
    void SetupGraphicsEntities() override;

    /// Stores the name, then reads the row (which replaces it).
    void SetWeapon(const kString& rowName);
    void ReadAttributes();
    kString GetRowName() const;

    void SetWeaponNumber(int n);
    int GetWeaponNumber() const;
    void SetTargetKind(const kString& kind);
    const kString& GetTargetKind() const;
    void SetInfiniteMunition(bool b);
    bool HasInfiniteMunition() const;
    /// 999 for values of 1000 or more.
    void SetMunition(int m);
    int GetMunition() const;
    /// Munition + the row's "StartMunition", at most 999.
    void AddStartMunition();
    void Refill();

    int GetMultishoot() const;
    void SetMultishoot(int n);
    int GetPower() const;
    void SetPower(int p);
    float GetFireRate() const;
    /// The next Fire shoots.
    void SetFireRate(float interval);
    void ResetFireTimer();
    void ResetUpgrades();
    /// 1 multishoot, 2 fire rate, 3 power; each raise resets the others.
    void Upgrade(int kind);

    const vector3& GetBulletOffset() const;
    const kString& GetScreenName() const;
    void GetScreenName(kString& outName) const;
    void SetScreenName(const kString& name);
    int GetSlot() const;
    void SetSlot(int s);
    const kString& GetBulletRow() const;
    bool IsBallistic() const;
    float GetBallisticRotate() const;
    ScParticleEntity* GetBeam() const;
    Graphics::Entity* GetModel() const;
    bool IsShown() const;

    void Show();
    /// Also resets the upgrades.
    void Hide();
    /// The carrier's transform turned to face the flight, plus the offset.
    void FollowOwner(const matrix44& carrier);
    /// Rate-limited: shoots only when more than the interval has passed.
    void Fire(matrix44 muzzle, vector3 direction);
    /// One shot without the rate limit.
    bool FireOnce(matrix44 muzzle, vector3 direction);
    void SpawnBullet(const matrix44& muzzle, vector3 direction);
    void CreateBeam(const matrix44& m);
    void StartBeam(const matrix44& m);
    void StopFire();

    /// The matrix turned about the x axis with its translation kept.
    static void TurnAbout(matrix44& m, const vector3& axis, float angle);
    static void TurnAboutX(matrix44& m, float angle);

private:
    static bool IsWaterBeam(const kString& style);
    /// The fan of Fire, without rate limit or bookkeeping.
    void FireFan(const matrix44& muzzle, const vector3& direction);
    /// A beam weapon's shot; creates the beam first.
    void FireBeam(const matrix44& muzzle, const vector3& direction);
    /// Enemy weapons fire slower shot by shot.
    void GrowEnemyInterval();
    void Fired(double t);
    /// Stops a running beam and hands it to the level for removal.
    void ReleaseBeam();
    int StartMunition() const;

    int weaponNumber;
    kString screenName;
    int slot;
    int munition;
    bool infiniteMunition;
    Ptr<Graphics::Entity> graphics;
    vector3 offset;
    bool ballistic;
    float ballisticRotate;
    bool smokes;
    float smokeFrequency;
    int basePower;
    int power;
    int maxPower;
    int powerIncrease;
    float minFireInterval;
    float fireInterval;
    float baseFireInterval;
    float fireIntervalVariation;
    double lastFireTime;
    int multishoot;
    int maxMultishoot;
    float bulletSpeed;
    kString bulletRow;
    vector3 bulletOffset;
    float effectLifetime;
    kString targetKind;
    kString fireStyle;
    kString explosion;
    Ptr<ScParticleEntity> beam;
    kString beamStyle;
    kString muzzleFlash;
    bool shown;
};

//------------------------------------------------------------------------------
inline int
ScWeaponEntity::GetWeaponNumber() const
{
    return this->weaponNumber;
}

inline void
ScWeaponEntity::SetWeaponNumber(int n)
{
    this->weaponNumber = n;
}

inline const kString&
ScWeaponEntity::GetTargetKind() const
{
    return this->targetKind;
}

inline void
ScWeaponEntity::SetTargetKind(const kString& kind)
{
    this->targetKind = kind;
}

inline void
ScWeaponEntity::SetInfiniteMunition(bool b)
{
    this->infiniteMunition = b;
}

inline bool
ScWeaponEntity::HasInfiniteMunition() const
{
    return this->infiniteMunition;
}

inline int
ScWeaponEntity::GetMunition() const
{
    return this->munition;
}

inline int
ScWeaponEntity::GetMultishoot() const
{
    return this->multishoot;
}

inline void
ScWeaponEntity::SetMultishoot(int n)
{
    this->multishoot = n;
}

inline int
ScWeaponEntity::GetPower() const
{
    return this->power;
}

inline void
ScWeaponEntity::SetPower(int p)
{
    this->power = p;
}

inline float
ScWeaponEntity::GetFireRate() const
{
    return this->fireInterval;
}

inline const vector3&
ScWeaponEntity::GetBulletOffset() const
{
    return this->bulletOffset;
}

inline const kString&
ScWeaponEntity::GetScreenName() const
{
    return this->screenName;
}

inline void
ScWeaponEntity::GetScreenName(kString& outName) const
{
    outName = this->screenName;
}

inline void
ScWeaponEntity::SetScreenName(const kString& name)
{
    this->screenName = name;
}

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

inline const kString&
ScWeaponEntity::GetBulletRow() const
{
    return this->bulletRow;
}

inline bool
ScWeaponEntity::IsBallistic() const
{
    return this->ballistic;
}

inline float
ScWeaponEntity::GetBallisticRotate() const
{
    return this->ballisticRotate;
}

inline ScParticleEntity*
ScWeaponEntity::GetBeam() const
{
    return this->beam.isvalid() ? this->beam.get() : nullptr;
}

inline bool
ScWeaponEntity::IsShown() const
{
    return this->shown;
}

} // namespace Game

#endif
