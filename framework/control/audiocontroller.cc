/*
 * Each frame, copies the game entity's transform and velocity to its audio entity, so a sound
 * source stays with the entity. Entities without an audio entity are skipped. All queued messages
 * are then discarded.
 */
#include "control/audiocontroller.h"
#include "audio/entity.h"
#include "game/entity.h"

TOLL_IMPLEMENT_RTTI(Control::AudioController, Control::Controller)

namespace Control
{

//------------------------------------------------------------------------------
AudioController::AudioController()
{
}

//------------------------------------------------------------------------------
AudioController::~AudioController()
{
}

//------------------------------------------------------------------------------
void
AudioController::OnFrame()
{
    k_assert(this->entity != 0);
    Audio::Entity* audioEntity = this->entity->GetAudioEntity();
    if (audioEntity) {
        audioEntity->SetTransform(this->entity->GetTransform());
        audioEntity->SetVelocity(this->entity->GetVelocity());
    }
    this->DiscardMsgs();
}

} // namespace Control
