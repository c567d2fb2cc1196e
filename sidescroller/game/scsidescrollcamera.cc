/*
 * Drives the camera of a side-scrolling level. Attaching reads the row's standard frame time and
 * seeds the last position, so that each UpdateSpeed call turns the distance moved since the
 * previous call into a speed per standard frame and hands it to the server. After each move,
 * OnMoveAfter shifts the camera along x by the depth offset, which is kept in tenths. Two static
 * helpers are shared with other entities: one sets up any entity's controller through the base
 * entity and starts side-scroller paths at once, and the other builds a side-scroller path that
 * does not loop.
 */
#include "game/scsidescrollcamera.h"
#include "db/entity.h"
#include "control/animmotioncontroller.h"
#include "game/level.h"
#include "game/scanimmotioncontroller.h"
#include "game/scserver.h"

TOLL_IMPLEMENT_RTTI(Game::ScSidescrollCamera, Game::CameraEntity)

namespace Game
{

//------------------------------------------------------------------------------
ScSidescrollCamera::ScSidescrollCamera() :
    depthOffset(0.0f),
    speed(0.0f),
    stdFrametime(1.0f),
    lastTime(0.0),
    fov(0.0f)
{
}

//------------------------------------------------------------------------------
ScSidescrollCamera::~ScSidescrollCamera()
{
}

//------------------------------------------------------------------------------
/**
    Every per-frame movement of the layer is divided by the standard frame
    time; 0 would turn all positions into NaN.
*/
void
ScSidescrollCamera::OnAttachToLevel(Level* l)
{
    CameraEntity::OnAttachToLevel(l);
    ScServer* server = ScServer::Instance();
    server->UpdateScreenExtent();
    // Seeding the last position with the attach position makes the first UpdateSpeed measure from
    // here, not from wherever the camera stood before the attach.
    this->lastPosition = this->GetTransform().GetTranslation();
    this->lastTime = server->GetTime();
    this->depthOffset = 0.0f;
    this->speed = 0.6f;
    k_assert(this->GetDbEntity());
    const float frameTime = this->GetDbEntity()->GetAttr("StdFrametime").GetFloat();
    // The negated comparison reports a NaN value as well as 0 and negatives; the value is stored
    // in every case.
    if (!(frameTime > 0.0f)) {
        kError("ScSidescrollCamera: \"StdFrametime\" of '%s' is %g, it must be above 0\n",
               this->GetDbLocation().Get(), frameTime);
    }
    this->stdFrametime = frameTime;
}

//------------------------------------------------------------------------------
void
ScSidescrollCamera::UpdateSpeed()
{
    ScServer* server = ScServer::Instance();
    // f is the frame time counted in standard frames: a frame of 0.02 against a standard of 0.01
    // gives f = 2, so moving 3 units gives a speed of 1.5.
    const double f = server->GetFrameTime() / this->stdFrametime;
    const vector3 position = this->GetTransform().GetTranslation();
    const vector3 d = position - this->lastPosition;
    // The position is taken over even when f is 0, so that frame's movement is dropped rather than
    // added to the next frame's.
    this->lastPosition = position;
    if (0.0 != f) {
        this->speed = float(d.Len() / f);
    }
    server->SetCameraSpeed(this->speed);
}

//------------------------------------------------------------------------------
void
ScSidescrollCamera::OnMoveAfter()
{
    CameraEntity::OnMoveAfter();
    matrix44 m = this->GetTransform();
    vector3 translation = m.GetTranslation();
    translation.x += this->depthOffset;
    m.SetTranslation(translation);
    this->SetTransform(m);
}

//------------------------------------------------------------------------------
void
ScSidescrollCamera::SetDepthOffset(float offset)
{
    // Truncates toward zero to tenths: 0.37 gives int(3.7) = 3, so 0.3; -0.37 gives -0.3.
    this->depthOffset = float(int(offset * 10.0f)) * 0.1f;
}

//------------------------------------------------------------------------------
/**
    The camera's own z axis, which points against its view, turned about -y
    by 90 taken in radians (about 116.6 degrees). Bullets fly against their
    direction, so the shots leave along the scroll at the sine of that angle.
*/
void
ScSidescrollCamera::GetScrollDirection(vector3& outDirection) const
{
    const vector4 z = this->GetTransform().GetRow(2);
    outDirection = vector3(z.x, z.y, z.z);
    outDirection.Rotate(vector3(0.0f, -1.0f, 0.0f), 90.0f);
}

//------------------------------------------------------------------------------
void
ScSidescrollCamera::StopScrolling()
{
    Control::Motion* motion = this->GetMotionController();
    if (motion && motion->IsA(Control::AnimMotionController::RTTI)) {
        static_cast<Control::AnimMotionController*>(motion)->Stop();
    }
}

//------------------------------------------------------------------------------
void
ScSidescrollCamera::SetupMotionController()
{
    SetupPathController(this);
}

//------------------------------------------------------------------------------
void
ScSidescrollCamera::SetupPathController(Entity* entity)
{
    // The qualified call always runs Entity's version and skips any override, such as the camera
    // entity's, whatever the entity's type.
    entity->Entity::SetupMotionController();
    Control::Motion* motion = entity->GetMotionController();
    // Only ScAnimMotionController paths are started; other motion types stay as the base setup
    // left them.
    if (motion && motion->IsA(Control::ScAnimMotionController::RTTI)) {
        static_cast<Control::ScAnimMotionController*>(motion)->Play();
    }
}

//------------------------------------------------------------------------------
Control::ScAnimMotionController*
ScSidescrollCamera::NewPathController(const kString& anim)
{
    Control::ScAnimMotionController* controller = kNew(Control::ScAnimMotionController);
    controller->SetAnimName(anim);
    controller->SetLoop(false);
    return controller;
}

} // namespace Game
