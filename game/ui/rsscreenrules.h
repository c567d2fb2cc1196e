#ifndef RS_UI_RSSCREENRULES_H
#define RS_UI_RSSCREENRULES_H
//------------------------------------------------------------------------------
/**
    @class UI::RsScreenRules
    What the game's menu, tally and highscore screens ask of the running
    game: the rules server's flow flags, statistics, level progression and
    highscores, its named sounds and jukebox, and the application's state
    requests. The operations keep the names of the server and application
    calls they stand for. The screens reach them through Instance: the
    game's own link (UI::RsGameRules, over the rules server and the
    application) unless another was installed, as tests install a
    recording one.
*/
#include "util/kstring.h"

namespace Game
{
class RsHighscore;
}

namespace UI
{

class RsScreenRules
{
public:
    virtual ~RsScreenRules();

    /// The installed link, else the game's own.
    static RsScreenRules* Instance();
    /// Installs a link (null goes back to the game's own); the caller keeps it.
    static void SetInstance(RsScreenRules* rules);

    //--- sounds ----------------------------------------------------------------
    virtual void PlayNamedSound(const kString& name) = 0;
    virtual void StopNamedSound(const kString& name) = 0;
    /// The jukebox's play request and its update.
    virtual void PlayMusic(const char* name) = 0;
    virtual void UpdateMusic() = 0;

    //--- flow ------------------------------------------------------------------
    virtual void SetReturnState(const kString& state) = 0;
    virtual void SetDifficulty(int difficulty) = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual bool IsChained() const = 0;
    virtual bool IsGameCompleted() const = 0;
    virtual int GetCurrentLevelIndex() const = 0;
    virtual void SetCurrentLevelIndex(int index) = 0;
    virtual void LoadCurrentLevel() = 0;
    virtual void ResetForNewGame() = 0;

    //--- statistics and score --------------------------------------------------
    virtual void ResetKillStats() = 0;
    virtual void ResetStatistics() = 0;
    virtual int GetStatKills() const = 0;
    virtual int GetStatEnemies() const = 0;
    virtual int GetStatLives() const = 0;
    virtual int GetStatCloudlords() const = 0;
    virtual double GetStatTime() const = 0;
    virtual int GetScore() const = 0;
    virtual void SetScore(int score) = 0;

    //--- highscores ------------------------------------------------------------
    virtual bool IsHighscoreLoaded() const = 0;
    virtual void LoadHighscore() = 0;
    virtual Game::RsHighscore* GetHighscore() = 0;
    /// A new record waits for its name.
    virtual bool HasNewEntry() const = 0;
    virtual void SetNewEntry(bool b) = 0;
    virtual int GetNewEntryPosition() const = 0;
    /// Stores the name, upper-cased, as the record's name.
    virtual void SetHighscoreName(const kString& name, int position) = 0;
    virtual bool SaveHighscore() = 0;

    //--- application -----------------------------------------------------------
    virtual void SetRequestedState(const kString& state) = 0;
    virtual void StartNewGame() = 0;
    virtual void SetAppTime(double t) = 0;
    virtual void SetMenuGameStarted(bool started) = 0;
    /// The application's current level (its start level).
    virtual kString GetCurrentLevel() const = 0;
    /// A mapped input state is active this frame.
    virtual bool IsInputActive(const char* name) const = 0;
};

} // namespace UI
#endif
