/*
 * Provides the screen tests' fake rules and GUI fixture. RsFakeRules answers every query from its
 * public fields and appends one text line to log for each call that changes something; Take hands
 * that log over and empties it, so a test sees only the calls made since the previous Take.
 * RsScreenFixture registers the game's GUI classes, installs its own rules object as the
 * RsScreenRules instance, runs a script that adds the fonts and sources the two skin scripts, and
 * then makes a root window. The destructor releases the GUI before clearing that instance. Click
 * and Type drive widgets through pushed input events, and each Trigger call runs them as one
 * frame.
 */
#include "rsscreentestkit.h"
#include "game/application/rsguipackage.h"
#include "gui/kguiclientwindow.h"
#include "gui/kguiformlayout.h"
#include "input/kinputevent.h"
#include "kernel/kkernelserver.h"

RsFakeRules::RsFakeRules()
{
}

void RsFakeRules::PlayNamedSound(const kString& name)
{
    // Each entry is the method name followed by its argument, so tests compare exact strings such
    // as "PlayNamedSound button_select".
    log.push_back(std::string("PlayNamedSound ") + name.Get());
}

void RsFakeRules::StopNamedSound(const kString& name)
{
    log.push_back(std::string("StopNamedSound ") + name.Get());
}

void RsFakeRules::PlayMusic(const char* name)
{
    log.push_back(std::string("PlayMusic ") + name);
}

// Not logged, so calls to it never show up in Take.
void RsFakeRules::UpdateMusic()
{
}

void RsFakeRules::SetReturnState(const kString& state)
{
    // Kept as well as logged so a test can read returnState directly after the call.
    returnState = state.Get();
    log.push_back("SetReturnState " + returnState);
}

void RsFakeRules::SetDifficulty(int difficulty)
{
    log.push_back("SetDifficulty " + std::to_string(difficulty));
}

void RsFakeRules::SetPaused(bool paused)
{
    log.push_back(std::string("SetPaused ") + (paused ? "true" : "false"));
}

bool RsFakeRules::IsChained() const
{
    return chained;
}

bool RsFakeRules::IsGameCompleted() const
{
    return gameCompleted;
}

int RsFakeRules::GetCurrentLevelIndex() const
{
    return levelIndex;
}

void RsFakeRules::SetCurrentLevelIndex(int index)
{
    levelIndex = index;
    log.push_back("SetCurrentLevelIndex " + std::to_string(index));
}

void RsFakeRules::LoadCurrentLevel()
{
    log.push_back("LoadCurrentLevel");
}

void RsFakeRules::ResetForNewGame()
{
    // A following GetCurrentLevelIndex reads 0 until SetCurrentLevelIndex changes it.
    levelIndex = 0;
    log.push_back("ResetForNewGame");
}

void RsFakeRules::ResetKillStats()
{
    log.push_back("ResetKillStats");
}

void RsFakeRules::ResetStatistics()
{
    log.push_back("ResetStatistics");
}

int RsFakeRules::GetStatKills() const
{
    return kills;
}

int RsFakeRules::GetStatEnemies() const
{
    return enemies;
}

int RsFakeRules::GetStatLives() const
{
    return lives;
}

int RsFakeRules::GetStatCloudlords() const
{
    return cloudlords;
}

double RsFakeRules::GetStatTime() const
{
    return time;
}

int RsFakeRules::GetScore() const
{
    return score;
}

void RsFakeRules::SetScore(int s)
{
    score = s;
    log.push_back("SetScore " + std::to_string(s));
}

bool RsFakeRules::IsHighscoreLoaded() const
{
    return highscoreLoaded;
}

void RsFakeRules::LoadHighscore()
{
    // The flag is set even when a table already exists; only a missing table is created.
    highscoreLoaded = true;
    if (!highscore.isvalid()) {
        highscore = kNew(Game::RsHighscore);
    }
    log.push_back("LoadHighscore");
}

Game::RsHighscore* RsFakeRules::GetHighscore()
{
    // Created on demand, so SetHighscoreName and the screens can use a table before LoadHighscore
    // has run.
    if (!highscore.isvalid()) {
        highscore = kNew(Game::RsHighscore);
    }
    return highscore.get();
}

bool RsFakeRules::HasNewEntry() const
{
    return newEntry;
}

void RsFakeRules::SetNewEntry(bool b)
{
    newEntry = b;
}

int RsFakeRules::GetNewEntryPosition() const
{
    return newEntryPosition;
}

void RsFakeRules::SetHighscoreName(const kString& name, int position)
{
    // The record gets the upper-cased name, while the log keeps the name as passed, e.g.
    // "SetHighscoreName abc 2".
    GetHighscore()->SetRecordName(position, Game::RsHighscore::ToUpperName(name));
    log.push_back(std::string("SetHighscoreName ") + name.Get() + " " + std::to_string(position));
}

bool RsFakeRules::SaveHighscore()
{
    log.push_back("SaveHighscore");
    // The call is logged even when it fails; it returns false only while saveFails is set.
    return !saveFails;
}

void RsFakeRules::SetRequestedState(const kString& state)
{
    requestedState = state.Get();
    log.push_back("SetRequestedState " + requestedState);
}

void RsFakeRules::StartNewGame()
{
    log.push_back("StartNewGame");
}

void RsFakeRules::SetAppTime(double t)
{
    // int() truncates the time to whole seconds, so 12.9 logs "SetAppTime 12".
    log.push_back("SetAppTime " + std::to_string(int(t)));
}

void RsFakeRules::SetMenuGameStarted(bool started)
{
    log.push_back(std::string("SetMenuGameStarted ") + (started ? "true" : "false"));
}

kString RsFakeRules::GetCurrentLevel() const
{
    return currentLevel.c_str();
}

bool RsFakeRules::IsInputActive(const char* name) const
{
    // An input counts as active only while its name is in activeInputs, which tests fill directly.
    return activeInputs.count(name) > 0;
}

std::vector<std::string> RsFakeRules::Take()
{
    std::vector<std::string> taken;
    // The swap returns the entries in call order and leaves log empty for the next Take.
    taken.swap(log);
    return taken;
}

//------------------------------------------------------------------------------
RsScreenFixture::RsScreenFixture()
{
    // The game classes must be registered before Open can create windows of those script classes.
    kAddModules(kernel.Get(), RsGuiClasses);
    // Installed before the GUI opens, so every window the fixture creates asks this fake.
    UI::RsScreenRules::SetInstance(&rules);
    // The game's fonts and skins, as its start-up script sets them.
    OpenGui("set gui /sys/servers/gui\n"
            "foreach {font face height bold} {\n"
            "  FontRsIngame28 Arial 28 true FontRsIngame32 Arial 32 true\n"
            "  FontRsIngame42 Arial 42 true FontVt {DejaVu Sans} 24 false\n"
            "} { $gui.addsystemfont $font $face $height $bold false false }\n"
            "source {" KESTREL_SOURCE_DIR "/export/gui/systemskin.tcl}\n"
            "source {" KESTREL_SOURCE_DIR "/export/gui/gameskin.tcl}\n");
    // Made after the skins and fonts are loaded, so the root window can use them.
    root = MakeRootWindow();
}

RsScreenFixture::~RsScreenFixture()
{
    // The windows go before the rules they ask.
    if (gui) {
        gui->Release();
        gui = nullptr;
    }
    // Cleared last, so no pointer to this fixture's rules outlives it as the instance.
    UI::RsScreenRules::SetInstance(nullptr);
}

kGuiClientWindow* RsScreenFixture::Open(const char* className)
{
    // The static_cast relies on className naming a client-window class.
    return static_cast<kGuiClientWindow*>(gui->NewWindow(className, true));
}

kGuiWidget* RsScreenFixture::Child(kGuiClientWindow* window, const char* name)
{
    kGuiFormLayout* layout = window->GetFormLayout();
    // This is null both when the window has no form layout and when Find has no widget of that
    // name.
    return layout ? static_cast<kGuiWidget*>(layout->Find(name)) : nullptr;
}

void RsScreenFixture::Click(kGuiWidget* widget, int button)
{
    // The middle of the screen-space rect, e.g. a rect from x 0.2 to 0.4 gives x 0.3.
    const vector2 mid = widget->GetScreenSpaceRect().Midpoint();
    // A move comes before each button event, so the pointer is over the widget in both frames; the
    // press and the release go through separate Triggers.
    PushMouseMove(mid.x, mid.y);
    PushButton(true, button, mid.x, mid.y);
    Trigger();
    PushMouseMove(mid.x, mid.y);
    PushButton(false, button, mid.x, mid.y);
    Trigger();
}

void RsScreenFixture::Type(const std::string& chars)
{
    for (char c : chars) {
        // Each character is its own Char event; the uchar cast keeps bytes above 127 from becoming
        // negative codes.
        PushKey(kInputEvent::Char, uchar(c));
    }
    // A single Trigger delivers the whole string in one frame.
    Trigger();
}
