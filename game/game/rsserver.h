#ifndef RS_GAME_RSSERVER_H
#define RS_GAME_RSSERVER_H
//------------------------------------------------------------------------------
/**
    @class Game::RsServer
    The game's rules on top of the side-scroller server: score and lives
    with extra lives, the difficulty, the level timer and its time items,
    on-screen texts and images, filling stations, the end of a level (the
    exit, the last boss, running out of time), the statistics of the
    level-end screen, the weapons carried over between chained level
    parts, the highscore list, the level table with the game's
    progression and the mapping of game events to the jukebox's sounds.

    Trigger runs the rules once per game frame and then the side-scroller
    server's Trigger. The exit and the time rules need a camera and a
    player; without them they wait.
*/
#include "foundation/ptr.h"
#include "game/game/rshighscore.h"
#include "game/scserver.h"
#include "kernel/kref.h"
#include "kernel/kwatched.h"
#include "mathlib/vector3.h"
#include "util/karray.h"
#include "util/kfixedarray.h"
#include "util/kstring.h"

class Jukebox;
namespace UI
{
class RsOnScreenGui;
}

namespace Game
{

class RsPlayerEntity;

class RsServer : public ScServer
{
public:
    TOLL_DECLARE_RTTI

    /// One entry of the level table.
    struct LevelInfo
    {
        kString name;
        bool chained = false;
        bool completed = false;
        double timeLimit = 0.0;
    };

    static constexpr int NumLevels = 18;
    /// The unnamed entry that ends the game when finished.
    static constexpr int SpareLevelIndex = 17;
    static constexpr int LastLevelIndex = 16;
    static constexpr int NumItemHints = 15;
    static constexpr int NumKillStats = 19;
    static constexpr int DifficultyNotSet = 4;
    static constexpr int NumWeaponSlots = 2;

    RsServer();
    ~RsServer() override;
    static RsServer* Instance();

    //--- overrides -------------------------------------------------------------
    /// Jukebox, level table, statistics, highscores, then the side-scroller
    /// server's Open.
    bool Open() override;
    /// The game's categories, else the side-scroller's.
    Entity* CreateEntity(const kString& category) override;
    /// Negative amounts do nothing; may give an extra life.
    void AddScore(int n) override;
    /// The per-frame rules, then the side-scroller server's Trigger.
    void Trigger() override;
    void OnWeaponFired(kString bulletLocation) override;
    void OnWeaponEvent(kString bulletLocation) override;
    void OnHit(kString what) override;
    void PlayNamedSound(kString name) override;
    void StopNamedSound(kString name) override;
    void OnScreenText(kString text) override;
    void OnScreenImage(kString name) override;

    //--- lives and score -------------------------------------------------------
    int GetLives() const;
    /// One life less (never below 0); true while lives remain.
    bool LoseLife();
    int GetScore() const;
    void SetScore(int score);
    void CheckExtraLife(int score);
    int GetMaxLives() const;

    //--- difficulty ------------------------------------------------------------
    /// 0, 1 or 2 (asserted); the side-scroller level becomes d + 1.
    void SetDifficulty(int d);
    /// DifficultyNotSet until a game sets one.
    int GetDifficulty() const;

    //--- time ------------------------------------------------------------------
    double GetRemainingTime() const;
    /// A time item: positive seconds hold the clock, negative ones drain it.
    void AddTime(float seconds);
    void SetTimeBonus(double bonus);
    double GetTimeBonus() const;

    //--- filling stations ------------------------------------------------------
    void AddStation(const vector3& point);
    void NextStation();
    int GetNumStations() const;
    const vector3& GetCurrentStation() const;
    void OnRefuelStart();
    void OnRefuelStop();

    //--- bosses and statistics -------------------------------------------------
    void AddBoss();
    void OnBossKilled();
    int GetBossCount() const;
    void AddEnemy();
    void RegisterKill(int kind, int points);
    void ResetKillStats();
    int GetKillStat(int kind) const;
    void SnapshotStatistics();
    void ResetStatistics();
    int GetStatKills() const;
    int GetStatEnemies() const;
    int GetStatLives() const;
    int GetStatCloudlords() const;
    double GetStatTime() const;

    //--- items -----------------------------------------------------------------
    void ResetItemHints();
    /// "Item<h>" once per level.
    void ShowItemHint(int hint);

    //--- player ----------------------------------------------------------------
    /// The player's values for the HUD; below 0 (or no player) reads 0.
    int GetPlayerHitpoints() const;
    float GetPlayerFuel() const;
    void SetPlayerClass(int playerClass);
    int GetPlayerClass() const;
    void SavePlayerState();
    void RestorePlayerState();
    bool IsChained() const;

    //--- on-screen window ------------------------------------------------------
    void SetOnScreenGui(UI::RsOnScreenGui* window);
    bool IsTextShown() const;
    bool IsImageShown() const;
    const kString& GetCurrentImage() const;

    //--- flow flags ------------------------------------------------------------
    void SetPaused(bool b);
    bool IsPaused() const;
    void SetLoading(bool b);
    bool IsLoading() const;
    bool IsGameCompleted() const;
    void SetReturnState(const kString& state);
    const kString& GetReturnState() const;
    bool IsMusicMuted() const;
    bool IsEndDelay() const;

    //--- level table and progression -------------------------------------------
    /// The entry of the App's start level, or -1.
    int GetCurrentLevelIndex() const;
    void SetCurrentLevelIndex(int index);
    /// The entry that is played, or -1 after LoadLevel of a name outside
    /// the table.
    int GetLevelIndex() const;
    /// The entry of that name; another name takes the spare entry.
    int FindLevelIndex(const kString& name);
    const LevelInfo& GetLevelInfo(int index) const;
    void LoadLevel(const kString& name);
    void LoadCurrentLevel();
    void FinishLevel();
    void EndGame();
    void ResetForNewGame();

    //--- highscores ------------------------------------------------------------
    /// Creates an empty list when none is held.
    RsHighscore* GetHighscore();
    /// The file, or the default list when it cannot be read.
    void LoadHighscore();
    /// False (and logged with the file name) when the file was not written.
    bool SaveHighscore();
    void SetDefaultHighscore();
    int AddHighscoreEntry(const kString& name, int score);
    void SetHighscoreName(const kString& name, int position);
    bool IsHighscoreLoaded() const;
    int GetNewEntryPosition() const;
    bool HasNewEntry() const;
    void SetNewEntry(bool b);
    void SetPlayerName(const kString& name);
    const kString& GetPlayerName() const;

    /// The game's jukebox once Open made it.
    Jukebox* GetJukebox() const;

    /// The highscore file.
    static const char* HighscoreFileName;

private:
    static RsServer* Singleton;

    struct SavedWeapon
    {
        int index = 0;
        int munition = 0;
        int multishoot = 0;
        int power = 0;
        float fireInterval = 0.0f;
    };

    struct Statistics
    {
        int kills = 0;
        int enemies = 0;
        int lives = 0;
        int cloudlords = 0;
        double time = 0.0;
    };

    void BuildLevelTable();
    LevelInfo& CurrentLevel();
    /// Clears what a level leaves behind when it ends.
    void ClearLevelEndState();
    /// Marks the level completed, drops the exit and finishes the level.
    void EndLevel();
    static bool IsBossLevel(int index);
    /// The music of the level's world.
    static const char* LevelMusic(int index);
    bool TriggerExit();
    void TriggerFirstSecond();
    void TriggerMute();
    void TriggerOnScreenTimeouts();
    void TriggerWatchers();
    void TriggerTimer();
    void TriggerRefuel();
    bool TriggerEndDelay();
    float CameraZ() const;
    RsPlayerEntity* GetPlane() const;
    void SetPlayerImmortal(bool b);
    bool IsPlayerRefuelling() const;
    void AddPlayerFuel(float fuel);
    void StopCameraScrolling();
    void ReleaseRunningEffects();

    Ptr<ScPlayerEntity> player;
    Ptr<Jukebox> jukebox;
    bool musicMuted;
    kRef<UI::RsOnScreenGui> onScreenGui;
    kString currentImage;
    bool textShown;
    bool imageShown;
    double textTime;
    double imageTime;
    int lives;
    kString playerName;
    Ptr<RsHighscore> highscore;
    int difficulty;
    int newEntryPosition;
    bool highscoreLoaded;
    bool newEntry;
    SavedWeapon savedWeapons[NumWeaponSlots];
    bool chained;
    kFixedArray<LevelInfo> levels;
    Ptr<Entity> levelExit;
    int currentLevelIndex;
    kArray<vector3> stations;
    int currentStation;
    double lastRefuelTime;
    kString returnState;
    double remainingTime;
    bool timeItemActive;
    bool timeDrain;
    double timeDrainAmount;
    double timeItemEnd;
    double timeBonus;
    int maxLives;
    int extraLivesGiven;
    int bossCount;
    bool gameCompleted;
    bool endDelay;
    double endDelayStart;
    int playerClass;
    bool paused;
    float scrollStop;
    bool itemHints[NumItemHints];
    int enemyCount;
    int killCount;
    int cloudlordCount;
    Statistics statistics;
    int killStats[NumKillStats];
    bool loading;
    float fuelRate;
    bool levelCompleteShown;
    bool outOfTimeShown;
    kWatched watchTime;
    kWatched watchFrameDelta;
};

//------------------------------------------------------------------------------
inline RsServer*
RsServer::Instance()
{
    k_assert2(0 != Singleton, "Singleton");
    return Singleton;
}

} // namespace Game
#endif
