#ifndef RS_TESTS_RSSCREENTESTKIT_H
#define RS_TESTS_RSSCREENTESTKIT_H
//------------------------------------------------------------------------------
/**
    What the screen tests share: rules that answer from settable values and
    log every call that changes something ("SetReturnState MainMenu",
    "PlayNamedSound button_select", ...), and a fixture with the GUI open on
    the game's generated skins and fonts, the game's GUI classes and a root
    window, that clicks widgets through the input server.
*/
#include "game/game/rshighscore.h"
#include "game/ui/rsscreenrules.h"
#include "engine/gui/guitestkit.h"
#include "foundation/ptr.h"
#include "gui/kguiclientwindow.h"

#include <set>
#include <string>
#include <vector>

class RsFakeRules : public UI::RsScreenRules
{
public:
    RsFakeRules();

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
    Game::RsHighscore* GetHighscore() override;
    bool HasNewEntry() const override;
    void SetNewEntry(bool b) override;
    int GetNewEntryPosition() const override;
    /// As the rules server does it: upper case into the record.
    void SetHighscoreName(const kString& name, int position) override;
    /// Logged; fails when saveFails is set.
    bool SaveHighscore() override;
    void SetRequestedState(const kString& state) override;
    void StartNewGame() override;
    void SetAppTime(double t) override;
    void SetMenuGameStarted(bool started) override;
    kString GetCurrentLevel() const override;
    bool IsInputActive(const char* name) const override;

    /// The log since the last call, emptied.
    std::vector<std::string> Take();

    std::vector<std::string> log;
    std::string returnState = "MainMenu";
    std::string requestedState;
    std::string currentLevel = "levels:scrollevel1_part2.xml";
    std::set<std::string> activeInputs;
    bool chained = false;
    bool gameCompleted = false;
    int levelIndex = 0;
    int kills = 0;
    int enemies = 0;
    int lives = 0;
    int cloudlords = 0;
    double time = 0.0;
    int score = 0;
    bool highscoreLoaded = false;
    bool newEntry = false;
    bool saveFails = false;
    int newEntryPosition = 0;
    Ptr<Game::RsHighscore> highscore;
};

class RsScreenFixture : public kGuiFixture
{
protected:
    RsScreenFixture();
    ~RsScreenFixture() override;

    /// A game window of the script class, made and shown under the root.
    kGuiClientWindow* Open(const char* className);
    /// A widget of the window's form layout by name (null when none).
    kGuiWidget* Child(kGuiClientWindow* window, const char* name);
    /// A press and release of the mouse button over the widget's middle,
    /// each in its own frame.
    void Click(kGuiWidget* widget, int button = 0);
    /// Characters typed into the focused widget in one frame.
    void Type(const std::string& chars);

    RsFakeRules rules;
    kGuiWindow* root = nullptr;
};

#endif
