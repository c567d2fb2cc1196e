#ifndef TOLL_GAME_AUDIOPLAYERENTITY_H
#define TOLL_GAME_AUDIOPLAYERENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::AudioPlayerEntity
    A sound source of a level, the game server's entity type "Audio": an
    audio entity playing the row's "Audio" wave, faded by the distance to
    the camera-focus entity between "AudioInnerRadius" and
    "AudioOuterRadius" ("AudioFadein" lets it start anywhere in between).
    It has no graphics. Its sound stops when it leaves the level.
*/
#include "game/entity.h"

namespace Game
{

class AudioPlayerEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    void OnRemoveFromLevel() override;
    void CreateAudioEntity() override;
    void CreateAudioController() override;
    void SetupAudioController() override;

    /// Gives the entity's distance audio controller (asserted) its radii and
    /// fade-in from the database entity's attributes, then attaches it.
    static void SetupDistAudioController(Entity* entity);
};

} // namespace Game

#endif
