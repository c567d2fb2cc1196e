/*
 * Defines the sound table as one static array whose rows come from three macros, each fixing a
 * folder, file extension, stream and loop flags, and a category for its kind of sound. Each macro
 * argument is spliced into the path by adjacent string literal concatenation, so files must be
 * written as literals. kSoundListSize is computed from the array, so adding or removing a row
 * updates it. kFindSound looks names up by a linear scan of the same array.
 */
#include "tools/content/ksoundlist.h"

#include <cstring>

// Music rows stream and loop under "music/" with ".ogg"; K_MUSIC("PRRSTitel", "title") gives the
// file "music/title.ogg".
#define K_MUSIC(name, file) { name, "music/" file ".ogg", true, true, "music" }
// Looping effects are WAV files under "fx/" that load whole rather than stream.
#define K_LOOP(name, file) { name, "fx/" file ".wav", false, true, "effect" }
// One-shot effects differ from K_LOOP only in the loop flag being false.
#define K_SHOT(name, file) { name, "fx/" file ".wav", false, false, "effect" }

// File names are lower case: archives store their entries that way.
const kSoundListEntry kSoundList[] = {
    // Music: title and highscore screens, the four worlds, the end screen.
    K_MUSIC("PRRSTitel", "title"),
    K_MUSIC("PRRSLevel1", "level1"),
    K_MUSIC("PRRSLevel2", "level2"),
    K_MUSIC("PRRSLevel3", "level3"),
    K_MUSIC("PRRSLevel4", "level4"),
    K_MUSIC("PRRSEndscreen", "endscreen"),

    // Engines of the three plane classes, healthy and damaged.
    K_LOOP("plane_red-cycle", "plane_red-cycle"),
    K_LOOP("plane_red-dam", "plane_red-dam"),
    K_LOOP("plane_yellow-cycle", "plane_yellow-cycle"),
    K_LOOP("plane_yellow-dam", "plane_yellow-dam"),
    K_LOOP("plane_silver-cycle", "plane_silver-cycle"),
    K_LOOP("plane_silver-dam", "plane_silver-dam"),

    // Sounds that run until the game stops them.
    K_LOOP("GUI-alarm1", "gui-alarm1"),
    K_LOOP("GUI-alarm2", "gui-alarm2"),
    K_LOOP("energy", "energy"),
    K_LOOP("item_oil", "item_oil"),
    K_LOOP("item_time", "item_time"),
    K_LOOP("gun_flame", "gun_flame"),
    K_LOOP("levelComplete", "levelcomplete"),
    K_LOOP("timeAlarm", "timealarm"),
    K_LOOP("crows", "crows"),
    K_LOOP("schutzschild", "schutzschild"),
    K_LOOP("waffewasser", "waffewasser"),
    K_LOOP("waffefeuer", "waffefeuer"),

    // Weapons.
    K_SHOT("PRGun_lightMG", "prgun_lightmg"),
    K_SHOT("PRGun_heavyMG", "prgun_heavymg"),
    K_SHOT("PRGun_cannon", "prgun_cannon"),
    K_SHOT("PRGun_rockets", "prgun_rockets"),
    K_SHOT("PRGun_bombs", "prgun_bombs"),
    K_SHOT("gun_zapper", "gun_zapper"),
    K_SHOT("gun_laser", "gun_laser"),
    K_SHOT("gun_MG-light", "gun_mg-light"),
    K_SHOT("gun_MG-heavy", "gun_mg-heavy"),
    K_SHOT("gun_fireball", "gun_fireball"),
    K_SHOT("waffepfeil", "waffepfeil"),

    // Hits on enemies and on the player, collisions.
    K_SHOT("hit1", "hit1"),
    K_SHOT("hit2", "hit2"),
    K_SHOT("hit3", "hit3"),
    K_SHOT("hit_crow", "hit_crow"),
    K_SHOT("hit_PR-zapper", "hit_pr-zapper"),
    K_SHOT("hit_PR-laser", "hit_pr-laser"),
    K_SHOT("hit_PR-light", "hit_pr-light"),
    K_SHOT("hit_PR-heavy", "hit_pr-heavy"),
    K_SHOT("hit_kollision", "hit_kollision"),
    K_SHOT("hit_airmine", "hit_airmine"),
    K_SHOT("helikollision", "helikollision"),

    // Item pick-ups.
    K_SHOT("item_weapons", "item_weapons"),
    K_SHOT("item_repair", "item_repair"),
    K_SHOT("itemschutzschild", "itemschutzschild"),
    K_SHOT("itemdrachenzahn", "itemdrachenzahn"),
    K_SHOT("item_goldcoin", "item_goldcoin"),
    K_SHOT("coins", "coins"),
    K_SHOT("item_multifire", "item_multifire"),
    K_SHOT("item_speedfire", "item_speedfire"),
    K_SHOT("item_gunpower", "item_gunpower"),
    K_SHOT("petroville-treffer", "petroville-treffer"),

    // Explosions, crashes and the weather.
    K_SHOT("explo1", "explo1"),
    K_SHOT("explo2", "explo2"),
    K_SHOT("explo3", "explo3"),
    K_SHOT("absturzdrache1", "absturzdrache1"),
    K_SHOT("absturzdrache2", "absturzdrache2"),
    K_SHOT("absturzdrache3", "absturzdrache3"),
    K_SHOT("absturzdrache4", "absturzdrache4"),
    K_SHOT("absturzdrache5", "absturzdrache5"),
    K_SHOT("absturzdrache6", "absturzdrache6"),
    K_SHOT("absturzdrache7", "absturzdrache7"),
    K_SHOT("plane_crash1", "plane_crash1"),
    K_SHOT("plane_crash2", "plane_crash2"),
    K_SHOT("cloud_rumble", "cloud_rumble"),
    K_SHOT("cloud_flash", "cloud_flash"),
    K_SHOT("crows_rotor", "crows_rotor"),

    // Menus.
    K_SHOT("button_select", "button_select"),
    K_SHOT("game_over", "game_over"),
};

#undef K_MUSIC
#undef K_LOOP
#undef K_SHOT

// Computed here, where the array's full type is visible; the header only sees an array of unknown
// size.
const int kSoundListSize = int(sizeof(kSoundList) / sizeof(kSoundList[0]));

const kSoundListEntry* kFindSound(const char* name)
{
    // strcmp makes the match exact and case-sensitive, so "crows" and "Crows" differ; name must
    // not be null. With duplicate names the first row is returned.
    for (const kSoundListEntry& e : kSoundList) {
        if (0 == strcmp(e.name, name)) {
            return &e;
        }
    }
    return nullptr;
}
