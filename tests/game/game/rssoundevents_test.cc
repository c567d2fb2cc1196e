// The game's sound events: every row of the mapping tables, on the
// generated sound table with a recording audio server and the seeded
// generator.
#include "game/game/rsserver.h"
#include "game/game/rsfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;

// Which entry of the rules a row goes through; Send switches on it, and only Event and Hit rows
// need a jukebox update before their sound shows in the log.
enum Hook
{
    Fired,
    Event,
    // A hit plays nothing at once: Send checks the log is still empty, then updates the jukebox.
    Hit,
    Named
};

/// How the sound answers a second event while it still plays.
enum Mode
{
    // A second event while the sound plays logs one more "start" line.
    Restart,
    // A second event while the sound plays logs nothing.
    UnlessPlaying,
    // The event logs nothing when the sound is not playing, and a single "stop" line when it is.
    StopsIt,
    // The event logs nothing at all; every such row has a null sound.
    Silent,
};

// One case of the mapping tables: what is sent, through which hook, and what the log must then
// hold.
struct Row
{
    Hook hook;
    // The string handed to the hook; Hit rows give either an entity's location or a bullet's
    // location with "PC" before it.
    const char* event;
    Mode mode;
    /// The sound; "hit", "absturzdrache" and "explo" with a random number
    /// when the row draws one.
    const char* sound;
    // Zero uses the sound as it stands; n above zero adds a number from 1 to n drawn from kRand,
    // so 3 gives "hit1", "hit2" or "hit3".
    int numbered = 0;
};

// Both table tests walk every row; rows with a null sound are Silent and are skipped where a sound
// name is needed.
const Row Rows[] = {
    { Fired, "db:Bullet:PlayerMGleicht", Restart, "PRGun_lightMG" },
    { Fired, "db:Bullet:PlayerMGmedium", Restart, "PRGun_heavyMG" },
    { Fired, "db:Bullet:PlayerMGschwer", Restart, "PRGun_cannon" },
    { Fired, "db:Bullet:PlayerRakete", Restart, "PRGun_rockets" },
    { Fired, "db:Bullet:PlayerBombe", Restart, "PRGun_bombs" },
    { Fired, "db:Bullet:Elektrozapper", Restart, "gun_zapper" },
    { Fired, "db:Bullet:Laserhandwaffe", Restart, "gun_laser" },
    { Fired, "db:Bullet:LeichtesMG", Restart, "gun_MG-light" },
    { Fired, "db:Bullet:BordMG", Restart, "gun_MG-heavy" },
    { Fired, "db:Bullet:SchweresMG", Restart, "PRGun_cannon" },
    { Fired, "db:Bullet:Rakete", Restart, "PRGun_rockets" },
    { Fired, "db:Bullet:Bombe", Restart, "PRGun_bombs" },
    { Fired, "db:Bullet:Feuerball", Restart, "gun_fireball" },
    { Fired, "db:Bullet:Flammenwerfer", Restart, "gun_fireball" },
    { Fired, "db:Bullet:GeschuetzGatling", Restart, "PRGun_cannon" },
    { Fired, "db:Bullet:GeschuetzRocket", Restart, "PRGun_rockets" },
    { Fired, "db:Bullet:GeschuetzWumme", Restart, "PRGun_cannon" },
    { Fired, "db:Bullet:MegaSchweresMG", Restart, "PRGun_cannon" },
    { Fired, "db:Bullet:Granatgeschoss", Silent, nullptr },
    { Event, "db:Bullet:PlayerMGleicht", Restart, "waffepfeil" },
    { Event, "db:Bullet:PlayerRakete", Silent, nullptr },
    { Hit, "db:NPC:Luftmine", Restart, "hit", 3 },
    { Hit, "db:Geschuetz:Launcher", Restart, "hit", 3 },
    { Hit, "db:Geschuetz:Gatling", Restart, "hit", 3 },
    { Hit, "db:Geschuetz:Wumme", Restart, "hit", 3 },
    { Hit, "db:NPC:Default NPC", Restart, "hit", 3 },
    { Hit, "db:NPC:Kraehe", UnlessPlaying, "hit_crow" },
    { Hit, "db:NPC:Gewitterwolke", Restart, "hit", 3 },
    { Hit, "db:NPC:g1_ballon", Restart, "hit", 3 },
    { Hit, "db:NPC:g2_rotor", Restart, "hit", 3 },
    { Hit, "db:NPC:g2_go_kart", Restart, "hit", 3 },
    { Hit, "db:NPC:g3_ridingthebomb", Restart, "hit", 3 },
    { Hit, "db:NPC:g4_bike", Restart, "hit", 3 },
    { Hit, "db:NPC:g4_plane", Restart, "hit", 3 },
    { Hit, "db:NPC:g3_turbine", Restart, "hit", 3 },
    { Hit, "db:NPC:g5_plane1", Restart, "hit", 3 },
    { Hit, "db:NPC:g5_plane3", Restart, "hit", 3 },
    { Hit, "db:NPC:g6_megaplane", Restart, "hit", 3 },
    { Hit, "db:NPC:g6_superplane", Restart, "hit", 3 },
    { Hit, "db:NPC:Fatbot", Restart, "hit", 3 },
    { Hit, "db:NPC:Blockbot", Restart, "hit", 3 },
    { Hit, "db:NPC:Megaendgegner", Restart, "hit", 3 },
    { Hit, "db:NPC:Megaendgegner1", Restart, "hit", 3 },
    { Hit, "db:NPC:Megaendgegner2", Restart, "hit", 3 },
    { Hit, "db:NPC:Megaendgegner3", Restart, "hit", 3 },
    { Hit, "db:NPC:Megaendgegner3_1_6", Restart, "hit", 3 },
    { Hit, "db:NPC:Megaendgegner2_2_6", Restart, "hit", 3 },
    { Hit, "db:NPC:Megaendgegner1_2_6", Restart, "hit", 3 },
    { Hit, "PCdb:Bullet:Elektrozapper", Restart, "hit_PR-zapper" },
    { Hit, "PCdb:Bullet:Laserhandwaffe", Restart, "hit_PR-laser" },
    { Hit, "PCdb:Bullet:LeichtesMG", Restart, "hit_PR-light" },
    { Hit, "PCdb:Bullet:BordMG", Restart, "hit_PR-heavy" },
    { Hit, "PCdb:Bullet:SchweresMG", Restart, "hit_PR-heavy" },
    { Hit, "PCdb:Bullet:Granatgeschoss", Restart, "hit_PR-heavy" },
    { Hit, "PCdb:Bullet:Rakete", Restart, "hit_PR-heavy" },
    { Hit, "PCdb:Bullet:Feuerball", Restart, "hit_PR-heavy" },
    { Hit, "PCdb:Bullet:Flammenwerfer", Restart, "hit_PR-light" },
    { Hit, "PCdb:Bullet:GeschuetzGatling", Restart, "hit_PR-heavy" },
    { Hit, "PCdb:Bullet:GeschuetzRocket", Restart, "hit_PR-heavy" },
    { Hit, "PCdb:Bullet:GeschuetzWumme", Restart, "hit_PR-heavy" },
    { Hit, "db:NPC:Kraehe2", Silent, nullptr },
    { Hit, "db:NPC:g7_plane", Silent, nullptr },
    { Named, "NpcDeath", Restart, "absturzdrache", 7 },
    { Named, "PcCollide", UnlessPlaying, "helikollision" },
    { Named, "itemkeulen", UnlessPlaying, "item_weapons" },
    { Named, "itemleben", UnlessPlaying, "item_repair" },
    { Named, "itemschutzschild", UnlessPlaying, "itemschutzschild" },
    { Named, "itemdrachenzahn", UnlessPlaying, "itemdrachenzahn" },
    { Named, "itempoints", Restart, "item_goldcoin" },
    { Named, "itemcoins", UnlessPlaying, "coins" },
    { Named, "Multi", UnlessPlaying, "item_multifire" },
    { Named, "FireRate", UnlessPlaying, "item_speedfire" },
    { Named, "Power", UnlessPlaying, "item_gunpower" },
    { Named, "itemtime", UnlessPlaying, "item_time" },
    { Named, "item_time", UnlessPlaying, "item_time" },
    { Named, "itemspeed", UnlessPlaying, "item_oil" },
    { Named, "button_select", Restart, "button_select" },
    { Named, "petroville-treffer", UnlessPlaying, "petroville-treffer" },
    { Named, "StartBinde", UnlessPlaying, "schutzschild" },
    { Named, "StopBinde", StopsIt, "schutzschild" },
    { Named, "StartFeuer", UnlessPlaying, "waffefeuer" },
    { Named, "StopFeuer", StopsIt, "waffefeuer" },
    { Named, "db:Bullet:PlayerBombe", Restart, "explo1" },
    { Named, "TurrentExplosion", Restart, "explo1" },
    { Named, "Explosion", Restart, "explo", 3 },
    { Named, "explo1", Restart, "explo1" },
    { Named, "explo2", Restart, "explo2" },
    { Named, "explo3", Restart, "explo3" },
    { Named, "hit_airmine", Restart, "hit_airmine" },
    { Named, "Cloudlord", Silent, nullptr },
    { Named, "Thunder", UnlessPlaying, "cloud_rumble" },
    { Named, "PRRSTitel", UnlessPlaying, "PRRSTitel" },
    { Named, "PRRSEndscreen", UnlessPlaying, "PRRSEndscreen" },
    { Named, "cloud_flash", UnlessPlaying, "cloud_flash" },
    { Named, "game_over", Restart, "game_over" },
    { Named, "plane_crash1", Restart, "plane_crash1" },
    { Named, "energy", UnlessPlaying, "energy" },
    { Named, "crows_rotor", UnlessPlaying, "crows_rotor" },
    { Named, "crows", UnlessPlaying, "crows" },
    { Named, "plane_yellow-cycle", UnlessPlaying, "plane_yellow-cycle" },
    { Named, "plane_yellow-dam", UnlessPlaying, "plane_yellow-dam" },
    { Named, "plane_red-cycle", UnlessPlaying, "plane_red-cycle" },
    { Named, "plane_red-dam", UnlessPlaying, "plane_red-dam" },
    { Named, "plane_silver-cycle", UnlessPlaying, "plane_silver-cycle" },
    { Named, "plane_silver-dam", UnlessPlaying, "plane_silver-dam" },
    { Named, "hit_kollision", UnlessPlaying, "hit_kollision" },
    { Named, "GUI-alarm1", UnlessPlaying, "GUI-alarm1" },
    { Named, "GUI-alarm2", UnlessPlaying, "GUI-alarm2" },
    { Named, "MultishootMax", UnlessPlaying, "GUI-alarm1" },
    { Named, "FireRateMax", UnlessPlaying, "GUI-alarm1" },
    { Named, "PowerMax", UnlessPlaying, "GUI-alarm1" },
    { Named, "Extralife", Silent, nullptr },
    { Named, "levelComplete", UnlessPlaying, "levelComplete" },
    { Named, "timeAlarm", UnlessPlaying, "timeAlarm" },
    // Image names that are no sound events.
    { Named, "LevelComplete", Silent, nullptr },
    { Named, "GetReady", Silent, nullptr },
    { Named, "HurryUp", Silent, nullptr },
    { Named, "explosion", Silent, nullptr },
};

// Runs the rows against the rules of the fixture, whose log holds one "start name" or "stop name"
// line per sound action.
class RsSoundEventsTest : public RsServerFixture
{
protected:
    // Sends one row the way the game would and, for Event and Hit, runs the jukebox update so the
    // sound reaches the log before the caller reads it.
    void Send(const Row& row)
    {
        Game::RsServer& rules = this->Rules();
        switch (row.hook) {
        case Fired:
            rules.OnWeaponFired(row.event);
            break;
        case Event:
            rules.OnWeaponEvent(row.event);
            // Without this update the weapon event's sound would not yet be logged.
            rules.GetJukebox()->Update();
            break;
        case Hit:
            // Hits wait for the next update.
            rules.OnHit(row.event);
            // Proves the hit is queued rather than played before the update below.
            EXPECT_TRUE(this->Log().empty()) << row.event;
            rules.GetJukebox()->Update();
            break;
        case Named:
            rules.PlayNamedSound(row.event);
            break;
        }
    }

    /// The sound the row plays with the generator at seed.
    static std::string Expected(const Row& row, unsigned seed)
    {
        // Plain rows expect the name as it stands.
        if (0 == row.numbered) {
            return row.sound;
        }
        // Seeding here draws the same number the rules will draw once the test seeds again before
        // Send; with numbered 3, kRand() % 3 + 1 lies from 1 to 3.
        kSeedRand(seed);
        return row.sound + std::to_string(kRand() % row.numbered + 1);
    }
};

} // namespace

TEST_F(RsSoundEventsTest, EveryRowOfTheTables)
{
    // Each row is checked under four seeds, so numbered rows meet more than one drawn suffix.
    Jukebox* box = this->Rules().GetJukebox();
    for (const Row& row : Rows) {
        for (unsigned seed : { 1u, 2u, 5u, 11u }) {
            // Each seed starts with nothing playing and an empty log; a sound left playing by the
            // last seed would make an UnlessPlaying row log nothing.
            box->StopAll();
            this->ClearLog();
            // Expected is only called for rows with a sound; Silent rows get an empty name that is
            // never compared.
            const std::string sound = row.sound ? Expected(row, seed) : "";
            // Expected used up the generator's first draw, so it is seeded again for Send to draw
            // that same number.
            kSeedRand(seed);
            // A stopping row first meets nothing playing and must log nothing; then its sound is
            // started by hand and the second event must log exactly one stop.
            if (StopsIt == row.mode) {
                this->Send(row);
                EXPECT_TRUE(this->Log().empty()) << row.event;
                box->Play(sound.c_str());
                // The update lets the hand-started sound count as playing before the log is
                // cleared.
                box->Update();
                this->ClearLog();
                this->Send(row);
                EXPECT_EQ(Strings{ "stop " + sound }, this->Log()) << row.event;
                continue;
            }
            // Fired and Named rows log at once; Event and Hit rows log through the update inside
            // Send.
            this->Send(row);
            if (Silent == row.mode) {
                EXPECT_TRUE(this->Log().empty()) << row.event;
                continue;
            }
            EXPECT_EQ(Strings{ "start " + sound }, this->Log()) << row.event << " seed " << seed;
            // Again while it plays.
            this->ClearLog();
            // Seeded again so a numbered Restart row draws the same suffix and matches "start "
            // plus the expected sound.
            kSeedRand(seed);
            this->Send(row);
            // Nothing stopped the first sound, so only Restart rows log again; UnlessPlaying rows
            // must stay quiet.
            const Strings again = (Restart == row.mode) ? Strings{ "start " + sound } : Strings{};
            EXPECT_EQ(again, this->Log()) << row.event << " again";
        }
    }
}

// Over 199 seeds the drawn suffixes must cover every number: three hit sounds, seven crash sounds,
// three explosions, as the rows for Fatbot, NpcDeath and Explosion give.
TEST_F(RsSoundEventsTest, EveryRandomNumberIsReached)
{
    std::set<std::string> hits, crashes, explosions;
    // No StopAll between seeds: all three sounds are Restart rows, so each seed logs them anew.
    for (unsigned seed = 1; seed < 200; seed++) {
        kSeedRand(seed);
        this->ClearLog();
        this->Rules().OnHit("db:NPC:Fatbot");
        this->Rules().PlayNamedSound("NpcDeath");
        this->Rules().PlayNamedSound("Explosion");
        // The indexes below assume one line per call, in the order hit, crash, explosion.
        ASSERT_EQ(3u, this->Log().size());
        hits.insert(this->Log()[0]);
        crashes.insert(this->Log()[1]);
        explosions.insert(this->Log()[2]);
    }
    EXPECT_EQ((std::set<std::string>{ "start hit1", "start hit2", "start hit3" }), hits);
    EXPECT_EQ(7u, crashes.size());
    EXPECT_EQ(3u, explosions.size());
}

// plane_crash2 has no row above; starting it while plane_crash1 plays first stops plane_crash1.
TEST_F(RsSoundEventsTest, PlaneCrashTwoStopsCrashOneFirst)
{
    this->Rules().PlayNamedSound("plane_crash1");
    this->ClearLog();
    this->Rules().PlayNamedSound("plane_crash2");
    EXPECT_EQ((Strings{ "stop plane_crash1", "start plane_crash2" }), this->Log());
    this->ClearLog();
    // With plane_crash1 already stopped, a second plane_crash2 logs only its start.
    this->Rules().PlayNamedSound("plane_crash2");
    EXPECT_EQ((Strings{ "start plane_crash2" }), this->Log());
}

TEST_F(RsSoundEventsTest, StopNamedSoundStopsOnlyAPlayingSound)
{
    // Stopping a sound that is not playing logs nothing.
    this->Rules().StopNamedSound("crows");
    EXPECT_TRUE(this->Log().empty());
    this->Rules().PlayNamedSound("crows");
    this->ClearLog();
    // The same call logs a stop once the sound plays.
    this->Rules().StopNamedSound("crows");
    EXPECT_EQ((Strings{ "stop crows" }), this->Log());
    // Names the table lacks do no harm.
    this->Rules().StopNamedSound("nosuch");
    this->Rules().OnWeaponFired("db:Bullet:nosuch");
}

// Every sound the rules ask for is a row of the generated table.
TEST_F(RsSoundEventsTest, TheGeneratedTableHoldsEverySound)
{
    // Every name a row can produce must be found; FindSound gives -1 for a missing name.
    Jukebox* box = this->Rules().GetJukebox();
    for (const Row& row : Rows) {
        if (!row.sound) {
            continue;
        }
        // Plain rows count as one, so the loop runs once with the bare name.
        const int count = row.numbered ? row.numbered : 1;
        for (int n = 1; n <= count; n++) {
            // Numbered rows are checked for each suffix from 1 to n, e.g. "explo1" to "explo3".
            const std::string name = row.numbered ? row.sound + std::to_string(n) : row.sound;
            EXPECT_NE(-1, box->FindSound(name.c_str())) << name;
        }
    }
    // The level music is looked up in the same table though no row plays it.
    for (const char* music : { "PRRSLevel1", "PRRSLevel2", "PRRSLevel3", "PRRSLevel4" }) {
        EXPECT_NE(-1, box->FindSound(music)) << music;
    }
}
