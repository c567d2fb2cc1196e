/*
 * Keeps the rules state the application needs: the difficulty, the next level index, the menus'
 * return state and a paused flag. It looks levels up by name in Game::RsLevelTable. LoadLevel
 * writes the start level to RsApp and asks for the "LoadLevel" state. ResetForNewGame resets every
 * field except paused to its constructor value.
 */
#include "game/application/rsrulesstandin.h"
#include "game/application/rsapp.h"
#include "game/loader/rsgameschema.h"
#include "game/server.h"

#include <cstring>

//------------------------------------------------------------------------------
RsRulesStandIn::RsRulesStandIn() :
    nextLevelIndex(0),
    difficulty(DifficultyNotSet),
    returnState("MainMenu"),
    paused(false)
{
}

//------------------------------------------------------------------------------
int
RsRulesStandIn::FindLevelIndex(const kString& name)
{
    // The search compares names exactly over the first RsNumLevels entries, and the first match
    // wins.
    for (int i = 0; i < Game::RsNumLevels; i++) {
        if (name == Game::RsLevelTable[i].name) {
            return i;
        }
    }
    return -1;
}

int
RsRulesStandIn::GetCurrentLevelIndex() const
{
    return FindLevelIndex(RsApp::Instance()->GetStartLevel());
}

//------------------------------------------------------------------------------
void
RsRulesStandIn::LoadLevel(const kString& name)
{
    k_assert(!name.IsEmpty());
    this->nextLevelIndex = FindLevelIndex(name);
    // strstr looks for the prefix anywhere in the name; a name without it is reported through
    // kError before the load is requested.
    if (0 == strstr(name.Get(), "levels:scrollevel")) {
        kError("Could not load level '%s'! Doesn't begin with scrollevel.", name.Get());
    }
    RsApp* app = RsApp::Instance();
    const int cmdLine = app->GetCmdLineDifficulty();
    // A command-line difficulty outside 0..2, for example -1, leaves the difficulty unchanged.
    if (app->IsStartLevelSet() && !app->IsMenuGameStarted() && cmdLine >= 0 && cmdLine <= 2) {
        this->SetDifficulty(cmdLine);
    }
    app->SetStartLevel(name);
    app->SetRequestedState("LoadLevel");
}

//------------------------------------------------------------------------------
void
RsRulesStandIn::ResetForNewGame()
{
    RsApp* app = RsApp::Instance();
    app->SetTimeFactor(1.0f);
    // The current level is reset only when the App has a game server.
    if (app->GetGameServer()) {
        app->GetGameServer()->SetCurrentLevel(0);
    }
    this->difficulty = DifficultyNotSet;
    this->nextLevelIndex = 0;
    this->returnState = "MainMenu";
}

//------------------------------------------------------------------------------
void
RsRulesStandIn::SetDifficulty(int d)
{
    k_assert(d >= 0 && d < 3);
    this->difficulty = d;
}
