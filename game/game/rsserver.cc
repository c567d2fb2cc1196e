/*
 * RsServer is the game's singleton rules server. It creates the game's entities by category, and
 * it keeps the lives, score, extra lives, level time limit, time items, filling stations, boss and
 * kill counts, statistics and the highscore list. Trigger runs the per-frame rules in a fixed
 * order: level exit, scroll stop, first second, mute, on-screen timeouts, watchers, timer and
 * refuelling, out of time, end delay, and only then the base server. A level moves from LoadLevel
 * (find the table index, request the App state "LoadLevel") through EndLevel and FinishLevel
 * (snapshot statistics, save weapons for chained levels) to the next index or to EndGame and the
 * highscore. Sound events become jukebox requests by looking up whole-string rules in four tables.
 */
#include "game/game/rsserver.h"
#include "game/game/rsfillingstationentity.h"
#include "game/game/rsgroupnpcentity.h"
#include "game/game/rsloadlevelentity.h"
#include "game/game/rsnpcentity.h"
#include "game/game/rsplayerentity.h"
#include "game/game/rssidescrollcamera.h"
#include "game/game/rsthundercloud.h"
#include "game/game/rsturrententity.h"
#include "db/locator.h"
#include "game/application/rsapp.h"
#include "game/audio/jukebox.h"
#include "game/entity.h"
#include "game/loader/rsgamedataloader.h"
#include "game/loader/rsgamedatasaver.h"
#include "game/loader/rsgameschema.h"
#include "game/scplayerentity.h"
#include "game/scsidescrollcamera.h"
#include "game/scweaponentity.h"
#include "input/server.h"
#include "misc/kconserver.h"

#include "game/ui/rsonscreengui.h"

#include <algorithm>
#include <cstring>

TOLL_IMPLEMENT_RTTI(Game::RsServer, Game::ScServer)

namespace Game
{

// Set by the constructor, which asserts that no other instance exists, and cleared by the
// destructor.
RsServer* RsServer::Singleton = 0;
// LoadHighscore and SaveHighscore both read and write this one path.
const char* RsServer::HighscoreFileName = "appdata:highscore.xml";

namespace
{

/// The default highscore list, best first.
const RsHighscore::PlayerRecord DefaultHighscore[] = {
    { "ROB", 40000 }, { "ANN", 35000 }, { "TIM", 30000 }, { "EVA", 25000 }, { "MAX", 20000 },
    { "LEA", 15000 }, { "JAN", 10000 }, { "UTE", 5000 },  { "KAI", 2250 },  { "IDA", 1125 },
};

// TriggerMute stops each of these names when muting. LevelMusic only returns the first four, so
// the end-screen entry is here so that muting also stops it.
const char* const LevelMusicNames[] = { "PRRSLevel1", "PRRSLevel2", "PRRSLevel3", "PRRSLevel4", "PRRSEndscreen" };

/// On-screen texts and images stay this long (App time).
const double OnScreenTimeout = 3.0;
/// The end delay after the last boss (game server time).
const double EndDelayTime = 5.0;
/// Seconds between refuelling steps and the time each step costs.
const double RefuelStep = 0.005;
/// Extra time a negative time item drains per frame.
const double DrainPerFrame = 0.005;

/// What a sound event does with the jukebox.
enum class SoundAction
{
    // Requests the sound on every event without asking whether it already plays.
    Play,
    // Asks IsPlaying first, so an event repeated every frame does not request its sound again
    // while it plays.
    PlayUnlessPlaying,
    // Stops the sound only when the jukebox reports it playing.
    StopWhenPlaying,
    /// "hit1" to "hit3".
    RandomHit,
    /// "absturzdrache1" to "absturzdrache7".
    RandomCrash,
    /// "explo1" to "explo3".
    RandomExplosion,
    /// Stops a playing "plane_crash1", then plays the sound.
    CrashSequel,
    // A known event that requests nothing, for example "Cloudlord", whose sound OnScreenImage
    // requests separately through PlaySound.
    Nothing,
};

// One table row. The event must equal the whole key string, and FindRule returns the first
// matching row.
struct SoundRule
{
    // Compared by string equality, so prefixes or partial names never match.
    const char* event;
    // Chooses the branch in ApplySoundRule.
    SoundAction action;
    /// Null plays the event's own name.
    const char* sound;
};

using A = SoundAction;

// Looked up by OnWeaponFired with the bullet's database location. Several bullets share one sound,
// for example three locations that all map to "PRGun_cannon".
const SoundRule WeaponFiredRules[] = {
    { "db:Bullet:PlayerMGleicht", A::Play, "PRGun_lightMG" },
    { "db:Bullet:PlayerMGmedium", A::Play, "PRGun_heavyMG" },
    { "db:Bullet:PlayerMGschwer", A::Play, "PRGun_cannon" },
    { "db:Bullet:PlayerRakete", A::Play, "PRGun_rockets" },
    { "db:Bullet:PlayerBombe", A::Play, "PRGun_bombs" },
    { "db:Bullet:Elektrozapper", A::Play, "gun_zapper" },
    { "db:Bullet:Laserhandwaffe", A::Play, "gun_laser" },
    { "db:Bullet:LeichtesMG", A::Play, "gun_MG-light" },
    { "db:Bullet:BordMG", A::Play, "gun_MG-heavy" },
    { "db:Bullet:SchweresMG", A::Play, "PRGun_cannon" },
    { "db:Bullet:Rakete", A::Play, "PRGun_rockets" },
    { "db:Bullet:Bombe", A::Play, "PRGun_bombs" },
    { "db:Bullet:Feuerball", A::Play, "gun_fireball" },
    { "db:Bullet:Flammenwerfer", A::Play, "gun_fireball" },
    { "db:Bullet:GeschuetzGatling", A::Play, "PRGun_cannon" },
    { "db:Bullet:GeschuetzRocket", A::Play, "PRGun_rockets" },
    { "db:Bullet:GeschuetzWumme", A::Play, "PRGun_cannon" },
    { "db:Bullet:MegaSchweresMG", A::Play, "PRGun_cannon" },
};

// A separate table, so the same bullet location can give a different sound through OnWeaponEvent
// than when fired.
const SoundRule WeaponEventRules[] = {
    { "db:Bullet:PlayerMGleicht", A::Play, "waffepfeil" },
};

// Looked up by OnHit. Keys of NPCs and turrets pick a random "hit" sound, while the keys that
// begin with "PCdb:" name a fixed sound. The caller has to build exactly these strings.
const SoundRule HitRules[] = {
    { "db:NPC:Luftmine", A::RandomHit, nullptr },
    { "db:Geschuetz:Launcher", A::RandomHit, nullptr },
    { "db:Geschuetz:Gatling", A::RandomHit, nullptr },
    { "db:Geschuetz:Wumme", A::RandomHit, nullptr },
    { "db:NPC:Default NPC", A::RandomHit, nullptr },
    { "db:NPC:Kraehe", A::PlayUnlessPlaying, "hit_crow" },
    { "db:NPC:Gewitterwolke", A::RandomHit, nullptr },
    { "db:NPC:g1_ballon", A::RandomHit, nullptr },
    { "db:NPC:g2_rotor", A::RandomHit, nullptr },
    { "db:NPC:g2_go_kart", A::RandomHit, nullptr },
    { "db:NPC:g3_ridingthebomb", A::RandomHit, nullptr },
    { "db:NPC:g4_bike", A::RandomHit, nullptr },
    { "db:NPC:g4_plane", A::RandomHit, nullptr },
    { "db:NPC:g3_turbine", A::RandomHit, nullptr },
    { "db:NPC:g5_plane1", A::RandomHit, nullptr },
    { "db:NPC:g5_plane3", A::RandomHit, nullptr },
    { "db:NPC:g6_megaplane", A::RandomHit, nullptr },
    { "db:NPC:g6_superplane", A::RandomHit, nullptr },
    { "db:NPC:Fatbot", A::RandomHit, nullptr },
    { "db:NPC:Blockbot", A::RandomHit, nullptr },
    { "db:NPC:Megaendgegner", A::RandomHit, nullptr },
    { "db:NPC:Megaendgegner1", A::RandomHit, nullptr },
    { "db:NPC:Megaendgegner2", A::RandomHit, nullptr },
    { "db:NPC:Megaendgegner3", A::RandomHit, nullptr },
    { "db:NPC:Megaendgegner3_1_6", A::RandomHit, nullptr },
    { "db:NPC:Megaendgegner2_2_6", A::RandomHit, nullptr },
    { "db:NPC:Megaendgegner1_2_6", A::RandomHit, nullptr },
    { "PCdb:Bullet:Elektrozapper", A::Play, "hit_PR-zapper" },
    { "PCdb:Bullet:Laserhandwaffe", A::Play, "hit_PR-laser" },
    { "PCdb:Bullet:LeichtesMG", A::Play, "hit_PR-light" },
    { "PCdb:Bullet:BordMG", A::Play, "hit_PR-heavy" },
    { "PCdb:Bullet:SchweresMG", A::Play, "hit_PR-heavy" },
    { "PCdb:Bullet:Granatgeschoss", A::Play, "hit_PR-heavy" },
    { "PCdb:Bullet:Rakete", A::Play, "hit_PR-heavy" },
    { "PCdb:Bullet:Feuerball", A::Play, "hit_PR-heavy" },
    { "PCdb:Bullet:Flammenwerfer", A::Play, "hit_PR-light" },
    { "PCdb:Bullet:GeschuetzGatling", A::Play, "hit_PR-heavy" },
    { "PCdb:Bullet:GeschuetzRocket", A::Play, "hit_PR-heavy" },
    { "PCdb:Bullet:GeschuetzWumme", A::Play, "hit_PR-heavy" },
};

// Used by PlayNamedSound, which OnScreenImage also calls with the image name. Image names without
// a row here, such as "GetReady" or "Tankstelle", give no sound. "db:Bullet:PlayerBombe" appears
// here as well, with a different sound than in the firing table.
const SoundRule NamedSoundRules[] = {
    { "NpcDeath", A::RandomCrash, nullptr },
    { "PcCollide", A::PlayUnlessPlaying, "helikollision" },
    { "itemkeulen", A::PlayUnlessPlaying, "item_weapons" },
    { "itemleben", A::PlayUnlessPlaying, "item_repair" },
    { "itemschutzschild", A::PlayUnlessPlaying, "itemschutzschild" },
    { "itemdrachenzahn", A::PlayUnlessPlaying, "itemdrachenzahn" },
    { "itempoints", A::Play, "item_goldcoin" },
    { "itemcoins", A::PlayUnlessPlaying, "coins" },
    { "Multi", A::PlayUnlessPlaying, "item_multifire" },
    { "FireRate", A::PlayUnlessPlaying, "item_speedfire" },
    { "Power", A::PlayUnlessPlaying, "item_gunpower" },
    { "itemtime", A::PlayUnlessPlaying, "item_time" },
    { "item_time", A::PlayUnlessPlaying, "item_time" },
    { "itemspeed", A::PlayUnlessPlaying, "item_oil" },
    { "button_select", A::Play, "button_select" },
    { "petroville-treffer", A::PlayUnlessPlaying, "petroville-treffer" },
    { "StartBinde", A::PlayUnlessPlaying, "schutzschild" },
    { "StopBinde", A::StopWhenPlaying, "schutzschild" },
    { "StartFeuer", A::PlayUnlessPlaying, "waffefeuer" },
    { "StopFeuer", A::StopWhenPlaying, "waffefeuer" },
    { "db:Bullet:PlayerBombe", A::Play, "explo1" },
    { "TurrentExplosion", A::Play, "explo1" },
    { "Explosion", A::RandomExplosion, nullptr },
    { "explo1", A::Play, nullptr },
    { "explo2", A::Play, nullptr },
    { "explo3", A::Play, nullptr },
    { "hit_airmine", A::Play, nullptr },
    { "Cloudlord", A::Nothing, nullptr },
    { "Thunder", A::PlayUnlessPlaying, "cloud_rumble" },
    { "PRRSTitel", A::PlayUnlessPlaying, nullptr },
    { "PRRSEndscreen", A::PlayUnlessPlaying, nullptr },
    { "cloud_flash", A::PlayUnlessPlaying, nullptr },
    { "game_over", A::Play, nullptr },
    { "plane_crash1", A::Play, "plane_crash1" },
    { "plane_crash2", A::CrashSequel, "plane_crash2" },
    { "energy", A::PlayUnlessPlaying, nullptr },
    { "crows_rotor", A::PlayUnlessPlaying, nullptr },
    { "crows", A::PlayUnlessPlaying, nullptr },
    { "plane_yellow-cycle", A::PlayUnlessPlaying, nullptr },
    { "plane_yellow-dam", A::PlayUnlessPlaying, nullptr },
    { "plane_red-cycle", A::PlayUnlessPlaying, nullptr },
    { "plane_red-dam", A::PlayUnlessPlaying, nullptr },
    { "plane_silver-cycle", A::PlayUnlessPlaying, nullptr },
    { "plane_silver-dam", A::PlayUnlessPlaying, nullptr },
    { "hit_kollision", A::PlayUnlessPlaying, nullptr },
    { "GUI-alarm1", A::PlayUnlessPlaying, nullptr },
    { "GUI-alarm2", A::PlayUnlessPlaying, nullptr },
    { "MultishootMax", A::PlayUnlessPlaying, "GUI-alarm1" },
    { "FireRateMax", A::PlayUnlessPlaying, "GUI-alarm1" },
    { "PowerMax", A::PlayUnlessPlaying, "GUI-alarm1" },
    { "Extralife", A::Nothing, nullptr },
    { "levelComplete", A::PlayUnlessPlaying, nullptr },
    { "timeAlarm", A::PlayUnlessPlaying, nullptr },
};

/// The first rule of the event, or null.
template<size_t N>
const SoundRule* FindRule(const SoundRule (&rules)[N], const kString& event)
{
    // Linear scan in table order, so a second row with the same key would never be reached.
    for (const SoundRule& rule : rules) {
        if (event == rule.event) {
            return &rule;
        }
    }
    // A null result makes ApplySoundRule return without a request.
    return nullptr;
}

/// The jukebox requests of the event's rule; no rule, no request.
void ApplySoundRule(Jukebox* box, const SoundRule* rule, const kString& event)
{
    // Unknown events stay silent.
    if (!rule) {
        return;
    }
    // A row without a sound plays the event's own name; for example, event "explo2" plays
    // "explo2".
    const char* sound = rule->sound ? rule->sound : event.Get();
    // Only filled by the three random branches.
    kString numbered;
    switch (rule->action) {
    case A::Play:
        box->Play(sound);
        break;
    case A::PlayUnlessPlaying:
        if (!box->IsPlaying(sound)) {
            box->Play(sound);
        }
        break;
    case A::StopWhenPlaying:
        if (box->IsPlaying(sound)) {
            box->Stop(sound);
        }
        break;
    case A::RandomHit:
        // The remainder plus one gives 1 to 3; for example, a random value of 7 gives 7 % 3 + 1 =
        // 2, so "hit2".
        numbered.Format("hit%d", kRand() % 3 + 1);
        box->Play(numbered.Get());
        break;
    case A::RandomCrash:
        // Same scheme over seven sounds; a random value of 13 gives 13 % 7 + 1 = 7, so
        // "absturzdrache7".
        numbered.Format("absturzdrache%d", kRand() % 7 + 1);
        box->Play(numbered.Get());
        break;
    case A::RandomExplosion:
        numbered.Format("explo%d", kRand() % 3 + 1);
        box->Play(numbered.Get());
        break;
    case A::CrashSequel:
        // The first crash sound is stopped first, so the two crash sounds do not play at once.
        if (box->IsPlaying("plane_crash1")) {
            box->Stop("plane_crash1");
        }
        box->Play(sound);
        break;
    case A::Nothing:
        break;
    }
}

} // namespace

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
    outOfTimeShown(false),
    watchTime("Sc Spielzeit", kArg::Float),
    watchFrameDelta("Sc FrameDelta", kArg::Float)
{
    // A second instance trips this assert before it replaces the singleton pointer.
    k_assert2(0 == Singleton, "0 == Singleton");
    Singleton = this;
    // Every hint starts enabled; ShowItemHint clears each one after it shows it once.
    for (bool& hint : this->itemHints) {
        hint = true;
    }
    // All kill kinds start at zero before any RegisterKill.
    for (int& kills : this->killStats) {
        kills = 0;
    }
    // Open builds the table again, which also resets the completed flags and the spare entry.
    this->BuildLevelTable();
}

RsServer::~RsServer()
{
    // Releases the held references (exit, jukebox, stations, levels, highscore, GUI, player) in
    // this order after clearing the singleton pointer.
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
    // The jukebox is created only once and kept when the server is opened again.
    if (!this->jukebox.isvalid()) {
        this->jukebox = kNew(Jukebox);
        this->jukebox->Open();
    }
    // Rebuilding clears every completed flag and restores the spare entry's name from the static
    // table.
    this->BuildLevelTable();
    this->ResetStatistics();
    this->ResetKillStats();
    this->LoadHighscore();
    this->SetScore(0);
    this->ResetItemHints();
    // CurrentLevel asserts that currentLevelIndex lies in the table, so the index must be valid
    // before Open.
    this->remainingTime = this->CurrentLevel().timeLimit;
    // The base server opens last, after the rule state above is ready.
    return ScServer::Open();
}

//------------------------------------------------------------------------------
Entity*
RsServer::CreateEntity(const kString& category)
{
    // The category string "0" is rejected by the assert.
    k_assert2(category != "0", "type != 0");
    // The plane is registered with the base server and also kept here. Its level index comes from
    // the App's start level name, and the refuel amount for each step is read from the "Beginner"
    // row's AddFuel attribute.
    if (category == "PC") {
        RsPlayerEntity* entity = kNew(RsPlayerEntity);
        this->SetPlayer(entity);
        this->player = entity;
        this->currentLevelIndex = this->GetCurrentLevelIndex();
        this->fuelRate = Db::Locator("db:PC:Beginner").GetAttr("AddFuel").GetFloat();
        return entity;
    }
    // The camera's field of view comes from the default camera row of the database.
    if (category == "SideScrollCamera") {
        RsSidescrollCamera* entity = kNew(RsSidescrollCamera);
        this->SetCamera(entity);
        entity->SetFov(Db::Locator("db:SideScrollCamera:Default SideScrollCamera").GetAttr("FOV").GetFloat());
        return entity;
    }
    // Kept as levelExit; TriggerExit compares its z with the camera's z every frame.
    if (category == "LoadLevel") {
        Entity* entity = kNew(RsLoadLevelEntity);
        this->levelExit = entity;
        return entity;
    }
    // The game's own categories get the game's own entity classes.
    if (category == "Tankstelle") {
        return kNew(RsFillingStationEntity);
    }
    if (category == "Gewitterwolke") {
        return kNew(RsThunderCloud);
    }
    if (category == "NPC") {
        return kNew(RsNpcEntity);
    }
    if (category == "GroupNPC") {
        return kNew(RsGroupNpcEntity);
    }
    if (category == "Geschuetz") {
        return kNew(RsTurrentEntity);
    }
    // Every other category is left to the base server.
    return ScServer::CreateEntity(category);
}

//------------------------------------------------------------------------------
void
RsServer::AddScore(int n)
{
    // Nobody takes points away through the score hook.
    if (n < 0) {
        // Negative amounts are ignored here; SetScore goes around this through ScServer::AddScore
        // so that it can apply a negative difference.
        return;
    }
    ScServer::AddScore(n);
    // Every positive gain checks for an extra life against the new total.
    this->CheckExtraLife(this->GetScore());
}

// Grants at most one life per call. A score that jumps past two thresholds gets the second life on
// the next call, because the threshold grows by only 20000 per life.
void
RsServer::CheckExtraLife(int score)
{
    // The first life comes at 10000, then at extraLivesGiven * 20000: 20000, 40000, 60000. For
    // example, with none given, a score of 12000 grants a life and sets the count to 1, so the
    // next threshold is 20000.
    if (this->lives < this->maxLives) {
        const int threshold = (0 == this->extraLivesGiven) ? 10000 : this->extraLivesGiven * 20000;
        if (score < threshold) {
            return;
        }
        this->extraLivesGiven++;
        this->lives++;
        this->OnScreenImage("Extralife");
        this->PlaySound("Extralife");
    } else if (score >= this->extraLivesGiven * 20000) {
        this->extraLivesGiven++;
    }
}

int
RsServer::GetLives() const
{
    return this->lives;
}

// Returns whether lives remain after the loss; for example, 1 life gives 0 and false. The count
// never goes below 0.
bool
RsServer::LoseLife()
{
    // "OutOfTime" sets the lives to 0 before the crash takes one.
    if (this->lives > 0) {
        this->lives--;
    }
    return this->lives > 0;
}

int
RsServer::GetScore() const
{
    return this->GetPoints();
}

void
RsServer::SetScore(int score)
{
    // Applies the difference through the base server; for example, with 1200 points, SetScore(0)
    // adds -1200. There is no extra-life check on this path.
    ScServer::AddScore(score - this->GetPoints());
}

int
RsServer::GetMaxLives() const
{
    return this->maxLives;
}

//------------------------------------------------------------------------------
void
RsServer::SetDifficulty(int d)
{
    // d must lie in 0..NumDifficulty-1, and the base server gets one more than that; for example,
    // d = 0 gives level 1.
    k_assert2(d >= 0 && d < RsHighscore::NumDifficulty, "diff >= 0 && diff < RsHighscore::NumDifficulty");
    this->difficulty = d;
    this->SetDifficultyLevel(d + 1);
}

int
RsServer::GetDifficulty() const
{
    return this->difficulty;
}

//------------------------------------------------------------------------------
void
RsServer::OnScreenText(kString text)
{
    // The time is recorded even without a GUI window, so the timeout works the same way; it uses
    // App time.
    if (this->onScreenGui.IsValid()) {
        this->onScreenGui->SetText(text);
    }
    this->textTime = Application::App::Instance()->GetTime();
    this->textShown = true;
}

void
RsServer::OnScreenImage(kString name)
{
    // Each call with "Cloudlord" adds 500 points and counts one, so callers show this image once
    // per defeated cloud lord.
    if (name == "Cloudlord") {
        this->AddScore(500);
        this->cloudlordCount++;
        this->PlaySound("Cloudlord");
    }
    if (this->onScreenGui.IsValid()) {
        this->onScreenGui->SetImage(name);
    }
    this->imageTime = Application::App::Instance()->GetTime();
    this->imageShown = true;
    this->currentImage = name;
    // The image name doubles as a sound event; names without a rule in NamedSoundRules stay
    // silent.
    this->PlayNamedSound(name);
}

void
RsServer::SetOnScreenGui(UI::RsOnScreenGui* window)
{
    this->onScreenGui.Set(window);
}

bool
RsServer::IsTextShown() const
{
    return this->textShown;
}

bool
RsServer::IsImageShown() const
{
    return this->imageShown;
}

const kString&
RsServer::GetCurrentImage() const
{
    return this->currentImage;
}

//------------------------------------------------------------------------------
double
RsServer::GetRemainingTime() const
{
    return this->remainingTime;
}

void
RsServer::AddTime(float seconds)
{
    // The bonus adds up signed seconds. AddTime(5) at App time 10 adds 5 to the bonus and ends the
    // item at 15, and AddTime(-4) subtracts 4 and starts draining.
    this->timeBonus += seconds;
    this->timeItemActive = true;
    if (seconds < 0.0f) {
        this->timeDrain = true;
        this->timeDrainAmount = 0.0;
        // The item's window always lasts the absolute amount of seconds.
        seconds = -seconds;
    }
    this->timeItemEnd = Application::App::Instance()->GetTime() + seconds;
}

void
RsServer::SetTimeBonus(double bonus)
{
    this->timeBonus = bonus;
}

double
RsServer::GetTimeBonus() const
{
    return this->timeBonus;
}

//------------------------------------------------------------------------------
void
RsServer::AddStation(const vector3& point)
{
    // Keeps the stations sorted by ascending z. For z values 10 and 30, adding 20 inserts at index
    // 1; an equal z goes after the existing ones.
    for (int i = 0; i < this->stations.Size(); i++) {
        if (point.z < this->stations[i].z) {
            this->stations.Insert(i, point);
            return;
        }
    }
    this->stations.Append(point);
}

void
RsServer::NextStation()
{
    // Moving past the last station empties the list and resets the index to 0.
    this->currentStation++;
    if (this->currentStation >= this->stations.Size()) {
        this->stations.Clear();
        this->currentStation = 0;
    }
    // Hides whatever image is shown, such as the station image.
    this->imageShown = false;
}

int
RsServer::GetNumStations() const
{
    return this->stations.Size();
}

const vector3&
RsServer::GetCurrentStation() const
{
    // Indexes without a check, so it needs a nonempty list; GetNumStations tells the caller.
    return this->stations[this->currentStation];
}

void
RsServer::OnRefuelStart()
{
    // The drain amount restarts at 0 when refuelling starts.
    this->timeDrainAmount = 0.0;
    // "Tankstelle" has no sound rule, so only the "energy" request below makes a sound.
    this->OnScreenImage("Tankstelle");
    this->PlayNamedSound("energy");
}

void
RsServer::OnRefuelStop()
{
    // Only hides the station image; any image shown since it stays up.
    if (this->currentImage == "Tankstelle") {
        this->imageShown = false;
    }
    this->StopNamedSound("energy");
}

//------------------------------------------------------------------------------
void
RsServer::AddBoss()
{
    this->bossCount++;
}

void
RsServer::OnBossKilled()
{
    // When the last registered boss dies, the five-second end delay starts in game server time.
    // TriggerEndDelay then ends the level.
    this->bossCount--;
    if (0 == this->bossCount) {
        this->endDelay = true;
        this->endDelayStart = this->GetTime();
    }
}

int
RsServer::GetBossCount() const
{
    return this->bossCount;
}

void
RsServer::AddEnemy()
{
    this->enemyCount++;
}

void
RsServer::RegisterKill(int kind, int points)
{
    k_assert(kind >= 0 && kind < NumKillStats);
    // The stat adds twice the points; for example, a kill worth 150 gives 300. killCount counts
    // kills of all kinds.
    this->killStats[kind] += 2 * points;
    this->killCount++;
}

void
RsServer::ResetKillStats()
{
    for (int& kills : this->killStats) {
        kills = 0;
    }
}

int
RsServer::GetKillStat(int kind) const
{
    k_assert(kind >= 0 && kind < NumKillStats);
    return this->killStats[kind];
}

void
RsServer::SnapshotStatistics()
{
    this->statistics.enemies = this->enemyCount;
    // Kills are capped at the registered enemies; for example, 12 kills of 10 enemies are stored
    // as 10.
    this->statistics.kills = this->killCount < this->enemyCount ? this->killCount : this->enemyCount;
    this->statistics.lives = this->lives;
    this->statistics.cloudlords = this->cloudlordCount;
    const int index = this->currentLevelIndex;
    const double used = this->levels[index].timeLimit - this->remainingTime;
    // Boss levels record the time left and other levels the time used. For example, with a limit
    // of 120 and 45 remaining, a normal level stores 75. A negative result is clamped to 0.
    double time = this->IsBossLevel(index) ? this->remainingTime : used;
    this->statistics.time = time < 0.0 ? 0.0 : time;
}

void
RsServer::ResetStatistics()
{
    // A value-initialized Statistics replaces all the fields at once.
    this->statistics = Statistics();
}

int
RsServer::GetStatKills() const
{
    return this->statistics.kills;
}

int
RsServer::GetStatEnemies() const
{
    return this->statistics.enemies;
}

int
RsServer::GetStatLives() const
{
    return this->statistics.lives;
}

int
RsServer::GetStatCloudlords() const
{
    return this->statistics.cloudlords;
}

double
RsServer::GetStatTime() const
{
    return this->statistics.time;
}

//------------------------------------------------------------------------------
void
RsServer::ResetItemHints()
{
    for (bool& hint : this->itemHints) {
        hint = true;
    }
}

void
RsServer::ShowItemHint(int hint)
{
    k_assert(hint >= 0 && hint < NumItemHints);
    // Each hint shows only once until ResetItemHints. The image name is "Item" plus the number;
    // for example, hint 2 shows "Item2".
    if (!this->itemHints[hint]) {
        return;
    }
    this->itemHints[hint] = false;
    kString name;
    name.Format("Item%d", hint);
    this->OnScreenImage(name);
}

//------------------------------------------------------------------------------
int
RsServer::GetPlayerHitpoints() const
{
    if (!this->player.isvalid()) {
        return 0;
    }
    // Truncated toward zero and clamped, so a player below 0 hitpoints reads as 0.
    const int hitpoints = int(this->player->GetHitpoints());
    return hitpoints < 0 ? 0 : hitpoints;
}

float
RsServer::GetPlayerFuel() const
{
    const RsPlayerEntity* plane = this->GetPlane();
    // The plane burns on past empty; the HUD reads that as 0.
    return plane ? std::max(0.0f, plane->GetFuel()) : 0.0f;
}

/// The game's plane, or null while the player is the side-scroller's.
RsPlayerEntity*
RsServer::GetPlane() const
{
    // Checks the class before the static cast, so a player of another class gives null instead of
    // a wrong cast.
    if (!this->player.isvalid() || !this->player->IsA(RsPlayerEntity::RTTI)) {
        return nullptr;
    }
    return static_cast<RsPlayerEntity*>(this->player.get());
}

void
RsServer::SetPlayerClass(int c)
{
    this->playerClass = c;
}

int
RsServer::GetPlayerClass() const
{
    return this->playerClass;
}

/**
    Each slot's current weapon with its munition and upgrades; slot 2 only
    while it has a weapon (-1 marks none).
*/
void
RsServer::SavePlayerState()
{
    if (!this->player.isvalid()) {
        return;
    }
    // Slots are numbered from 1, while savedWeapons is indexed from 0.
    for (int slot = 1; slot <= NumWeaponSlots; slot++) {
        SavedWeapon& saved = this->savedWeapons[slot - 1];
        const ScWeaponEntity* weapon = this->player->GetSlotWeapon(slot);
        // An empty slot is saved as index -1 with zero values, and RestorePlayerState skips it.
        saved.index = weapon ? this->player->GetCurrentWeaponIndex(slot) : -1;
        saved.munition = weapon ? weapon->GetMunition() : 0;
        saved.multishoot = weapon ? weapon->GetMultishoot() : 0;
        saved.power = weapon ? weapon->GetPower() : 0;
        saved.fireInterval = weapon ? weapon->GetFireRate() : 0.0f;
    }
}

void
RsServer::RestorePlayerState()
{
    if (this->player.isvalid()) {
        for (int slot = 1; slot <= NumWeaponSlots; slot++) {
            const SavedWeapon& saved = this->savedWeapons[slot - 1];
            // Skips empty slots and indices beyond the new player's weapon list.
            if (-1 == saved.index || saved.index >= this->player->GetNumWeapons()) {
                continue;
            }
            this->player->SetCurrentWeaponIndex(slot, saved.index);
            ScWeaponEntity* weapon = this->player->GetWeaponAt(saved.index);
            weapon->SetMunition(saved.munition);
            weapon->SetMultishoot(saved.multishoot);
            weapon->SetPower(saved.power);
            weapon->SetFireRate(saved.fireInterval);
        }
    }
    // App time goes back to 0 even without a player, because TriggerTimer counts the level's limit
    // down from App time 0 and TriggerFirstSecond watches its first second.
    Application::App::Instance()->SetTime(0.0);
}

bool
RsServer::IsChained() const
{
    return this->chained;
}

//------------------------------------------------------------------------------
void
RsServer::SetPaused(bool b)
{
    this->paused = b;
}

bool
RsServer::IsPaused() const
{
    return this->paused;
}

void
RsServer::SetLoading(bool b)
{
    this->loading = b;
}

bool
RsServer::IsLoading() const
{
    return this->loading;
}

bool
RsServer::IsGameCompleted() const
{
    return this->gameCompleted;
}

void
RsServer::SetReturnState(const kString& state)
{
    this->returnState = state;
}

const kString&
RsServer::GetReturnState() const
{
    return this->returnState;
}

bool
RsServer::IsMusicMuted() const
{
    return this->musicMuted;
}

bool
RsServer::IsEndDelay() const
{
    return this->endDelay;
}

Jukebox*
RsServer::GetJukebox() const
{
    // Null while no jukebox exists.
    return this->jukebox.isvalid() ? this->jukebox.get() : nullptr;
}

//------------------------------------------------------------------------------
void
RsServer::OnWeaponFired(kString bulletLocation)
{
    if (!this->jukebox.isvalid()) {
        return;
    }
    ApplySoundRule(this->jukebox.get(), FindRule(WeaponFiredRules, bulletLocation), bulletLocation);
    // Firing updates the jukebox at once; OnWeaponEvent and OnHit leave their requests for a later
    // update.
    this->jukebox->Update();
}

void
RsServer::OnWeaponEvent(kString bulletLocation)
{
    if (this->jukebox.isvalid()) {
        ApplySoundRule(this->jukebox.get(), FindRule(WeaponEventRules, bulletLocation), bulletLocation);
    }
}

/// The request takes effect at the jukebox's next update.
void
RsServer::OnHit(kString what)
{
    if (this->jukebox.isvalid()) {
        ApplySoundRule(this->jukebox.get(), FindRule(HitRules, what), what);
    }
}

void
RsServer::PlayNamedSound(kString name)
{
    if (!this->jukebox.isvalid()) {
        return;
    }
    ApplySoundRule(this->jukebox.get(), FindRule(NamedSoundRules, name), name);
    this->jukebox->Update();
}

void
RsServer::StopNamedSound(kString name)
{
    if (this->jukebox.isvalid() && this->jukebox->IsPlaying(name.Get())) {
        this->jukebox->Stop(name.Get());
        this->jukebox->Update();
    }
}

//------------------------------------------------------------------------------
/**
    The per-frame rules. The exit and the time rules need both the camera
    and the player; without them (a level still loading, a test level) they
    wait instead of touching an entity that is not there.
*/
void
RsServer::Trigger()
{
    // A pause also skips the base server's trigger.
    if (this->paused) {
        return;
    }
    // The exit and time rules need both camera and player.
    const bool ready = this->HasCamera() && this->HasPlayer();
    if (ready && this->TriggerExit()) {
        return;
    }
    // scrollStop starts at 10000; once the camera reaches it, scrolling stops.
    if (this->HasCamera() && this->CameraZ() >= this->scrollStop) {
        this->StopCameraScrolling();
    }
    this->TriggerFirstSecond();
    this->TriggerMute();
    this->TriggerOnScreenTimeouts();
    this->TriggerWatchers();
    this->TriggerTimer();
    // The image shows once, and the player is made immortal. When the image times out after three
    // seconds, TriggerOnScreenTimeouts sets the lives and hitpoints to 0, which ends the game.
    if (ready && this->remainingTime < 0.0 && !this->outOfTimeShown && !this->endDelay) {
        this->OnScreenImage("OutOfTime");
        this->outOfTimeShown = true;
        this->StopNamedSound("timeAlarm");
        this->SetPlayerImmortal(true);
    }
    // When the delay has run out, the level has ended, and the base trigger is skipped for this
    // frame.
    if (this->TriggerEndDelay()) {
        return;
    }
    ScServer::Trigger();
}

/// True when the camera passed the exit and the level ended.
bool
RsServer::TriggerExit()
{
    if (!this->levelExit.isvalid()) {
        return false;
    }
    // The z of the translation row of the exit's transform.
    const float exitZ = this->levelExit->GetTransform().m[3][2];
    const float cameraZ = this->CameraZ();
    // Once the camera passes the exit, the level ends.
    if (exitZ < cameraZ) {
        this->EndLevel();
        return true;
    }
    // Within 40 units before the exit, the image shows once. For example, exit z 500 and camera z
    // 465 give 460 < 465.
    if (!this->levelCompleteShown && exitZ - 40.0f < cameraZ) {
        this->SetPlayerImmortal(true);
        this->OnScreenImage("LevelComplete");
        this->PlayNamedSound("levelComplete");
        this->levelCompleteShown = true;
    }
    return false;
}

void
RsServer::TriggerFirstSecond()
{
    // Runs every frame during the App's first second, so the image time is refreshed each frame
    // and the image stays until three seconds after that second.
    if (Application::App::Instance()->GetTime() >= 1.0) {
        return;
    }
    this->SetPlayerImmortal(false);
    this->OnScreenImage(this->IsBossLevel(this->currentLevelIndex) ? "TimeIsRunning" : "GetReady");
}

void
RsServer::TriggerMute()
{
    // Each frame the button reads pressed toggles the mute once.
    if (!this->jukebox.isvalid() || !Input::Server::Instance()->GetButton("mute")) {
        return;
    }
    if (!this->musicMuted) {
        this->musicMuted = true;
        // Stops every music name, the end-screen music included.
        for (const char* music : LevelMusicNames) {
            this->StopNamedSound(music);
        }
    } else {
        this->musicMuted = false;
        // Muting off starts the current level's music again.
        this->jukebox->Play(LevelMusic(this->currentLevelIndex));
    }
    this->jukebox->Update();
}

void
RsServer::TriggerOnScreenTimeouts()
{
    const double now = Application::App::Instance()->GetTime();
    // Expires strictly after three seconds of App time.
    if (this->textShown && now - this->textTime > OnScreenTimeout) {
        this->textShown = false;
        this->textTime = 0.0;
    }
    if (this->imageShown && now - this->imageTime > OnScreenTimeout) {
        this->imageShown = false;
        this->imageTime = 0.0;
        // The "OutOfTime" image expiring stops scrolling and zeroes the lives and hitpoints.
        // LoseLife keeps the lives at 0, so the crash ends the run.
        if (this->currentImage == "OutOfTime") {
            this->StopCameraScrolling();
            this->lives = 0;
            if (this->player.isvalid()) {
                this->player->SetHitpoints(0.0f);
            }
        }
    }
}

void
RsServer::TriggerWatchers()
{
    if (Input::Server::Instance()->GetButton("watchOn")) {
        // Opens the console watch for the graphics values.
        kConServer::Instance()->Watch("gfx*");
    }
    this->watchTime->SetF(float(Application::App::Instance()->GetTime()));
    // The frame factor needs the camera, so without one the watcher shows 0.
    this->watchFrameDelta->SetF(this->HasCamera() ? this->GetFrameFactor() : 0.0f);
}

void
RsServer::TriggerTimer()
{
    const double now = Application::App::Instance()->GetTime();
    const double limit = this->CurrentLevel().timeLimit;
    if (this->timeItemActive) {
        if (this->timeDrain) {
            // A negative item shows limit minus now minus a drain that grows by 0.005 per frame;
            // for example, 120 - 30 - 0.5 = 89.5. A positive item leaves remainingTime unchanged,
            // so the clock holds for its duration.
            this->remainingTime = limit - now - this->timeDrainAmount;
            this->timeDrainAmount += DrainPerFrame;
        }
        // For example, AddTime(5) at time 10 holds the clock until 15; afterwards, 120 - 15 + 5
        // gives the same 110 shown before.
        if (this->timeItemEnd - now < 0.0) {
            this->timeItemActive = false;
            this->timeDrain = false;
        }
        // Refuelling goes on while a time item runs.
        this->TriggerRefuel();
        return;
    }
    this->TriggerRefuel();
    // The bonus, lowered by each refuelling step, moves the clock.
    this->remainingTime = limit - now + this->timeBonus;
    // The one-second window (29, 30] fires on every frame inside it; PlayUnlessPlaying keeps the
    // alarm from restarting.
    if (29.0 < this->remainingTime && this->remainingTime <= 30.0) {
        this->PlayNamedSound("timeAlarm");
        this->OnScreenImage("HurryUp");
    }
}

/// One refuelling step while the player refuels at a station.
void
RsServer::TriggerRefuel()
{
    // At most one step per 0.005 seconds of game time. Each step adds fuelRate and costs 0.005
    // seconds of bonus, so 200 steps cost one second.
    if (!this->IsPlayerRefuelling() || this->GetTime() - this->lastRefuelTime <= RefuelStep) {
        return;
    }
    this->AddPlayerFuel(this->fuelRate);
    this->timeBonus -= RefuelStep;
    this->lastRefuelTime = this->GetTime();
}

/// True when the end delay ran out and the level ended.
bool
RsServer::TriggerEndDelay()
{
    if (!this->endDelay) {
        return false;
    }
    // Immortal on every frame of the delay, so nothing can kill the player while the level ends.
    this->SetPlayerImmortal(true);
    if (this->GetTime() - this->endDelayStart < EndDelayTime) {
        return false;
    }
    // The game counts as completed only when the last level's delay runs out.
    if (LastLevelIndex == this->currentLevelIndex) {
        this->gameCompleted = true;
    }
    this->endDelay = false;
    this->EndLevel();
    return true;
}

void
RsServer::ClearLevelEndState()
{
    // Clears the on-screen, time-item and station state before the next level starts.
    this->musicMuted = false;
    this->textShown = false;
    this->imageShown = false;
    this->textTime = 0.0;
    this->imageTime = 0.0;
    this->levelCompleteShown = false;
    this->timeItemActive = false;
    this->timeDrain = false;
    this->timeDrainAmount = 0.0;
    this->timeItemEnd = 0.0;
    this->stations.Clear();
    this->currentStation = 0;
    this->lastRefuelTime = 0.0;
}

void
RsServer::EndLevel()
{
    this->ClearLevelEndState();
    // Marked completed here, and FinishLevel marks it again while taking the statistics.
    this->CurrentLevel().completed = true;
    this->levelExit = 0;
    this->FinishLevel();
}

float
RsServer::CameraZ() const
{
    // Needs a camera; the callers check HasCamera first.
    return this->GetCamera()->GetTransform().m[3][2];
}

//--- the player's part of the rules ------------------------------------------
void
RsServer::SetPlayerImmortal(bool b)
{
    if (this->player.isvalid()) {
        this->player->SetImmortal(b);
    }
}

bool
RsServer::IsPlayerRefuelling() const
{
    const RsPlayerEntity* plane = this->GetPlane();
    return plane && plane->IsRefuelling();
}

void
RsServer::AddPlayerFuel(float fuel)
{
    RsPlayerEntity* plane = this->GetPlane();
    if (plane) {
        plane->AddFuel(fuel);
    }
}

void
RsServer::StopCameraScrolling()
{
    if (this->HasCamera()) {
        this->GetCamera()->StopScrolling();
    }
}

/// Called while the old graphics level is still current, so an effect
/// that dies here takes its graphics out of that level.
void
RsServer::ReleaseRunningEffects()
{
    this->ClearRunningEffects();
}

//------------------------------------------------------------------------------
bool
RsServer::IsBossLevel(int index)
{
    // Boss levels are indices 5, 11 and the last one.
    return 5 == index || 11 == index || LastLevelIndex == index;
}

const char*
RsServer::LevelMusic(int index)
{
    // Indices 0-1 play level 1 music, 2-5 level 2, 6-11 level 3, and all later indices level 4.
    if (index <= 1) {
        return "PRRSLevel1";
    }
    if (index <= 5) {
        return "PRRSLevel2";
    }
    if (index <= 11) {
        return "PRRSLevel3";
    }
    return "PRRSLevel4";
}

RsServer::LevelInfo&
RsServer::CurrentLevel()
{
    // Asserts a valid index; the result is a reference into the table.
    k_assert(this->currentLevelIndex >= 0 && this->currentLevelIndex < NumLevels);
    return this->levels[this->currentLevelIndex];
}

//------------------------------------------------------------------------------
void
RsServer::BuildLevelTable()
{
    // Copies name, chaining and time limit from RsLevelTable, with every level not yet completed.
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
    // Returns -1 when the App's start level is not in the table; empty names never match.
    const kString& start = Application::App::Instance()->GetStartLevel();
    for (int i = 0; i < NumLevels; i++) {
        if (!this->levels[i].name.IsEmpty() && this->levels[i].name == start) {
            return i;
        }
    }
    return -1;
}

void
RsServer::SetCurrentLevelIndex(int index)
{
    this->currentLevelIndex = index;
}

int
RsServer::GetLevelIndex() const
{
    return this->currentLevelIndex;
}

/**
    A name outside the table takes the spare last entry, so that a test
    level or a mistyped next level never replaces a level of the game;
    finishing the spare entry ends the game.
*/
int
RsServer::FindLevelIndex(const kString& name)
{
    for (int i = 0; i < NumLevels; i++) {
        if (this->levels[i].name == name) {
            return i;
        }
    }
    // The spare entry takes the new name and the spare row's time limit, and it is never chained.
    LevelInfo& spare = this->levels[SpareLevelIndex];
    spare.name = name;
    spare.chained = false;
    spare.completed = false;
    spare.timeLimit = RsLevelTable[SpareLevelIndex].timeLimit;
    return SpareLevelIndex;
}

const RsServer::LevelInfo&
RsServer::GetLevelInfo(int index) const
{
    k_assert(index >= 0 && index < NumLevels);
    return this->levels[index];
}

void
RsServer::LoadLevel(const kString& name)
{
    k_assert2(!name.IsEmpty(), "level.IsValid()");
    // Effects are released before the index changes, while the old level is still current.
    this->ReleaseRunningEffects();
    this->currentLevelIndex = this->FindLevelIndex(name);
    // strstr finds the text anywhere in the name. On a miss, the error is logged and the load
    // still goes on.
    if (0 == strstr(name.Get(), "levels:scrollevel")) {
        kError("Could not load level '%s'! Doesn't begin with scrollevel.", name.Get());
    }
    RsApp* app = RsApp::Instance();
    const int cmdLine = app->GetCmdLineDifficulty();
    // The command-line difficulty 0..2 applies only to a start level given outside the menu.
    if (app->IsStartLevelSet() && !app->IsMenuGameStarted() && cmdLine >= 0 && cmdLine <= 2) {
        this->SetDifficulty(cmdLine);
    }
    app->SetStartLevel(name);
    // The App's state machine performs the actual load.
    app->SetRequestedState("LoadLevel");
    // Each load restarts the clock at the level's limit.
    this->remainingTime = this->CurrentLevel().timeLimit;
}

void
RsServer::LoadCurrentLevel()
{
    this->LoadLevel(this->CurrentLevel().name);
}

void
RsServer::FinishLevel()
{
    k_assert2(this->currentLevelIndex != -1, "this->currentLevelIndex != -1");
    this->ReleaseRunningEffects();
    LevelInfo& level = this->CurrentLevel();
    level.completed = true;
    // Taken before the counters below are reset, which the statistics need.
    this->SnapshotStatistics();
    this->bossCount = 0;
    this->killCount = 0;
    this->enemyCount = 0;
    this->cloudlordCount = 0;
    Application::App* app = Application::App::Instance();
    // A chained level saves the weapons for the next level. Otherwise the hints reset and the
    // server pauses, and for the last level EndGame picks the next state.
    if (level.chained) {
        this->SavePlayerState();
        this->chained = true;
        app->SetRequestedState("LevelEnd");
    } else {
        this->chained = false;
        this->ResetItemHints();
        if (LastLevelIndex != this->currentLevelIndex) {
            app->SetRequestedState("LevelEnd");
        }
        this->paused = true;
    }
    // For example, 2 lives and 37.8 seconds give 1000 + 3700 = 4700. The bonus is added for
    // EndGame and then taken off, so the score ends where it started.
    if (LastLevelIndex == this->currentLevelIndex) {
        // The bonus counts for the highscore entry only.
        const int bonus = this->lives * 500 + 100 * int(this->statistics.time);
        this->SetScore(this->GetScore() + bonus);
        this->EndGame();
        this->SetScore(this->GetScore() - bonus);
    } else if (SpareLevelIndex == this->currentLevelIndex) {
        // Finishing the spare entry ends the game.
        this->EndGame();
    } else {
        // Advances to the next level in the table.
        this->currentLevelIndex++;
    }
}

void
RsServer::EndGame()
{
    RsHighscore* list = this->GetHighscore();
    const int score = this->GetScore();
    const int count = list->GetNumPlayerRecords();
    // The score qualifies when it is at least 1 and the list is not full, or when it beats the
    // last record; for example, 1200 beats a last record of 1125.
    const bool qualifies =
        score >= 1 && (count < RsHighscore::MaxRecords || score > list->GetRecord(count - 1).score);
    if (qualifies) {
        this->newEntryPosition = this->AddHighscoreEntry(this->playerName, score);
        this->newEntry = true;
    } else {
        this->newEntry = false;
    }
    // Winning shows the level end, and everything else goes to the highscore.
    const bool won = this->gameCompleted && LastLevelIndex == this->currentLevelIndex;
    Application::App::Instance()->SetRequestedState(won ? "LevelEnd" : "Highscore");
    // Game server time restarts at 0 for the next run.
    this->SetTime(0.0);
}

void
RsServer::ResetForNewGame()
{
    Application::App::Instance()->SetTimeFactor(1.0f);
    this->ReleaseRunningEffects();
    // The current level is reset through the base server; the table index is reset further below.
    this->SetCurrentLevel(0);

    this->lives = 3;
    this->endDelay = false;
    this->endDelayStart = 0.0;
    this->gameCompleted = false;
    this->enemyCount = 0;
    this->killCount = 0;
    this->cloudlordCount = 0;
    this->bossCount = 0;
    this->stations.Clear();
    this->currentStation = 0;
    this->lastRefuelTime = 0.0;

    // Drops the list; GetHighscore creates an empty one on demand, and the cleared flag tells the
    // caller to load again.
    this->highscore = 0;
    this->highscoreLoaded = false;
    // Set before the extra-life count is reset; SetScore makes no extra-life check.
    this->SetScore(0);
    this->extraLivesGiven = 0;
    this->playerName = "";
    this->newEntryPosition = 0;
    this->newEntry = false;
    this->difficulty = DifficultyNotSet;

    this->levelExit = 0;
    this->textShown = false;
    this->imageShown = false;
    this->textTime = 0.0;
    this->imageTime = 0.0;
    this->currentLevelIndex = 0;
    this->chained = false;
    this->musicMuted = false;
    this->remainingTime = 0.0;
    this->timeItemActive = false;
    this->timeDrain = false;
    this->timeDrainAmount = 0.0;
    this->timeItemEnd = 0.0;
    this->timeBonus = 0.0;
    this->playerClass = 0;
    this->levelCompleteShown = false;
    this->outOfTimeShown = false;

    this->returnState = "MainMenu";
    this->ResetStatistics();
    this->ResetKillStats();
}

//------------------------------------------------------------------------------
RsHighscore*
RsServer::GetHighscore()
{
    // Created on first use, so callers always get a list.
    if (!this->highscore.isvalid()) {
        this->highscore = kNew(RsHighscore);
    }
    return this->highscore.get();
}

/**
    The file goes into a fresh list, so that loading twice does not list its
    records twice. A file that cannot be read gives the default list; the
    loader logs why.
*/
void
RsServer::LoadHighscore()
{
    // If the load fails, a second fresh list replaces any partly read records before the defaults
    // go in.
    this->highscore = kNew(RsHighscore);
    Loader::RsGameDataLoader loader(this->highscore.get());
    if (!loader.Load(HighscoreFileName)) {
        this->highscore = kNew(RsHighscore);
        this->SetDefaultHighscore();
    }
    // Set on success and on fallback alike.
    this->highscoreLoaded = true;
}

bool
RsServer::SaveHighscore()
{
    // Saves GetHighscore's list, which is an empty list if none existed.
    Loader::RsGameDataSaver saver(*this->GetHighscore());
    if (!saver.Save(HighscoreFileName)) {
        kPrintf("could not write highscore file '%s'\n", HighscoreFileName);
        return false;
    }
    return true;
}

void
RsServer::SetDefaultHighscore()
{
    // Each default goes through AddHighscoreEntry, so it is upper-cased and placed by Insert.
    for (const RsHighscore::PlayerRecord& record : DefaultHighscore) {
        this->AddHighscoreEntry(record.name, record.score);
    }
}

int
RsServer::AddHighscoreEntry(const kString& name, int score)
{
    RsHighscore::PlayerRecord record;
    // Names are upper-cased. Insert's returned position becomes newEntryPosition in EndGame.
    record.name = RsHighscore::ToUpperName(name);
    record.score = score;
    return this->GetHighscore()->Insert(record);
}

void
RsServer::SetHighscoreName(const kString& name, int position)
{
    // The name is later set at the position that EndGame stored.
    this->GetHighscore()->SetRecordName(position, RsHighscore::ToUpperName(name));
}

bool
RsServer::IsHighscoreLoaded() const
{
    return this->highscoreLoaded;
}

int
RsServer::GetNewEntryPosition() const
{
    return this->newEntryPosition;
}

bool
RsServer::HasNewEntry() const
{
    return this->newEntry;
}

void
RsServer::SetNewEntry(bool b)
{
    this->newEntry = b;
}

void
RsServer::SetPlayerName(const kString& name)
{
    this->playerName = name;
}

const kString&
RsServer::GetPlayerName() const
{
    return this->playerName;
}

} // namespace Game
