/*
 * Each frame, places the graphics level's current camera at the entity's transform and sets the
 * angle of view, converted from degrees to radians. The projection is rebuilt after that change.
 */
#include "control/fixedcamera.h"
#include "game/entity.h"
#include "graphics/cameraentity.h"
#include "graphics/level.h"
#include "graphics/server.h"
#include "mathlib/kmath.h"

TOLL_IMPLEMENT_RTTI(Control::FixedCamera, Control::Camera)

namespace Control
{

//------------------------------------------------------------------------------
FixedCamera::FixedCamera() :
    angleOfView(60.0f)
{
}

//------------------------------------------------------------------------------
FixedCamera::~FixedCamera()
{
}

//------------------------------------------------------------------------------
void
FixedCamera::OnFrame()
{
    this->DiscardMsgs();
    k_assert2(this->entity.isvalid(), "entity");
    Graphics::Level* graphicsLevel = Graphics::Server::Instance()->GetLevel();
    Graphics::CameraEntity* camera = graphicsLevel ? graphicsLevel->GetCamera() : nullptr;
    k_assert2(camera != 0, "camera != 0");
    camera->SetTransform(this->entity->GetTransform());
    camera->GetCamera().SetAngleOfView(kDegToRad(this->angleOfView));
    camera->UpdateProjection();
    // This has to follow UpdateProjection so that the local box matches the new angle of view.
    camera->SetLocalBox(camera->GetViewBox());
}

} // namespace Control
