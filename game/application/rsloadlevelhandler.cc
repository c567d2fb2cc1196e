/*
 * Wraps level loading with sound handling. Entering sets the current level to 0, flushes input
 * events, clears all audio and marks the rules server as loading. Leaving resets the App's clock,
 * starts the music and engine loop of the start level's band from LevelBands, and clears the
 * loading mark.
 */
#include "game/application/rsloadlevelhandler.h"
#include "application/app.h"
#include "game/audio/jukebox.h"
#include "game/game/rsserver.h"
#include "game/server.h"
#include "input/kinputserver.h"

TOLL_IMPLEMENT_RTTI(Application::RsLoadLevelHandler, Application::LoadLevelHandler)

namespace
{

/// The world bands of the level table: the last index of each, its sounds.
const struct
{
    int lastIndex;
    Application::RsLoadLevelHandler::LevelSounds sounds;
} LevelBands[] = {
    { 1, { "PRRSLevel1", "plane_red-cycle" } },
    { 5, { "PRRSLevel2", "plane_red-cycle" } },
    { 11, { "PRRSLevel3", "plane_yellow-cycle" } },
    { 16, { "PRRSLevel4", "plane_silver-cycle" } },
};

/// The App's clock right after a load, so the level starts at once.
const double StartTime = 0.0001;

} // namespace

namespace Application
{

RsLoadLevelHandler::RsLoadLevelHandler()
{
}

RsLoadLevelHandler::~RsLoadLevelHandler()
{
}

RsLoadLevelHandler::LevelSounds
RsLoadLevelHandler::GetLevelSounds(int levelIndex)
{
    // A negative index, which FindLevelIndex returns for an unknown level, skips the table.
    // Otherwise the first band whose lastIndex is not below the index wins: for example, 3 gives
    // the band ending at 5, while 17 falls past every band, so both sounds are null.
    if (levelIndex >= 0) {
        for (const auto& band : LevelBands) {
            if (levelIndex <= band.lastIndex) {
                return band.sounds;
            }
        }
    }
    return LevelSounds{ nullptr, nullptr };
}

void
RsLoadLevelHandler::OnStateEnter(const kString& prevState)
{
    Game::Server::Instance()->SetCurrentLevel(0);
    kInputServer::Instance()->FlushEvents();
    Jukebox* jukebox = Jukebox::Instance();
    // Queued requests are applied before the reset, so none of them survives into the load.
    jukebox->Update();
    jukebox->StopAll();
    Game::RsServer::Instance()->SetLoading(true);
    FadeInOutHandler::OnStateEnter(prevState);
}

void
RsLoadLevelHandler::OnStateLeave(const kString& nextState)
{
    this->GetApplication()->SetTime(StartTime);
    Jukebox* jukebox = Jukebox::Instance();
    jukebox->StopAll();
    Game::RsServer* rules = Game::RsServer::Instance();
    const LevelSounds sounds = GetLevelSounds(rules->GetCurrentLevelIndex());
    // The engine loop is played only together with the music; a level outside the table gets
    // neither.
    if (sounds.music) {
        jukebox->Play(sounds.music);
        rules->PlayNamedSound(sounds.engineLoop);
    }
    // Update applies the queued music request before the loading mark is cleared.
    jukebox->Update();
    rules->SetLoading(false);
    FadeInOutHandler::OnStateLeave(nextState);
}

} // namespace Application
