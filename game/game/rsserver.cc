#include "game/game/rsserver.h"
#include "db/locator.h"
#include "game/application/rsapp.h"
#include "game/audio/jukebox.h"
#include "game/loader/rsgamedataloader.h"
#include "game/loader/rsgamedatasaver.h"
#include "game/loader/rsgameschema.h"
#include "game/scplayerentity.h"
#include "game/scsidescrollcamera.h"

#include <cstring>

TOLL_IMPLEMENT_RTTI(Game::RsServer, Game::ScServer)

namespace Game
{

RsServer* RsServer::Singleton = 0;
const char* RsServer::HighscoreFileName = "appdata:highscore.xml";

//------------------------------------------------------------------------------
RsServer::RsServer() :
    musicMuted(false),
    textShown(false),
    imageShown(false),
    textTime(0.0),
    imageTime(0.0),
    lives(3),
    difficulty(DifficultyNotSet),
    newEntryPosition(0),
    highscoreLoaded(false),
    newEntry(false),
    chained(false),
    currentLevelIndex(0),
    currentStation(0),
    lastRefuelTime(0.0),
    returnState("MainMenu"),
    remainingTime(0.0),
    timeItemActive(false),
    timeDrain(false),
    timeDrainAmount(0.0),
    timeItemEnd(0.0),
    timeBonus(0.0),
    maxLives(5),
    extraLivesGiven(0),
    bossCount(0),
    gameCompleted(false),
    endDelay(false),
    endDelayStart(0.0),
    playerClass(0),
    paused(false),
    scrollStop(10000.0f),
    enemyCount(0),
    killCount(0),
    cloudlordCount(0),
    loading(false),
    fuelRate(0.0f),
    levelCompleteShown(false),
    outOfTimeShown(false)
{
    k_assert2(0 == Singleton, "0 == Singleton");
    Singleton = this;
    for (bool& hint : this->itemHints) {
        hint = true;
    }
    for (int& kills : this->killStats) {
        kills = 0;
    }
    this->BuildLevelTable();
}

RsServer::~RsServer()
{
    k_assert2(0 != Singleton, "Singleton");
    Singleton = 0;
    this->levelExit = 0;
    this->jukebox = 0;
    this->stations.Clear();
    this->levels.Delete();
    this->highscore = 0;
    this->onScreenGui.Invalidate();
    this->player = 0;
}

//------------------------------------------------------------------------------
bool
RsServer::Open()
{
    return ScServer::Open();
}

Entity*
RsServer::CreateEntity(const kString& category)
{
    k_assert2(category != "0", "type != 0");
    return ScServer::CreateEntity(category);
}

void
RsServer::AddScore(int n)
{
    if (n < 0) {
        return;
    }
    ScServer::AddScore(n);
}

void
RsServer::Trigger()
{
    if (this->paused) {
        return;
    }
    ScServer::Trigger();
}

void RsServer::OnWeaponFired(kString) {}
void RsServer::OnWeaponEvent(kString) {}
void RsServer::OnHit(kString) {}
void RsServer::PlayNamedSound(kString) {}
void RsServer::StopNamedSound(kString) {}

void
RsServer::OnScreenText(kString)
{
    this->textTime = Application::App::Instance()->GetTime();
    this->textShown = true;
}

void
RsServer::OnScreenImage(kString name)
{
    this->imageTime = Application::App::Instance()->GetTime();
    this->imageShown = true;
    this->currentImage = name;
}

//------------------------------------------------------------------------------
int RsServer::GetLives() const { return this->lives; }

bool
RsServer::LoseLife()
{
    if (this->lives > 0) {
        this->lives--;
    }
    return this->lives > 0;
}

int RsServer::GetScore() const { return this->GetPoints(); }

void
RsServer::SetScore(int score)
{
    ScServer::AddScore(score - this->GetPoints());
}

void RsServer::CheckExtraLife(int) {}
int RsServer::GetMaxLives() const { return this->maxLives; }

void
RsServer::SetDifficulty(int d)
{
    k_assert2(d >= 0 && d < RsHighscore::NumDifficulty, "diff >= 0 && diff < RsHighscore::NumDifficulty");
    this->difficulty = d;
    this->SetDifficultyLevel(d + 1);
}

int RsServer::GetDifficulty() const { return this->difficulty; }
double RsServer::GetRemainingTime() const { return this->remainingTime; }
void RsServer::AddTime(float) {}
void RsServer::SetTimeBonus(double bonus) { this->timeBonus = bonus; }
double RsServer::GetTimeBonus() const { return this->timeBonus; }

void RsServer::AddStation(const vector3& point) { this->stations.Append(point); }
void RsServer::NextStation() {}
int RsServer::GetNumStations() const { return this->stations.Size(); }
const vector3& RsServer::GetCurrentStation() const { return this->stations[this->currentStation]; }
void RsServer::OnRefuelStart() {}
void RsServer::OnRefuelStop() {}

void RsServer::AddBoss() { this->bossCount++; }
void RsServer::OnBossKilled() { this->bossCount--; }
int RsServer::GetBossCount() const { return this->bossCount; }
void RsServer::AddEnemy() { this->enemyCount++; }
void RsServer::RegisterKill(int kind, int points) { this->killStats[kind] += 2 * points; this->killCount++; }
void RsServer::ResetKillStats() {}
int RsServer::GetKillStat(int kind) const { return this->killStats[kind]; }
void RsServer::SnapshotStatistics() {}
void RsServer::ResetStatistics() { this->statistics = Statistics(); }
int RsServer::GetStatKills() const { return this->statistics.kills; }
int RsServer::GetStatEnemies() const { return this->statistics.enemies; }
int RsServer::GetStatLives() const { return this->statistics.lives; }
int RsServer::GetStatCloudlords() const { return this->statistics.cloudlords; }
double RsServer::GetStatTime() const { return this->statistics.time; }

void RsServer::ResetItemHints() {}
void RsServer::ShowItemHint(int) {}

int RsServer::GetPlayerHitpoints() const { return 0; }
float RsServer::GetPlayerFuel() const { return 0.0f; }
void RsServer::SetPlayerClass(int c) { this->playerClass = c; }
int RsServer::GetPlayerClass() const { return this->playerClass; }
void RsServer::SavePlayerState() {}
void RsServer::RestorePlayerState() {}
bool RsServer::IsChained() const { return this->chained; }

void RsServer::SetOnScreenGui(UI::RsOnScreenGui*) {}
bool RsServer::IsTextShown() const { return this->textShown; }
bool RsServer::IsImageShown() const { return this->imageShown; }
const kString& RsServer::GetCurrentImage() const { return this->currentImage; }

void RsServer::SetPaused(bool b) { this->paused = b; }
bool RsServer::IsPaused() const { return this->paused; }
void RsServer::SetLoading(bool b) { this->loading = b; }
bool RsServer::IsLoading() const { return this->loading; }
bool RsServer::IsGameCompleted() const { return this->gameCompleted; }
void RsServer::SetReturnState(const kString& state) { this->returnState = state; }
const kString& RsServer::GetReturnState() const { return this->returnState; }
bool RsServer::IsMusicMuted() const { return this->musicMuted; }
bool RsServer::IsEndDelay() const { return this->endDelay; }

//------------------------------------------------------------------------------
void
RsServer::BuildLevelTable()
{
    this->levels.SetSize(NumLevels);
    for (int i = 0; i < NumLevels; i++) {
        LevelInfo& info = this->levels[i];
        info.name = RsLevelTable[i].name;
        info.chained = RsLevelTable[i].chained;
        info.completed = false;
        info.timeLimit = RsLevelTable[i].timeLimit;
    }
}

int
RsServer::GetCurrentLevelIndex() const
{
    const kString& start = Application::App::Instance()->GetStartLevel();
    for (int i = 0; i < NumLevels; i++) {
        if (!this->levels[i].name.IsEmpty() && this->levels[i].name == start) {
            return i;
        }
    }
    return -1;
}

void RsServer::SetCurrentLevelIndex(int index) { this->currentLevelIndex = index; }
int RsServer::GetLevelIndex() const { return this->currentLevelIndex; }

int
RsServer::FindLevelIndex(const kString& name)
{
    for (int i = 0; i < NumLevels; i++) {
        if (!this->levels[i].name.IsEmpty() && this->levels[i].name == name) {
            return i;
        }
    }
    return -1;
}

const RsServer::LevelInfo&
RsServer::GetLevelInfo(int index) const
{
    return this->levels[index];
}

void
RsServer::LoadLevel(const kString& name)
{
    k_assert2(!name.IsEmpty(), "level.IsValid()");
    this->currentLevelIndex = this->FindLevelIndex(name);
    if (0 == strstr(name.Get(), "levels:scrollevel")) {
        kError("Could not load level '%s'! Doesn't begin with scrollevel.", name.Get());
    }
    RsApp* app = RsApp::Instance();
    const int cmdLine = app->GetCmdLineDifficulty();
    if (app->IsStartLevelSet() && !app->IsMenuGameStarted() && cmdLine >= 0 && cmdLine <= 2) {
        this->SetDifficulty(cmdLine);
    }
    app->SetStartLevel(name);
    app->SetRequestedState("LoadLevel");
}

void RsServer::LoadCurrentLevel() {}
void RsServer::FinishLevel() {}
void RsServer::EndGame() {}

void
RsServer::ResetForNewGame()
{
    RsApp* app = RsApp::Instance();
    app->SetTimeFactor(1.0f);
    this->SetCurrentLevel(0);
    this->difficulty = DifficultyNotSet;
    this->currentLevelIndex = 0;
    this->returnState = "MainMenu";
}

//------------------------------------------------------------------------------
RsHighscore*
RsServer::GetHighscore()
{
    if (!this->highscore.isvalid()) {
        this->highscore = kNew(RsHighscore);
    }
    return this->highscore.get();
}

void RsServer::LoadHighscore() { this->highscoreLoaded = true; }
bool RsServer::SaveHighscore() { return false; }
void RsServer::SetDefaultHighscore() {}
int RsServer::AddHighscoreEntry(const kString&, int) { return 0; }
void RsServer::SetHighscoreName(const kString&, int) {}
bool RsServer::IsHighscoreLoaded() const { return this->highscoreLoaded; }
int RsServer::GetNewEntryPosition() const { return this->newEntryPosition; }
bool RsServer::HasNewEntry() const { return this->newEntry; }
void RsServer::SetNewEntry(bool b) { this->newEntry = b; }
void RsServer::SetPlayerName(const kString& name) { this->playerName = name; }
const kString& RsServer::GetPlayerName() const { return this->playerName; }

Jukebox* RsServer::GetJukebox() const { return this->jukebox.isvalid() ? this->jukebox.get() : nullptr; }

} // namespace Game
