/*
 * Moves its entity along a transform animation. OnActivate gets and loads the animation and keeps
 * a reference, which OnDeactivate or the destructor releases. After each physics step, OnMoveAfter
 * samples the translation and rotation curves at the entity's own time and sets the entity's
 * transform from them, optionally composed with the transform captured at activation. Play, Stop
 * and Rewind act only on the entity's pause flag and clock, and OnFrame triggers them from input
 * buttons.
 */
#include "control/animmotioncontroller.h"
#include "game/entity.h"
#include "game/server.h"
#include "input/server.h"
#include "anim2/kanimation.h"
#include "anim2/kanimationserver.h"
#include "mathlib/quaternion.h"

TOLL_IMPLEMENT_RTTI(Control::AnimMotionController, Control::Motion)

namespace Control
{

//------------------------------------------------------------------------------
AnimMotionController::AnimMotionController() :
    activationFrame(0),
    relative(false),
    loop(true)
{
}

//------------------------------------------------------------------------------
AnimMotionController::~AnimMotionController()
{
    if (this->anim.IsValid()) {
        this->anim->Release();
        this->anim.Invalidate();
    }
}

//------------------------------------------------------------------------------
/**
    Translation and rotation are the first two curves of the first group;
    an animation that lacks them cannot place anything, so it counts as one
    that did not load.
*/
void
AnimMotionController::OnActivate(Game::Entity* gameEntity)
{
    Motion::OnActivate(gameEntity);
    // The server may return an animation that is already loaded; only one that is not loaded gets
    // the filename and a Load call.
    kAnimation* animation = kAnimationServer::Instance()->NewMemoryAnimation(this->animName.Get());
    k_assert(animation);
    if (!animation->IsLoaded()) {
        animation->SetFilename(this->animName);
        animation->Load();
    }
    // Sampling reads curves 0 and 1 of group 0, so an animation without them is treated like one
    // that failed to load.
    if (!animation->IsLoaded() || animation->GetNumGroups() < 1 ||
        animation->GetGroupAt(0).GetNumCurves() < 2) {
        // The reference is dropped before returning, so anim stays invalid and OnMoveAfter places
        // nothing.
        animation->Release();
        kError("AnimMotionController: could not load anim '%s'", this->animName.Get());
        return;
    }
    this->anim = animation;
    // OnFrame compares against this frame and skips the per-entity buttons during the frame of
    // activation.
    this->activationFrame = Game::Server::Instance()->GetFrameCounter();
    if (this->relative) {
        // Captured only in relative mode; OnMoveAfter multiplies the sampled transform by it.
        this->startTransform = gameEntity->GetTransform();
    }
    animation->GetGroupAt(0).SetLoopType(this->loop ? kAnimation::Group::Repeat
                                                    : kAnimation::Group::Clamp);
    // Resets the entity's time, so sampling starts again from the animation's beginning.
    this->Rewind();
}

//------------------------------------------------------------------------------
void
AnimMotionController::OnDeactivate()
{
    if (this->anim.IsValid()) {
        this->anim->Release();
        this->anim.Invalidate();
    }
    Motion::OnDeactivate();
}

//------------------------------------------------------------------------------
void
AnimMotionController::OnFrame()
{
    k_assert(this->entity != 0);
    Input::Server* input = Input::Server::Instance();
    if (this->entity->HasInputFocus() &&
        Game::Server::Instance()->GetFrameCounter() != this->activationFrame) {
        if (input->GetButton("animPlay")) {
            this->Play();
        } else if (input->GetButton("animStop")) {
            this->Stop();
        } else if (input->GetButton("animRewind")) {
            this->Rewind();
        }
    }
    // This check does not depend on the input focus, so every entity with this controller rewinds
    // on that button.
    if (input->GetButton("animRestartAll")) {
        this->Rewind();
    }
    this->DiscardMsgs();
}

//------------------------------------------------------------------------------
void
AnimMotionController::OnMoveAfter()
{
    k_assert(this->entity != 0);
    if (!this->IsPlaying() || !this->anim.IsValid()) {
        return;
    }
    vector4 keys[2];
    // Key 0 holds the translation and key 1 the rotation quaternion as x, y, z, w; no scale curve
    // is sampled.
    this->anim->SampleCurves(float(this->entity->GetEntityTime()), 0, 0, 2, keys);
    matrix44 m;
    m.FromQuaternion(quaternion(keys[1].x, keys[1].y, keys[1].z, keys[1].w));
    m.SetTranslation(vector3(keys[0].x, keys[0].y, keys[0].z));
    if (this->relative) {
        // Composing with the start transform offsets the animation from where the entity stood at
        // activation.
        m = m * this->startTransform;
    }
    this->entity->SetTransform(m);
}

//------------------------------------------------------------------------------
bool
AnimMotionController::IsPlaying() const
{
    k_assert(this->entity != 0);
    // Playing means the entity is not paused; the controller keeps no flag of its own.
    return !this->entity->IsPaused();
}

void
AnimMotionController::Play()
{
    k_assert(this->entity != 0);
    this->entity->SetPaused(false);
}

void
AnimMotionController::Stop()
{
    k_assert(this->entity != 0);
    this->entity->SetPaused(true);
}

void
AnimMotionController::Rewind()
{
    k_assert(this->entity != 0);
    this->entity->ResetEntityTime();
}

} // namespace Control
