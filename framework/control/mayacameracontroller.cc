/*
 * Drives the graphics level's current camera with an orbit camera steered by mouse buttons and
 * viewer sliders. Each frame it drops the queued messages, copies input into the orbit camera's
 * fields only while Ctrl is held, and updates the orbit camera. It then copies the orbit camera's
 * matrix to the level camera. The entity is asserted but its transform is not used.
 */
#include "control/mayacameracontroller.h"
#include "game/entity.h"
#include "graphics/cameraentity.h"
#include "graphics/level.h"
#include "graphics/server.h"
#include "input/server.h"

TOLL_IMPLEMENT_RTTI(Control::MayaCameraController, Control::Camera)

namespace Control
{

//------------------------------------------------------------------------------
MayaCameraController::MayaCameraController()
{
}

//------------------------------------------------------------------------------
MayaCameraController::~MayaCameraController()
{
}

//------------------------------------------------------------------------------
void
MayaCameraController::OnActivate(Game::Entity* gameEntity)
{
    Camera::OnActivate(gameEntity);
    // Resetting on each activation starts from the orbit camera's initial view.
    this->orbitCamera.Reset();
}

//------------------------------------------------------------------------------
void
MayaCameraController::ReadInput()
{
    const Input::Server* input = Input::Server::Instance();
    if (!input->GetButton("ctrlPressed")) {
        // Without Ctrl the fields are not cleared, so the following Update still sees the last
        // values read.
        return;
    }
    this->orbitCamera.reset = input->GetButton("vwrReset");
    this->orbitCamera.lmb = input->GetButton("lmbPressed");
    this->orbitCamera.mmb = input->GetButton("mmbPressed");
    this->orbitCamera.rmb = input->GetButton("rmbPressed");
    this->orbitCamera.left = input->GetSlider("vwrLeft");
    this->orbitCamera.right = input->GetSlider("vwrRight");
    this->orbitCamera.up = input->GetSlider("vwrUp");
    this->orbitCamera.down = input->GetSlider("vwrDown");
}

//------------------------------------------------------------------------------
void
MayaCameraController::OnFrame()
{
    this->DiscardMsgs();
    this->ReadInput();
    // Update runs every frame, whether or not new input was read.
    this->orbitCamera.Update();
    k_assert2(this->entity.isvalid(), "entity");
    Graphics::Level* graphicsLevel = Graphics::Server::Instance()->GetLevel();
    Graphics::CameraEntity* camera = graphicsLevel ? graphicsLevel->GetCamera() : nullptr;
    k_assert2(camera != 0, "camera != 0");
    // Asserts a current camera, like FixedCamera.
    camera->SetTransform(this->orbitCamera.matrix);
}

} // namespace Control
