/*
 * Gives a non-moving entity a physics box shape while it is attached to a level, plus helpers for
 * its database row and its kind string (default "Other"). Attaching sizes a box from the row's
 * "CollideBox" vector, or from the first graphics entity's box when that vector is zero, and
 * places it in the physics level tagged with the entity's unique id. Removing from the level
 * detaches the shape before the base class runs its removal. Damage is ignored, and the move-after
 * step is skipped while the entity is paused.
 */
#include "game/scpassiveentity.h"
#include "control/graphicscontroller.h"
#include "db/entity.h"
#include "graphics/entity.h"
#include "physics/boxshape.h"
#include "physics/level.h"
#include "physics/materialtable.h"
#include "physics/server.h"

TOLL_IMPLEMENT_RTTI(Game::ScPassiveEntity, Game::Entity)

namespace Game
{

//------------------------------------------------------------------------------
ScPassiveEntity::ScPassiveEntity() :
    kind("Other"),
    collideShape(nullptr)
{
}

//------------------------------------------------------------------------------
ScPassiveEntity::~ScPassiveEntity()
{
    // The shape must already be gone by now, which means OnRemoveFromLevel has to run before the
    // entity is destroyed.
    k_assert(nullptr == this->collideShape);
}

//------------------------------------------------------------------------------
void
ScPassiveEntity::OnAttachToLevel(Level* l)
{
    // The base class attaches first, and only then is the collide shape built from the entity's
    // transform.
    Entity::OnAttachToLevel(l);
    this->CreateCollideShape(this->GetRowAttr("CollideBox").GetVector3());
    // Writes the unique id into the user data of an existing shape once more; without a shape it
    // does nothing.
    this->TagCollideShape();
}

//------------------------------------------------------------------------------
void
ScPassiveEntity::OnRemoveFromLevel()
{
    // The shape leaves the physics level before the base class removes the entity.
    this->RemoveCollideShape();
    Entity::OnRemoveFromLevel();
}

//------------------------------------------------------------------------------
void
ScPassiveEntity::OnMoveAfter()
{
    // While paused, the base class's move-after work is skipped completely.
    if (!this->IsPaused()) {
        Entity::OnMoveAfter();
    }
}

//------------------------------------------------------------------------------
bool
ScPassiveEntity::IsCollidable() const
{
    // Always true here; a subclass that returns false gets no collide shape.
    return true;
}

//------------------------------------------------------------------------------
void
ScPassiveEntity::TakeDamage(int /*n*/)
{
}

//------------------------------------------------------------------------------
vector3
ScPassiveEntity::GetCollideBoxSize(const vector3& box) const
{
    // Any nonzero part means the box is used as given: (0,2,0) stays (0,2,0). Only (0,0,0) falls
    // back to the graphics box.
    if (box.x != 0.0f || box.y != 0.0f || box.z != 0.0f) {
        return box;
    }
    // The fallback needs the graphics entities to exist before the entity is attached to a level.
    k_assert2(this->GetNumGraphicsEntities() > 0, "ge");
    return this->GetGraphicsEntityAt(0)->GetBox().Size();
}

//------------------------------------------------------------------------------
void
ScPassiveEntity::CreateCollideShape(const vector3& box)
{
    if (!this->IsCollidable()) {
        return;
    }
    // One shape per entity; attaching twice without a removal in between trips this assert.
    k_assert(nullptr == this->collideShape);
    Physics::Server* physics = Physics::Server::Instance();
    Physics::Level* physicsLevel = physics->GetLevel();
    k_assert(physicsLevel);
    const int material = Physics::MaterialTable::StringToMaterial("Character");
    Physics::Shape* shape =
        physics->CreateBoxShape(this->GetTransform(), material, this->GetCollideBoxSize(box));
    // The box is created at the transform and then given the same transform again.
    shape->SetTransform(this->GetTransform());
    // The unique id is stored as user data so the shape can be matched back to this entity.
    shape->SetUserData(uint(this->GetUniqueId()));
    physicsLevel->AttachShape(shape);
    this->collideShape = shape;
}

//------------------------------------------------------------------------------
void
ScPassiveEntity::RemoveCollideShape()
{
    // Without a shape, for example on a second removal or for a non-collidable entity, this does
    // nothing.
    if (nullptr == this->collideShape) {
        return;
    }
    Physics::Level* physicsLevel = Physics::Server::Instance()->GetLevel();
    k_assert(physicsLevel);
    physicsLevel->RemoveShape(this->collideShape);
    this->collideShape = nullptr;
}

//------------------------------------------------------------------------------
void
ScPassiveEntity::TagCollideShape()
{
    if (this->collideShape) {
        this->collideShape->SetUserData(uint(this->GetUniqueId()));
    }
}

//------------------------------------------------------------------------------
void
ScPassiveEntity::GetKind(kString& outKind) const
{
    outKind = this->kind;
}

const kString&
ScPassiveEntity::GetKind() const
{
    return this->kind;
}

void
ScPassiveEntity::SetKind(const kString& k)
{
    this->kind = k;
}

Physics::Shape*
ScPassiveEntity::GetCollideShape() const
{
    return this->collideShape;
}

//------------------------------------------------------------------------------
const kVariant&
ScPassiveEntity::GetRowAttr(const char* name) const
{
    // Asserts a database entity, whereas HasRowAttr just returns false when there is none.
    Db::Entity* dbEntity = this->GetDbEntity();
    k_assert(dbEntity);
    return dbEntity->GetAttr(name);
}

bool
ScPassiveEntity::HasRowAttr(const char* name) const
{
    Db::Entity* dbEntity = this->GetDbEntity();
    return dbEntity && dbEntity->HasAttr(name);
}

//------------------------------------------------------------------------------
void
ScPassiveEntity::CreateGraphicsController()
{
    this->SetGraphicsController(kNew(Control::GraphicsController));
}

} // namespace Game
