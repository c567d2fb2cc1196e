/*
 * Sets up a viewer camera entity. Attaching it makes it the game server's focus, and it answers
 * true to both capability queries. Its camera controller is a MayaCameraController.
 * SetupCameraController assigns the entity's three default vectors to that controller's orbit
 * camera. Defaults changed with the setters after that call do not reach the orbit camera.
 */
#include "game/mayacameraentity.h"
#include "control/mayacameracontroller.h"
#include "game/server.h"

TOLL_IMPLEMENT_RTTI(Game::MayaCameraEntity, Game::Entity)

namespace Game
{

//------------------------------------------------------------------------------
MayaCameraEntity::MayaCameraEntity() :
    defaultEye(10.0f, 10.0f, 10.0f),
    defaultCenter(0.0f, 0.0f, 0.0f),
    defaultUp(0.0f, 1.0f, 0.0f)
{
}

//------------------------------------------------------------------------------
void
MayaCameraEntity::OnAttachToLevel(Level* l)
{
    Entity::OnAttachToLevel(l);
    // Runs after the base attach. Server::SetFocusEntity asserts a current level and forwards this
    // entity to it.
    Server::Instance()->SetFocusEntity(this);
}

//------------------------------------------------------------------------------
bool
MayaCameraEntity::CanControlCamera() const
{
    // Unconditional, so any attached instance can take camera control.
    return true;
}

//------------------------------------------------------------------------------
bool
MayaCameraEntity::CanHandleInput() const
{
    return true;
}

//------------------------------------------------------------------------------
void
MayaCameraEntity::CreateDbEntity()
{
}

//------------------------------------------------------------------------------
void
MayaCameraEntity::CreateCameraController()
{
    this->SetCameraController(kNew(Control::MayaCameraController));
}

//------------------------------------------------------------------------------
void
MayaCameraEntity::SetupCameraController()
{
    Control::Controller* cam = this->GetCameraController();
    // The static_cast below depends on this. A subclass replacing CreateCameraController must
    // still create a MayaCameraController.
    k_assert2(cam->IsInstanceOf(Control::MayaCameraController::RTTI),
              "cam->IsInstanceOf(Control::MayaCameraController::RTTI)");
    Control::OrbitCamera& orbit = static_cast<Control::MayaCameraController*>(cam)->GetOrbitCamera();
    // Assigned into the orbit camera's own fields, so the orbit keeps these values even if the
    // entity's defaults change later.
    orbit.defaultEye = this->defaultEye;
    orbit.defaultCenter = this->defaultCenter;
    orbit.defaultUp = this->defaultUp;
}

} // namespace Game
