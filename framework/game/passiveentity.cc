/*
 * Builds an entity moved by physics. A plain physics entity is created first, and PhysicsGfxUtil
 * derives the graphics entities from it. Graphics setup passes the database row's "Graphics"
 * resource and the physics entity to that util. If there is no composite, or the util returns
 * false, setup falls back to the base Entity setup. Motion is PassiveMotion, and graphics follow
 * through a GraphicsController.
 */
#include "game/passiveentity.h"
#include "control/graphicscontroller.h"
#include "control/passivemotion.h"
#include "db/entity.h"
#include "graphics/entity.h"
#include "physics/entity.h"
#include "util/physicsgfxutil.h"

TOLL_IMPLEMENT_RTTI(Game::PassiveEntity, Game::Entity)

namespace Game
{

//------------------------------------------------------------------------------
void
PassiveEntity::CreatePhysicsEntity()
{
    this->SetPhysicsEntity(kNew(Physics::Entity));
}

//------------------------------------------------------------------------------
void
PassiveEntity::CreateGraphicsEntities()
{
    // Reads the physics entity made by CreatePhysicsEntity. An empty result trips the assertion
    // below, so at least one graphics entity always exists.
    const kArray<Ptr<Graphics::Entity>> entities = PhysicsGfxUtil::CreateGraphics(this->GetPhysicsEntity());
    k_assert2(entities.Size() > 0, "this->graphicsEntityArray.Size() > 0");
    for (int i = 0; i < entities.Size(); i++) {
        this->AddGraphicsEntity(entities[i]);
    }
}

//------------------------------------------------------------------------------
void
PassiveEntity::SetupGraphicsEntities()
{
    // This entity type needs a database row, which supplies the resource name.
    k_assert2(this->GetDbEntity(), "this->dbEntity");
    const kString resourceName(this->GetDbEntity()->GetAttr("Graphics").GetString());
    Physics::Entity* physicsEntity = this->GetPhysicsEntity();
    // Short-circuits, so without a composite the util is never called and the base setup runs
    // directly.
    if (!physicsEntity->GetComposite() ||
        !PhysicsGfxUtil::SetupGraphicsEntities(resourceName, physicsEntity, this->GetGraphicsEntities())) {
        Entity::SetupGraphicsEntities();
    }
}

//------------------------------------------------------------------------------
void
PassiveEntity::CreateMotionController()
{
    this->SetMotionController(kNew(Control::PassiveMotion));
}

//------------------------------------------------------------------------------
void
PassiveEntity::CreateGraphicsController()
{
    this->SetGraphicsController(kNew(Control::GraphicsController));
}

} // namespace Game
