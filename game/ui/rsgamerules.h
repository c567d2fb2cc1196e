/*
 * Declares RsGameRules, the concrete RsScreenRules that the screens reach through
 * RsScreenRules::Instance(). It overrides the interface's methods one for one and adds no fields,
 * so the class carries no state of its own.
 */
#ifndef RS_UI_RSGAMERULES_H
#define RS_UI_RSGAMERULES_H
//------------------------------------------------------------------------------
/**
    @class UI::RsGameRules
    The screens' link to the running game: each operation goes to the rules
    server (Game::RsServer), its jukebox, the application (RsApp) or the
    input server under the same name.
*/
#include "game/ui/rsscreenrules.h"

namespace UI
{

// Every member is an override; the screens see only the RsScreenRules interface.
class RsGameRules : public RsScreenRules
{
public:
    void PlayNamedSound(const kString& name) override;
    void StopNamedSound(const kString& name) override;
    void PlayMusic(const char* name) override;
    void UpdateMusic() override;
    void SetReturnState(const kString& state) override;
    void SetDifficulty(int difficulty) override;
    void SetPaused(bool paused) override;
    bool IsChained() const override;
    bool IsGameCompleted() const override;
    int GetCurrentLevelIndex() const override;
    void SetCurrentLevelIndex(int index) override;
    void LoadCurrentLevel() override;
    void ResetForNewGame() override;
    void ResetKillStats() override;
    void ResetStatistics() override;
    int GetStatKills() const override;
    int GetStatEnemies() const override;
    int GetStatLives() const override;
    int GetStatCloudlords() const override;
    double GetStatTime() const override;
    int GetScore() const override;
    void SetScore(int score) override;
    bool IsHighscoreLoaded() const override;
    void LoadHighscore() override;
    // Returns the rules server's highscore object without taking ownership; the highscore screen
    // keeps it only while shown.
    Game::RsHighscore* GetHighscore() override;
    bool HasNewEntry() const override;
    void SetNewEntry(bool b) override;
    int GetNewEntryPosition() const override;
    void SetHighscoreName(const kString& name, int position) override;
    // The result is false when the save fails; the highscore screen then shows a failure message
    // instead of leaving.
    bool SaveHighscore() override;
    void SetRequestedState(const kString& state) override;
    void StartNewGame() override;
    void SetAppTime(double t) override;
    void SetMenuGameStarted(bool started) override;
    // This returns the application's start level, not a value from the rules server.
    kString GetCurrentLevel() const override;
    // Polled each frame rather than event-driven, so it is true for as long as the button is held.
    bool IsInputActive(const char* name) const override;
};

} // namespace UI
#endif
