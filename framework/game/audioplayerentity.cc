/*
 * Sets up a sound-only entity: an audio entity and a distance audio controller, configured from
 * the database row and attached by a static helper that takes any entity holding such a
 * controller. The sound is stopped on removal, before the base cleanup detaches and releases the
 * audio entity.
 */
#include "game/audioplayerentity.h"
#include "audio/entity.h"
#include "control/distaudiocontroller.h"
#include "db/entity.h"

TOLL_IMPLEMENT_RTTI(Game::AudioPlayerEntity, Game::Entity)

namespace Game
{

//------------------------------------------------------------------------------
void
AudioPlayerEntity::OnRemoveFromLevel()
{
    Audio::Entity* audio = this->GetAudioEntity();
    // GetAudioEntity returns null when no audio entity is held, and then there is nothing to stop.
    if (audio) {
        audio->Stop();
    }
    Entity::OnRemoveFromLevel();
}

//------------------------------------------------------------------------------
void
AudioPlayerEntity::CreateAudioEntity()
{
    this->SetAudioEntity(kNew(Audio::Entity));
}

//------------------------------------------------------------------------------
void
AudioPlayerEntity::CreateAudioController()
{
    this->SetAudioController(kNew(Control::DistAudioController));
}

//------------------------------------------------------------------------------
void
AudioPlayerEntity::SetupAudioController()
{
    // Replaces the base set-up, which would also attach the controller; the helper does the
    // attaching itself, so it happens once.
    SetupDistAudioController(this);
}

//------------------------------------------------------------------------------
void
AudioPlayerEntity::SetupDistAudioController(Entity* entity)
{
    Db::Entity* dbEntity = entity->GetDbEntity();
    k_assert2(dbEntity, "this->dbEntity");
    Control::Controller* controller = entity->GetAudioController();
    k_assert2(controller && controller->IsA(Control::DistAudioController::RTTI),
              "this->audioController && this->audioController->IsA(Control::DistAudioController::RTTI)");
    Control::DistAudioController* dist = static_cast<Control::DistAudioController*>(controller);
    dist->SetInnerRadius(dbEntity->GetAttr("AudioInnerRadius").GetFloat());
    dist->SetOuterRadius(dbEntity->GetAttr("AudioOuterRadius").GetFloat());
    dist->SetFadeIn(dbEntity->GetAttr("AudioFadein").GetBool());
    // Attached only after its radii and fade-in are set.
    entity->AttachController(dist);
}

} // namespace Game
