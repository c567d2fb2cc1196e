#include "game/scsidescrollcamera.h"
#include "db/entity.h"
#include "game/scserver.h"

TOLL_IMPLEMENT_RTTI(Game::ScSidescrollCamera, Game::Entity)

namespace Game
{

//------------------------------------------------------------------------------
ScSidescrollCamera::ScSidescrollCamera() :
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
    Entity::OnAttachToLevel(l);
    ScServer* server = ScServer::Instance();
    server->UpdateScreenExtent();
    this->lastPosition = this->GetTransform().GetTranslation();
    this->lastTime = server->GetTime();
    this->speed = 0.6f;
    k_assert(this->GetDbEntity());
    const float frameTime = this->GetDbEntity()->GetAttr("StdFrametime").GetFloat();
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
    const double f = server->GetFrameTime() / this->stdFrametime;
    const vector3 position = this->GetTransform().GetTranslation();
    const vector3 d = position - this->lastPosition;
    this->lastPosition = position;
    if (0.0 != f) {
        this->speed = float(d.Len() / f);
    }
    server->SetCameraSpeed(this->speed);
}

} // namespace Game
