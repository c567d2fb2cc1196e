/*
 * Plays a sound whose volume falls with the distance to the camera-focus entity. OnFrame first
 * lets AudioController move the audio entity, then computes the volume with Volume. It starts or
 * stops the sound only on the change between silent and audible, and keeps the result in playing
 * for the next frame.
 */
#include "control/distaudiocontroller.h"
#include "audio/entity.h"
#include "game/entity.h"
#include "game/server.h"

#include <algorithm>

TOLL_IMPLEMENT_RTTI(Control::DistAudioController, Control::AudioController)

namespace Control
{

//------------------------------------------------------------------------------
DistAudioController::DistAudioController() :
    playing(false),
    fadeIn(true),
    innerRadius(1.0f),
    outerRadius(10.0f)
{
}

//------------------------------------------------------------------------------
DistAudioController::~DistAudioController()
{
}

//------------------------------------------------------------------------------
/**
    Equal radii leave no fade range to divide by: the volume is 1 up to the
    radius and 0 beyond it.
*/
float
DistAudioController::Volume(float d, float inner, float outer, bool fade, bool isPlaying)
{
    float v;
    if (outer > inner) {
        // Example: inner 1, outer 10, d 5.5 gives (5.5 - 1) / 9 = 0.5 and volume 0.5; a distance
        // below inner clamps to 1, one beyond outer to 0.
        v = 1.0f - std::min(1.0f, std::max(0.0f, (d - inner) / (outer - inner)));
    } else {
        v = (d <= inner) ? 1.0f : 0.0f;
    }
    // Without fade-in, a stopped sound outside the inner radius stays silent; once it plays, it
    // fades normally.
    if (!fade && !isPlaying && d > inner) {
        v = 0.0f;
    }
    return v;
}

//------------------------------------------------------------------------------
void
DistAudioController::OnFrame()
{
    k_assert(this->innerRadius <= this->outerRadius);
    Game::Entity* myEntity = this->GetEntity();
    k_assert(myEntity);
    Audio::Entity* audioEntity = myEntity->GetAudioEntity();
    k_assert(audioEntity);
    AudioController::OnFrame();

    Game::Entity* listener = Game::Server::Instance()->GetCameraFocusEntity();
    // With no camera-focus entity, the volume and play state stay as they were.
    if (!listener) {
        return;
    }
    const vector3 d3 = listener->GetTransform().GetTranslation() - myEntity->GetTransform().GetTranslation();
    const float v = Volume(d3.Len(), this->innerRadius, this->outerRadius, this->fadeIn, this->playing);
    if (!this->playing && v > 0.0f) {
        audioEntity->Start();
    } else if (this->playing && v <= 0.0f) {
        audioEntity->Stop();
    }
    this->playing = v > 0.0f;
    audioEntity->SetVolume(v);
}

} // namespace Control
