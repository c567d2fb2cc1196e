/*
 * Builds the actor's parts through the base entity's create and set-up steps: a graphics
 * character, a physics character, an active motion and an actor graphics controller. The base
 * attach sets up physics before any graphics entity exists, so the physics set-up is moved into
 * the graphics set-up, where the engine character can be handed over.
 */
#include "game/actorentity.h"
#include "control/activemotion.h"
#include "control/actorgraphicscontroller.h"
#include "db/entity.h"
#include "graphics/charentity.h"
#include "physics/charentity.h"

TOLL_IMPLEMENT_RTTI(Game::ActorEntity, Game::Entity)

namespace Game
{

//------------------------------------------------------------------------------
void
ActorEntity::CreateGraphicsEntities()
{
    this->AddGraphicsEntity(kNew(Graphics::CharEntity));
}

//------------------------------------------------------------------------------
void
ActorEntity::SetupGraphicsEntities()
{
    Entity::SetupGraphicsEntities();
    // Index 0 is the character entity added in CreateGraphicsEntities; the physics entity was
    // stored by CreatePhysicsEntity earlier in the same attach.
    Physics::Entity* physicsCharEntity = this->GetPhysicsEntity();
    Graphics::Entity* graphicsCharEntity = this->GetGraphicsEntityAt(0);
    k_assert2(physicsCharEntity && physicsCharEntity->IsA(Physics::CharEntity::RTTI),
              "physicsCharEntity->IsA(Physics::CharEntity::RTTI)");
    k_assert2(graphicsCharEntity->IsA(Graphics::CharEntity::RTTI),
              "graphicsCharEntity->IsA(Graphics::CharEntity::RTTI)");
    // The character is handed to the physics entity before the base physics set-up below attaches
    // that entity to the physics level.
    static_cast<Physics::CharEntity*>(physicsCharEntity)
        ->SetCharacter(static_cast<Graphics::CharEntity*>(graphicsCharEntity)->GetCharacter());
    // Called through the base class because this class's own SetupPhysicsEntity is empty.
    Entity::SetupPhysicsEntity();
}

//------------------------------------------------------------------------------
void
ActorEntity::CreatePhysicsEntity()
{
    this->SetPhysicsEntity(kNew(Physics::CharEntity));
}

//------------------------------------------------------------------------------
void
ActorEntity::SetupPhysicsEntity()
{
}

//------------------------------------------------------------------------------
void
ActorEntity::CreateMotionController()
{
    this->SetMotionController(kNew(Control::ActiveMotion));
}

//------------------------------------------------------------------------------
void
ActorEntity::SetupMotionController()
{
    Db::Entity* dbEntity = this->GetDbEntity();
    k_assert2(dbEntity, "this->dbEntity");
    // The position in this list is the speed level passed to SetSpeed: a row with only "RunSpeed"
    // of 5.0 gives SetSpeed(2, 5.0) and leaves levels 0 and 1 at the motion's own values.
    const char* const speedAttrs[] = { "SneakSpeed", "WalkSpeed", "RunSpeed" };
    for (int level = 0; level < 3; level++) {
        if (dbEntity->HasAttr(speedAttrs[level])) {
            this->GetMotionController()->SetSpeed(level, dbEntity->GetAttr(speedAttrs[level]).GetFloat());
        }
    }
    // The base attaches the motion controller to the dispatcher only after its speeds are set.
    Entity::SetupMotionController();
}

//------------------------------------------------------------------------------
void
ActorEntity::CreateGraphicsController()
{
    this->SetGraphicsController(kNew(Control::ActorGraphicsController));
}

} // namespace Game
