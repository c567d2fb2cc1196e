/*
 * Drives an entity along a loaded animation path, sampling it after each move at the entity time
 * plus a per-controller offset. OnActivate takes its own reference to the animation and records
 * the start transform. OnMoveAfter samples the path and writes the entity's transform.
 * OnDeactivate, or else the destructor, releases the reference.
 */
#include "game/scanimmotioncontroller.h"
#include "game/entity.h"
#include "anim2/kanimation.h"
#include "anim2/kanimationserver.h"
#include "mathlib/quaternion.h"

TOLL_IMPLEMENT_RTTI(Control::ScAnimMotionController, Control::AnimMotionController)

namespace Control
{

//------------------------------------------------------------------------------
ScAnimMotionController::ScAnimMotionController() :
    timeOffset(0.0)
{
}

//------------------------------------------------------------------------------
ScAnimMotionController::~ScAnimMotionController()
{
    // Handles destruction without OnDeactivate; invalidating after Release keeps the reference
    // from being released twice.
    if (this->anim.IsValid()) {
        this->anim->Release();
        this->anim.Invalidate();
    }
}

//------------------------------------------------------------------------------
/**
    The base loads the animation (fatal when it does not); the server hands
    out the same shared object again.
*/
void
ScAnimMotionController::OnActivate(Game::Entity* gameEntity)
{
    AnimMotionController::OnActivate(gameEntity);
    this->anim = kAnimationServer::Instance()->NewMemoryAnimation(this->GetAnimName().Get());
    k_assert(this->anim->IsLoaded());
    // Captured at activation; relative paths are combined with it in OnMoveAfter.
    this->startTransform = gameEntity->GetTransform();
}

//------------------------------------------------------------------------------
void
ScAnimMotionController::OnDeactivate()
{
    if (this->anim.IsValid()) {
        this->anim->Release();
        this->anim.Invalidate();
    }
    AnimMotionController::OnDeactivate();
}

//------------------------------------------------------------------------------
void
ScAnimMotionController::OnMoveAfter()
{
    k_assert(this->entity != 0);
    if (!this->IsPlaying() || !this->anim.IsValid()) {
        return;
    }
    const double t = this->entity->GetEntityTime() + this->timeOffset;
    vector4 keys[2];
    // keys[0] holds the translation and keys[1] the rotation quaternion. With an offset of 0.5 at
    // entity time 2, the path is read at 2.5.
    this->anim->SampleCurves(float(t), 0, 0, 2, keys);
    matrix44 m;
    m.FromQuaternion(quaternion(keys[1].x, keys[1].y, keys[1].z, keys[1].w));
    m.SetTranslation(vector3(keys[0].x, keys[0].y, keys[0].z));
    if (this->GetRelative()) {
        m = m * this->startTransform;
    }
    this->entity->SetTransform(m);
}

} // namespace Control
