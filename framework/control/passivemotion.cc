/*
 * After each physics step, copies the physics entity's transform onto the game entity, so a
 * passive object follows its simulation.
 */
#include "control/passivemotion.h"
#include "game/entity.h"
#include "physics/entity.h"

TOLL_IMPLEMENT_RTTI(Control::PassiveMotion, Control::Motion)

namespace Control
{

//------------------------------------------------------------------------------
PassiveMotion::PassiveMotion()
{
}

//------------------------------------------------------------------------------
PassiveMotion::~PassiveMotion()
{
}

//------------------------------------------------------------------------------
void
PassiveMotion::OnMoveAfter()
{
    k_assert(this->entity != 0);
    Physics::Entity* physicsEntity = this->entity->GetPhysicsEntity();
    // Without a physics entity, the game entity keeps its current transform.
    if (physicsEntity) {
        this->entity->SetTransform(physicsEntity->GetTransform());
    }
}

} // namespace Control
