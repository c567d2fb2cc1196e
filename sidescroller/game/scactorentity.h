#ifndef SC_GAME_SCACTORENTITY_H
#define SC_GAME_SCACTORENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::ScActorEntity
    A passive entity with hitpoints: it takes damage only while on screen,
    dies with its explosion effect when its hitpoints drop below 0, drops
    items and carries weapons. Base of the player vehicle, the enemies and
    the riders.

    Items appear at the actor raised by its item offset; the money rows
    "db:Items:Money Item" and "db:Items:Money Item Cloudlord" become 200
    points instead of an item where the operations say so.
*/
#include "foundation/ptr.h"
#include "game/scpassiveentity.h"
#include "mathlib/bbox3.h"
#include "util/karray.h"

namespace Graphics
{
class Entity;
}

namespace Game
{

class ScItemEntity;
class ScWeaponEntity;

class ScActorEntity : public ScPassiveEntity
{
public:
    TOLL_DECLARE_RTTI

    /// The drop table of GetRandomItemName, in rand() % 18 order.
    static const char* const RandomItems[18];

    ScActorEntity();
    ~ScActorEntity() override;

    /// Paused actors keep their clock.
    void OnBeginFrame() override;
    /// One graphics entity, also the main one.
    void CreateGraphicsEntities() override;
    /// Resource "Graphics", the actor's transform, then the box.
    void SetupGraphicsEntities() override;
    /// Unless immortal and only on screen; dies below 0 hitpoints.
    void TakeDamage(int n) override;

    virtual void DropNumberItem();
    /// Explodes and asks the level to remove it, once.
    virtual void Die();
    virtual void SpawnExplosion();
    /// Money rows add 200 points; other rows join the level as items.
    virtual void CreateItem(kString location);
    virtual void DropRandomItem();
    virtual void GetRandomItemName(kString& outLocation);

    /// The server has a camera and sees the actor.
    bool IsOnScreen() const;
    void SpawnItem(kString location);
    /// An item at y 30 (money rows: 200 points and a "Multi Shoot" item).
    ScItemEntity* CreateItemAt(kString location);
    /// The decimal digits that end the text, or 0.
    static int GetTrailingNumber(const kString& text);

    //--- state ----------------------------------------------------------------
    float GetHitpoints() const;
    void SetHitpoints(float h);
    bool IsImmortal() const;
    void SetImmortal(bool b);
    bool IsDying() const;
    float GetSmokepoints() const;
    void SetSmokepoints(float s);
    const kString& GetExplosion() const;
    void SetExplosion(const kString& name);
    float GetItemOffset() const;
    void SetItemOffset(float offset);
    const kString& GetWeaponRowName() const;
    void SetWeaponRowName(const kString& name);
    const bbox3& GetBoundingBox() const;
    /// Null until the graphics are created.
    Graphics::Entity* GetMainGraphicsEntity() const;
    int GetNumWeapons() const;
    ScWeaponEntity* GetWeaponAt(int index) const;
    int GetCurrentWeaponIndex() const;

protected:
    /// A new "Items" entity of the location at a transform, in the level.
    ScItemEntity* AddItem(const kString& location, const matrix44& transform) const;
    /// The actor's transform raised in y.
    matrix44 RaisedTransform(float dy) const;
    static bool IsMoneyRow(const kString& location);

    bbox3 boundingBox;
    bool immortal;
    bool dying;
    float hitpoints;
    float smokepoints;
    kArray<Ptr<ScWeaponEntity>> weapons;
    int currentWeaponIndex;
    Ptr<Graphics::Entity> mainGraphicsEntity;
    kString weaponRowName;
    kString explosion;
    float itemOffset;
};

//------------------------------------------------------------------------------
inline float
ScActorEntity::GetHitpoints() const
{
    return this->hitpoints;
}

inline void
ScActorEntity::SetHitpoints(float h)
{
    this->hitpoints = h;
}

inline bool
ScActorEntity::IsImmortal() const
{
    return this->immortal;
}

inline void
ScActorEntity::SetImmortal(bool b)
{
    this->immortal = b;
}

inline bool
ScActorEntity::IsDying() const
{
    return this->dying;
}

inline float
ScActorEntity::GetSmokepoints() const
{
    return this->smokepoints;
}

inline void
ScActorEntity::SetSmokepoints(float s)
{
    this->smokepoints = s;
}

inline const kString&
ScActorEntity::GetExplosion() const
{
    return this->explosion;
}

inline void
ScActorEntity::SetExplosion(const kString& name)
{
    this->explosion = name;
}

inline float
ScActorEntity::GetItemOffset() const
{
    return this->itemOffset;
}

inline void
ScActorEntity::SetItemOffset(float offset)
{
    this->itemOffset = offset;
}

inline const kString&
ScActorEntity::GetWeaponRowName() const
{
    return this->weaponRowName;
}

inline void
ScActorEntity::SetWeaponRowName(const kString& name)
{
    this->weaponRowName = name;
}

inline const bbox3&
ScActorEntity::GetBoundingBox() const
{
    return this->boundingBox;
}

inline int
ScActorEntity::GetNumWeapons() const
{
    return this->weapons.Size();
}

inline int
ScActorEntity::GetCurrentWeaponIndex() const
{
    return this->currentWeaponIndex;
}

} // namespace Game

#endif
