/*
 * Each frame, keeps an entity's graphics entities at its placement. Per-body transforms from a
 * composite physics entity are preferred, and the entity's own transform is the fallback. Queued
 * messages are then discarded.
 */
#include "control/graphicscontroller.h"
#include "game/entity.h"
#include "graphics/entity.h"
#include "physics/entity.h"
#include "util/physicsgfxutil.h"

TOLL_IMPLEMENT_RTTI(Control::GraphicsController, Control::Controller)

namespace Control
{

//------------------------------------------------------------------------------
GraphicsController::GraphicsController()
{
}

//------------------------------------------------------------------------------
GraphicsController::~GraphicsController()
{
}

//------------------------------------------------------------------------------
void
GraphicsController::OnFrame()
{
    this->UpdateTransforms();
    this->DiscardMsgs();
}

//------------------------------------------------------------------------------
void
GraphicsController::UpdateTransforms()
{
    k_assert(this->entity.isvalid());
    Game::Entity* gameEntity = this->entity.get();
    // An entity without graphics has nothing to place.
    if (0 == gameEntity->GetNumGraphicsEntities()) {
        return;
    }
    Physics::Entity* physicsEntity = gameEntity->GetPhysicsEntity();
    // The per-body update is tried only for a composite physics entity; a false result falls
    // through to the single transform below.
    if (physicsEntity && physicsEntity->GetComposite() &&
        PhysicsGfxUtil::UpdateGraphicsTransforms(physicsEntity, gameEntity->GetGraphicsEntities())) {
        return;
    }
    // Only the first graphics entity gets the entity's transform; any others are left where they
    // are.
    gameEntity->GetGraphicsEntityAt(0)->SetTransform(gameEntity->GetTransform());
}

} // namespace Control
