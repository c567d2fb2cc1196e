/*
 * Sets up a camera entity: a direct input controller, an optional transform animation from the
 * "anim" attribute, and a fixed camera whose angle of view comes from the row's "FOV". Attaching
 * makes it the game server's focus entity only after the base has created and set up every part,
 * so the camera and input controllers already exist when focus arrives.
 */
#include "game/cameraentity.h"
#include "control/animmotioncontroller.h"
#include "control/directinputcontroller.h"
#include "control/fixedcamera.h"
#include "db/entity.h"
#include "game/server.h"

TOLL_IMPLEMENT_RTTI(Game::CameraEntity, Game::Entity)

namespace Game
{

//------------------------------------------------------------------------------
void
CameraEntity::OnAttachToLevel(Level* l)
{
    Entity::OnAttachToLevel(l);
    Server::Instance()->SetFocusEntity(this);
}

//------------------------------------------------------------------------------
bool
CameraEntity::CanControlCamera() const
{
    return true;
}

//------------------------------------------------------------------------------
bool
CameraEntity::CanHandleInput() const
{
    return true;
}

//------------------------------------------------------------------------------
void
CameraEntity::CreateInputController()
{
    Control::DirectInputController* input = kNew(Control::DirectInputController);
    // Any "anim" attribute, whatever its type or value, turns off direct rotation and translation.
    if (this->GetAttr("anim")) {
        input->SetRotationEnabled(false);
        input->SetTranslationEnabled(false);
    }
    this->SetInputController(input);
}

//------------------------------------------------------------------------------
bool
CameraEntity::GetBoolAttr(const char* attrName, bool defaultValue)
{
    // Only the entity's own attributes are searched; a missing "animLoop" is written back as true,
    // so a later read finds it stored. Writing needs a database entity, which SetAttr asserts.
    const kVariant* value = this->GetAttr(attrName);
    if (value) {
        return value->GetBool();
    }
    kVariant written;
    written.SetBool(defaultValue);
    this->SetAttr(attrName, written);
    return defaultValue;
}

//------------------------------------------------------------------------------
void
CameraEntity::CreateMotionController()
{
    // Null when "anim" is not a non-empty string; the camera then has no motion controller, and
    // SetupComponents does not run SetupMotionController for it.
    Control::Motion* motion = this->CreateAnimMotion();
    if (motion) {
        Control::AnimMotionController* anim = static_cast<Control::AnimMotionController*>(motion);
        anim->SetRelative(this->GetBoolAttr("animRelativeTransform", false));
        anim->SetLoop(this->GetBoolAttr("animLoop", true));
    }
}

//------------------------------------------------------------------------------
void
CameraEntity::SetupMotionController()
{
    Entity::SetupMotionController();
    // While paused, OnBeginFrame leaves the entity time and graphics times untouched and
    // OnMoveAfter skips the motion controller.
    this->SetPaused(true);
}

//------------------------------------------------------------------------------
void
CameraEntity::CreateCameraController()
{
    this->SetCameraController(kNew(Control::FixedCamera));
}

//------------------------------------------------------------------------------
void
CameraEntity::SetupCameraController()
{
    Control::Controller* cam = this->GetCameraController();
    k_assert2(cam->IsInstanceOf(Control::FixedCamera::RTTI), "cam->IsInstanceOf(Control::FixedCamera::RTTI)");
    k_assert2(this->GetDbEntity(), "this->dbEntity");
    // The camera controller is not attached here; OnObtainCameraFocus attaches it when this entity
    // gains camera focus.
    static_cast<Control::FixedCamera*>(cam)->SetAngleOfView(this->GetDbEntity()->GetAttr("FOV").GetFloat());
}

} // namespace Game
