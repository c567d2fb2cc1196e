/*
 * Implements the screen rules by forwarding each call to whichever singleton owns that data. The
 * Game::RsServer rules server holds sounds, levels, statistics, scores and highscores. The jukebox
 * it owns plays music, the RsApp application holds the requested state, the time and the start
 * level, and the input server holds button states. No state is kept here: each call looks up its
 * singleton afresh, so the forwarding follows whatever instance is current at the time of the
 * call.
 */
#include "game/ui/rsgamerules.h"
#include "game/application/rsapp.h"
#include "game/audio/jukebox.h"
#include "game/game/rsserver.h"
#include "input/server.h"

namespace
{

// Looked up on every call rather than cached, so a rules server created or replaced later is still
// reached.
Game::RsServer* Rules()
{
    return Game::RsServer::Instance();
}

} // namespace

namespace UI
{

void RsGameRules::PlayNamedSound(const kString& name)
{
    Rules()->PlayNamedSound(name);
}

void RsGameRules::StopNamedSound(const kString& name)
{
    Rules()->StopNamedSound(name);
}

void RsGameRules::PlayMusic(const char* name)
{
    // The server may have no jukebox; then a music request does nothing.
    if (Jukebox* jukebox = Rules()->GetJukebox()) {
        jukebox->Play(name);
    }
}

void RsGameRules::UpdateMusic()
{
    // Screens call this every frame (the highscore screen does so in OnFrame); without a jukebox
    // it is a no-op.
    if (Jukebox* jukebox = Rules()->GetJukebox()) {
        jukebox->Update();
    }
}

void RsGameRules::SetReturnState(const kString& state)
{
    Rules()->SetReturnState(state);
}

void RsGameRules::SetDifficulty(int difficulty)
{
    Rules()->SetDifficulty(difficulty);
}

void RsGameRules::SetPaused(bool paused)
{
    Rules()->SetPaused(paused);
}

bool RsGameRules::IsChained() const
{
    return Rules()->IsChained();
}

bool RsGameRules::IsGameCompleted() const
{
    return Rules()->IsGameCompleted();
}

int RsGameRules::GetCurrentLevelIndex() const
{
    return Rules()->GetCurrentLevelIndex();
}

void RsGameRules::SetCurrentLevelIndex(int index)
{
    Rules()->SetCurrentLevelIndex(index);
}

void RsGameRules::LoadCurrentLevel()
{
    Rules()->LoadCurrentLevel();
}

void RsGameRules::ResetForNewGame()
{
    Rules()->ResetForNewGame();
}

void RsGameRules::ResetKillStats()
{
    Rules()->ResetKillStats();
}

void RsGameRules::ResetStatistics()
{
    Rules()->ResetStatistics();
}

int RsGameRules::GetStatKills() const
{
    return Rules()->GetStatKills();
}

int RsGameRules::GetStatEnemies() const
{
    return Rules()->GetStatEnemies();
}

int RsGameRules::GetStatLives() const
{
    return Rules()->GetStatLives();
}

int RsGameRules::GetStatCloudlords() const
{
    return Rules()->GetStatCloudlords();
}

double RsGameRules::GetStatTime() const
{
    return Rules()->GetStatTime();
}

int RsGameRules::GetScore() const
{
    return Rules()->GetScore();
}

void RsGameRules::SetScore(int score)
{
    Rules()->SetScore(score);
}

bool RsGameRules::IsHighscoreLoaded() const
{
    return Rules()->IsHighscoreLoaded();
}

void RsGameRules::LoadHighscore()
{
    Rules()->LoadHighscore();
}

Game::RsHighscore* RsGameRules::GetHighscore()
{
    return Rules()->GetHighscore();
}

bool RsGameRules::HasNewEntry() const
{
    return Rules()->HasNewEntry();
}

void RsGameRules::SetNewEntry(bool b)
{
    Rules()->SetNewEntry(b);
}

int RsGameRules::GetNewEntryPosition() const
{
    return Rules()->GetNewEntryPosition();
}

void RsGameRules::SetHighscoreName(const kString& name, int position)
{
    Rules()->SetHighscoreName(name, position);
}

bool RsGameRules::SaveHighscore()
{
    return Rules()->SaveHighscore();
}

// State changes go to the application rather than to the rules server, which switches states
// there.
void RsGameRules::SetRequestedState(const kString& state)
{
    RsApp::Instance()->SetRequestedState(state);
}

void RsGameRules::StartNewGame()
{
    RsApp::Instance()->StartNewGame();
}

void RsGameRules::SetAppTime(double t)
{
    RsApp::Instance()->SetTime(t);
}

void RsGameRules::SetMenuGameStarted(bool started)
{
    RsApp::Instance()->SetMenuGameStarted(started);
}

// The current level here is the application's start level, the path that screens compare with
// level file names such as LastLevel.
kString RsGameRules::GetCurrentLevel() const
{
    return RsApp::Instance()->GetStartLevel();
}

// This is true while the input server reports the named button as pressed. The highscore screen
// polls "enter" this way each frame.
bool RsGameRules::IsInputActive(const char* name) const
{
    return Input::Server::Instance()->GetButton(name);
}

} // namespace UI
