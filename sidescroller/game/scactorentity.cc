/*
 * Gives damageable actors their shared behaviour. Hitpoints fall only while the server sees the
 * actor on screen. A single death path spawns the explosion effect and marks the actor for
 * removal. Every item drop ends in AddItem, which builds an "Items" entity through the server and
 * adds it to the actor's level. CreateGraphicsEntities must run before SetupGraphicsEntities,
 * which reads the bounding box from the first graphics entity.
 */
#include "game/scactorentity.h"
#include "game/level.h"
#include "game/scitementity.h"
#include "game/scserver.h"
#include "game/scweaponentity.h"
#include "graphics/entity.h"

#include <cctype>
#include <cstdlib>

TOLL_IMPLEMENT_RTTI(Game::ScActorEntity, Game::ScPassiveEntity)

namespace Game
{

// GetRandomItemName indexes this with the remainder of kRand() by 18, so the array size and that
// divisor must change together.
const char* const ScActorEntity::RandomItems[18] = {
    "db:Items:Power",           "db:Items:Multi Shoot",     "db:Items:Fire Rate",
    "db:Items:Number10",        "db:Items:Health Item",     "db:Items:Slow",
    "db:Items:Speed Item",      "db:Items:Money Item",      "db:Items:Default Weapon",
    "db:Items:Knife Weapon",    "db:Items:Rock Weapon",     "db:Items:Arbalest Weapon",
    "db:Items:Axe Weapon",      "db:Items:Water Weapon",    "db:Items:Minigun Weapon",
    "db:Items:Rocket Weapon",   "db:Items:Mine Weapon",     "db:Items:Bomb Weapon",
};

//------------------------------------------------------------------------------
ScActorEntity::ScActorEntity() :
    immortal(false),
    dying(false),
    hitpoints(0.0f),
    smokepoints(0.0f),
    currentWeaponIndex(0),
    itemOffset(0.0f)
{
}

//------------------------------------------------------------------------------
ScActorEntity::~ScActorEntity()
{
}

//------------------------------------------------------------------------------
void
ScActorEntity::OnBeginFrame()
{
    if (!this->IsPaused()) {
        ScPassiveEntity::OnBeginFrame();
    }
}

//------------------------------------------------------------------------------
void
ScActorEntity::CreateGraphicsEntities()
{
    Graphics::Entity* graphicsEntity = kNew(Graphics::Entity);
    this->mainGraphicsEntity = graphicsEntity;
    this->AddGraphicsEntity(graphicsEntity);
}

//------------------------------------------------------------------------------
void
ScActorEntity::SetupGraphicsEntities()
{
    // Requires CreateGraphicsEntities to have run first, since index 0 is read below.
    k_assert2(this->GetNumGraphicsEntities() > 0, "ge");
    Entity::SetupGraphicsEntities();
    // The box is known once the level has loaded the resource.
    this->boundingBox = this->GetGraphicsEntityAt(0)->GetBox();
}

//------------------------------------------------------------------------------
Graphics::Entity*
ScActorEntity::GetMainGraphicsEntity() const
{
    return this->mainGraphicsEntity.isvalid() ? this->mainGraphicsEntity.get() : nullptr;
}

ScWeaponEntity*
ScActorEntity::GetWeaponAt(int index) const
{
    return this->weapons[index].get();
}

//------------------------------------------------------------------------------
bool
ScActorEntity::IsOnScreen() const
{
    const ScServer* server = ScServer::Instance();
    // HasCamera is tested first, so the server's screen test is only asked when a camera exists;
    // without one the actor counts as off screen and takes no damage.
    return server->HasCamera() && server->IsOnScreen(this);
}

//------------------------------------------------------------------------------
void
ScActorEntity::TakeDamage(int n)
{
    if (this->immortal || !this->IsOnScreen()) {
        return;
    }
    this->hitpoints -= float(n);
    // Death needs hitpoints strictly below 0: with 10 hitpoints a hit of 10 leaves 0 and the actor
    // lives, while a hit of 11 leaves -1 and Die runs. The removal check keeps later hits on an
    // actor already being removed from calling Die again, though its hitpoints keep falling.
    if (this->hitpoints < 0.0f && !this->IsMarkedForRemoval()) {
        this->Die();
    }
}

//------------------------------------------------------------------------------
void
ScActorEntity::Die()
{
    // A second Die, whether from a hit or from a subclass, returns here, so the explosion is
    // spawned and removal requested only once.
    if (this->IsMarkedForRemoval()) {
        return;
    }
    // Set before removal is requested, so IsDying already reports true while the actor waits to be
    // removed.
    this->dying = true;
    this->SpawnExplosion();
    ScServer::Instance()->MarkForRemoval(this);
}

//------------------------------------------------------------------------------
void
ScActorEntity::SpawnExplosion()
{
    ScServer::Instance()->CreateEffect(this->explosion, this->GetTransform());
}

//------------------------------------------------------------------------------
bool
ScActorEntity::IsMoneyRow(const kString& location)
{
    return location == "db:Items:Money Item" || location == "db:Items:Money Item Cloudlord";
}

//------------------------------------------------------------------------------
matrix44
ScActorEntity::RaisedTransform(float dy) const
{
    // Only the translation's y changes and the rotation is kept: with the actor at y 5 and dy 2,
    // the copy sits at y 7.
    matrix44 m = this->GetTransform();
    vector3 pos = m.GetTranslation();
    pos.y += dy;
    m.SetTranslation(pos);
    return m;
}

//------------------------------------------------------------------------------
/**
    An empty location (a group's empty "Item" cell) would be a fatal
    database lookup; it drops nothing.
*/
ScItemEntity*
ScActorEntity::AddItem(const kString& location, const matrix44& transform) const
{
    if (location.IsEmpty()) {
        return nullptr;
    }
    Level* level = this->GetLevel();
    k_assert(level);
    Entity* entity = ScServer::Instance()->CreateEntity("Items");
    k_assert(entity->IsA(ScItemEntity::RTTI));
    ScItemEntity* item = static_cast<ScItemEntity*>(entity);
    // Location and transform are set before AddEntity, so the item joins the level already on its
    // row and in place.
    item->SetDbLocation(location);
    item->SetTransform(transform);
    level->AddEntity(item);
    return item;
}

//------------------------------------------------------------------------------
void
ScActorEntity::CreateItem(kString location)
{
    if (IsMoneyRow(location)) {
        ScServer::Instance()->AddScore(200);
        return;
    }
    this->AddItem(location, this->RaisedTransform(this->itemOffset));
}

//------------------------------------------------------------------------------
void
ScActorEntity::SpawnItem(kString location)
{
    this->CreateItem(location);
}

//------------------------------------------------------------------------------
void
ScActorEntity::DropRandomItem()
{
    kString location;
    this->GetRandomItemName(location);
    // The drawn row goes straight to AddItem without the money check, so the table's money row
    // yields an item entity rather than points.
    this->AddItem(location, this->RaisedTransform(this->itemOffset));
}

//------------------------------------------------------------------------------
void
ScActorEntity::GetRandomItemName(kString& outLocation)
{
    outLocation = RandomItems[kRand() % 18];
}

//------------------------------------------------------------------------------
ScItemEntity*
ScActorEntity::CreateItemAt(kString location)
{
    if (IsMoneyRow(location)) {
        ScServer::Instance()->AddScore(200);
        location = "db:Items:Multi Shoot";
    }
    matrix44 m = this->GetTransform();
    vector3 pos = m.GetTranslation();
    // y is set outright to 30 rather than raised, so the drop height does not depend on the
    // actor's: an actor at y 12 still drops the item at y 30.
    pos.y = 30.0f;
    m.SetTranslation(pos);
    return this->AddItem(location, m);
}

//------------------------------------------------------------------------------
void
ScActorEntity::DropNumberItem()
{
    matrix44 m = this->GetTransform();
    vector3 pos = m.GetTranslation();
    // Integer division by 10000 happens before the float conversion, so each offset is a whole
    // number: a kRand() of 25000 raises y by 2. y and z use separate draws.
    pos.y += float(kRand() / 10000);
    pos.z += float(kRand() / 10000);
    m.SetTranslation(pos);
    this->AddItem("db:Items:Number10", m);
}

//------------------------------------------------------------------------------
int
ScActorEntity::GetTrailingNumber(const kString& text)
{
    const char* s = text.Get();
    int end = int(text.Length());
    int start = end;
    // Walks back from the end while the characters are digits; the unsigned char cast keeps
    // isdigit defined for bytes above 127.
    while (start > 0 && std::isdigit(static_cast<unsigned char>(s[start - 1]))) {
        start--;
    }
    if (start == end) {
        return 0;
    }
    // atoi reads from the first trailing digit: for "Enemy12" start stops at 5 and the result is
    // 12, and "007" gives 7.
    return std::atoi(s + start);
}

} // namespace Game
