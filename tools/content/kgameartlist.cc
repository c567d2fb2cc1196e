/*
 * Holds the game's art list as constant tables, with linear name lookups over them. Resources,
 * textures, brushes, fonts, page panels, page titles, help lines and the name lists for states,
 * events, joints and colliding scenery are each a static array with a matching element count. The
 * local macros expand short rows into full aggregate initializers and are undefined once their
 * table is built, so they do not leak into later code. Every lookup compares names exactly,
 * case-sensitively, and returns the first match, so an earlier entry hides a later one of the same
 * name.
 */
#include "tools/content/kgameartlist.h"

#include <cstring>

// Each of these five macros expands to a kArtResource initializer in field order (name, kind, x,
// y, z, look); the macro chosen fixes the kind, so moving a row to another macro changes only its
// kArtKind.
#define K_CHAR(name, x, y, z, look) { name, kArtKind::Character, x, y, z, look }
#define K_OBJ(name, x, y, z, look) { name, kArtKind::Object, x, y, z, look }
#define K_SCENE(name, x, y, z, look) { name, kArtKind::Scenery, x, y, z, look }
#define K_FX(name, x, y, z, look) { name, kArtKind::Effect, x, y, z, look }
#define K_PARTICLE(name, x, y, z, look) { name, kArtKind::Particle, x, y, z, look }
// Builds the name by pasting string literals together, so letter and frame must be literals:
// K_CLOUD("a", "1", ...) names "characters/cloud_thunder_a_01_". Every cloud frame is an Object of
// 14 x 10 x 20.
#define K_CLOUD(letter, frame, look)                                                              \
    K_OBJ("characters/cloud_thunder_" letter "_0" frame "_", 14, 10, 20, look)
// Expands to four comma-separated rows, frames "1" to "4", each with its own suffix on the look;
// the three uses below therefore add twelve resources.
#define K_CLOUD_FRAMES(letter, look)                                                              \
    K_CLOUD(letter, "1", look ", resting"), K_CLOUD(letter, "2", look ", lit from inside"),       \
        K_CLOUD(letter, "3", look ", a lightning bolt below"), K_CLOUD(letter, "4", look ", fading")

// The array's length comes from its initializers, so rows can be added or removed freely; the
// count below follows automatically.
const kArtResource kArtResources[] = {
    // The player's planes, one per class, their wrecks and damage overlays.
    K_CHAR("pc/hero_red", 4, 3, 7, "the beginner's red rotor-kite with three seats"),
    K_CHAR("pc/hero", 4, 3, 7, "the sprinter's slim yellow rotor-kite"),
    K_CHAR("pc/hero_silver", 4, 3, 7, "the bomber's heavy silver rotor-kite"),
    K_CHAR("pc/hero_red_death", 4, 3, 7, "the red kite breaking apart and falling"),
    K_CHAR("pc/hero_death", 4, 3, 7, "the yellow kite breaking apart and falling"),
    K_CHAR("pc/hero_silver_death", 4, 3, 7, "the silver kite breaking apart and falling"),
    K_OBJ("pc/hero_wood_trash1", 4, 3, 7, "loose planks and thin smoke on the red kite"),
    K_OBJ("pc/hero_wood_trash2", 4, 3, 7, "broken planks, torn cloth and fire on the red kite"),
    K_OBJ("pc/hero_trash1", 4, 3, 7, "dented metal and thin smoke on a metal kite"),
    K_OBJ("pc/hero_trash2", 4, 3, 7, "torn metal, sparks and fire on a metal kite"),
    K_OBJ("characters/copter_stone", 4, 3, 7, "the player's kite turned to grey stone"),
    K_CHAR("characters/rider_archer", 1, 1.8f, 1, "the front rider: aims a bow, a crossbow, throws an axe"),
    K_CHAR("characters/rider_mechanic", 1, 1.8f, 1, "a rider in goggles working the engine"),
    K_CHAR("characters/rider_lookout", 1, 1.8f, 1, "a rider with a spyglass at the back"),

    // Enemies of the first world: meadows.
    K_CHAR("characters/luftmine", 3, 3, 3, "a spiked air mine bobbing on a small balloon"),
    K_CHAR("characters/kraehe", 2, 2, 3, "a big black crow with an iron beak"),
    K_CHAR("characters/ballon", 6, 8, 6, "a patched hot-air balloon with a gunner in the basket"),
    // Enemies of the second world: peaks and caves.
    K_CHAR("characters/rotor", 4, 3, 5, "a small gyrocopter with a pilot and a gun"),
    K_CHAR("characters/gokart", 4, 3, 6, "an armoured go-kart with a gun pointing up, on the ground"),
    K_CHAR("characters/bombrider", 3, 3, 6, "a goblin riding a finned bomb"),
    K_CHAR("characters/turbine", 6, 6, 8, "a squat fighter built around a roaring turbine"),
    // Enemies of the third world: the iron citadel.
    K_CHAR("characters/bike", 3, 4, 6, "a motorbike gunner racing along the floor"),
    K_CHAR("characters/plane_g4", 5, 3, 7, "a light propeller plane painted with skulls"),
    K_CHAR("characters/plane_g5a", 6, 3, 8, "a twin-engined fighter"),
    K_CHAR("characters/plane_g5b", 6, 4, 9, "a heavier fighter with a rear gunner"),
    K_CHAR("characters/superplane", 8, 5, 12, "a jet-like attack plane"),
    K_CHAR("characters/megaplane", 12, 7, 16, "a flying gun platform with four engines"),
    K_CHAR("characters/blockbot", 6, 8, 6, "a walking block of iron with a zapper arm"),
    // Bosses.
    K_CHAR("characters/boss_zeppelin", 20, 18, 30, "the meadows' boss: a zeppelin bristling with guns"),
    K_CHAR("characters/boss_ironclad", 16, 16, 20, "a red armoured flying fortress with cannons"),
    K_CHAR("characters/boss_stormhawk", 16, 14, 22, "a blue mechanical hawk spitting fire"),
    // Turrets on floors and ceilings; the joint "muzzle" ends their barrel.
    K_CHAR("characters/turret_gatling", 4, 4, 4, "a gatling gun on a pivot"),
    K_CHAR("characters/turret_launcher", 5, 5, 5, "a shell launcher that opens a hatch"),
    K_CHAR("characters/turret_wumme", 6, 6, 6, "a heavy cannon in an armoured dome"),
    // Thunder clouds: four frames each, shown in turn when they flash.
    K_CLOUD_FRAMES("a", "a dark grey thunder cloud"),
    K_CLOUD_FRAMES("b", "a wide purple thunder cloud"),
    K_CLOUD_FRAMES("c", "a tall black thunder cloud"),

    // Bullets.
    K_OBJ("bullets/player_shot", 1, 0.8f, 2.2f, "a glowing yellow bolt with a white-hot core"),
    K_OBJ("bullets/player_heavy", 1, 1.2f, 2.6f, "a large orange bolt"),
    K_OBJ("bullets/player_rocket", 1, 1, 2.5f, "a small rocket with a flame"),
    K_OBJ("bullets/player_bomb", 1.6f, 1.6f, 1.6f, "a round black bomb in a hot ring"),
    K_OBJ("bullets/enemy_shot", 1, 1.8f, 1.8f, "a red glowing ball with a white-hot core in a dark rim"),
    K_OBJ("bullets/enemy_heavy", 1, 1.6f, 2.4f, "a large red tracer in a dark rim"),
    K_OBJ("bullets/enemy_shell", 1.2f, 1.8f, 2.8f, "a grey shell glowing at both ends"),
    K_OBJ("bullets/laser", 0.6f, 1.1f, 3.6f, "a green laser streak"),
    K_OBJ("bullets/zapper", 1, 2.2f, 2.2f, "a blue electric ball"),
    K_OBJ("bullets/fireball", 2, 2.4f, 2.4f, "a burning fireball"),
    // Weapon models on the player's kite; enemy weapons are never shown.
    K_OBJ("weapons/mg_light", 1, 0.6f, 2, "a light machine gun"),
    K_OBJ("weapons/mg_medium", 1, 0.8f, 2.5f, "a twin machine gun"),
    K_OBJ("weapons/mg_heavy", 1.2f, 1, 3, "a heavy cannon"),
    K_OBJ("weapons/bomb_rack", 1.5f, 1, 2, "a rack of bombs under the kite"),
    K_OBJ("weapons/rocket_pod", 1.5f, 1, 2.5f, "a pod of rockets"),
    K_OBJ("weapons/enemy_gun", 0.5f, 0.5f, 1, "a plain gun"),
    // Items, spinning slowly.
    K_OBJ("items/power", 2.5f, 2.5f, 2.5f, "a red crystal: stronger shots"),
    K_OBJ("items/multishot", 2.5f, 2.5f, 2.5f, "a fan of three arrows: more shots"),
    K_OBJ("items/firerate", 2.5f, 2.5f, 2.5f, "a lightning sign: faster shots"),
    K_OBJ("items/coin", 2.5f, 2.5f, 2.5f, "a gold coin marked 10"),
    K_OBJ("items/repairkit", 2.5f, 2.5f, 2.5f, "a wrench and a red cross"),
    K_OBJ("items/hourglass", 2.5f, 2.5f, 2.5f, "an hourglass: slow motion"),
    K_OBJ("items/fuelcan", 2.5f, 2.5f, 2.5f, "a green fuel can"),
    K_OBJ("items/speed", 2.5f, 2.5f, 2.5f, "a winged boot"),
    K_OBJ("items/moneybag", 2.5f, 2.5f, 2.5f, "a bag of coins"),
    K_OBJ("items/rocket", 2.5f, 2.5f, 2.5f, "a rocket in a crate"),
    K_OBJ("items/bomb", 2.5f, 2.5f, 2.5f, "a bomb in a crate"),
    K_OBJ("items/mg", 2.5f, 2.5f, 2.5f, "a cannon in a crate"),
    K_OBJ("items/clock", 2.5f, 2.5f, 2.5f, "an alarm clock: more time"),
    // Props.
    K_OBJ("props/fillingstation", 10, 10, 12, "a fuel tower with a glowing pump on top"),
    K_OBJ("props/platform_wood", 6, 2, 16, "a floating wooden platform"),
    K_OBJ("props/platform_rock", 6, 3, 16, "a floating slab of rock"),
    K_OBJ("props/platform_steel", 6, 2, 16, "a floating steel girder"),

    // Scenery of the meadows; ground pieces are 100 long, their top at +6.
    K_SCENE("levels/w1_ground", 40, 12, 100, "green meadow with a dirt road"),
    K_SCENE("levels/w1_hills", 60, 40, 200, "rolling green hills far behind"),
    K_SCENE("levels/w1_tree", 6, 14, 6, "a round oak tree"),
    K_SCENE("levels/w1_farm", 20, 14, 24, "a farmhouse with a red roof and a barn"),
    K_SCENE("levels/w1_windmill", 10, 30, 10, "a windmill turning its sails"),
    K_SCENE("levels/w1_sky", 10, 460, 400, "a bright morning sky with soft clouds"),
    // Scenery of the peaks and caves.
    K_SCENE("levels/w2_ground", 40, 12, 100, "grey rock with patches of snow"),
    K_SCENE("levels/w2_mountains", 80, 80, 240, "snowy peaks far behind"),
    K_SCENE("levels/w2_rock", 10, 16, 12, "a jagged rock pillar"),
    K_SCENE("levels/w2_ceiling", 40, 14, 100, "a cave roof with icicles, its bottom at -6"),
    K_SCENE("levels/w2_pine", 5, 12, 5, "a dark pine tree"),
    K_SCENE("levels/w2_sky", 10, 460, 400, "a stormy blue-grey sky"),
    // Scenery of the iron citadel.
    K_SCENE("levels/w3_ground", 40, 12, 100, "riveted steel floor with rails"),
    K_SCENE("levels/w3_factory", 60, 40, 200, "factory halls with lit windows far behind"),
    K_SCENE("levels/w3_chimney", 10, 60, 10, "a smoking brick chimney"),
    K_SCENE("levels/w3_tower", 10, 26, 10, "a steel tower with warning lights"),
    K_SCENE("levels/w3_girder", 40, 10, 100, "a ceiling of girders and pipes, its bottom at -5"),
    K_SCENE("levels/w3_sky", 10, 460, 400, "an orange smog sky at dusk"),

    // Effects.
    K_FX("effects/explosion", 8, 8, 8, "a fiery explosion"),
    K_FX("effects/explosion_big", 16, 16, 16, "a large explosion with debris"),
    K_FX("effects/impact", 2, 2, 2, "a small spark of a hit"),
    K_FX("effects/impact_big", 4, 4, 4, "a burst of a heavy hit"),
    K_FX("effects/muzzle", 2, 2, 2, "a muzzle flash"),
    K_FX("effects/muzzle_big", 3, 3, 3, "a large muzzle flash"),
    K_FX("effects/spark", 3, 3, 3, "blue electric sparks"),
    K_FX("effects/fire", 5, 5, 5, "a burst of flames"),
    K_FX("effects/smoke", 4, 6, 4, "a trail of light grey smoke"),
    K_FX("effects/smoke_dark", 5, 8, 5, "thick black smoke with embers"),
    K_FX("effects/feathers", 6, 6, 6, "black feathers flying apart"),
    K_FX("effects/flash", 30, 30, 30, "a white flash filling the view"),
    K_FX("effects/none", 0, 0, 0, "nothing: an empty node"),
    K_PARTICLE("effects/firebeam", 2, 2, 20, "a stream of fire"),
    K_PARTICLE("effects/waterbeam", 2, 2, 20, "a jet of water"),
};

#undef K_CLOUD_FRAMES
#undef K_CLOUD
#undef K_PARTICLE
#undef K_FX
#undef K_SCENE
#undef K_OBJ
#undef K_CHAR

// Element count from sizeof, cast to int to match the lookups' int loop index; it is fixed at
// compile time and never needs editing by hand.
const int kArtResourcesSize = int(sizeof(kArtResources) / sizeof(kArtResources[0]));

// Texture names carry their assign and extension ("textures:....dds"), unlike brush names, so
// kFindArtTexture needs the full string.
const kArtImage kArtTextures[] = {
    { "textures:texts/start.dds", 1024, 768, "the picture shown while a level loads: \"Get ready!\"" },
    { "textures:gui/MenuInOut.dds", 256, 256, "the menu's frame" },
    { "textures:gui/MenuInOutactive.dds", 256, 256, "the menu's frame, highlighted" },
    { "textures:gui/MenuHelp.dds", 256, 256, "the help page's heading" },
    { "textures:gui/MenuHighscore.dds", 256, 256, "the highscore page's heading" },
    { "textures:gui/MenuCredits.dds", 256, 256, "the credits page's heading" },
};
const int kArtTexturesSize = int(sizeof(kArtTextures) / sizeof(kArtTextures[0]));

// K_SCREEN rows fill the whole 1024 x 768 reference display, and K_MESSAGE rows share one 512 x
// 128 size.
#define K_SCREEN(name, look) { name, 1024, 768, look }
// Expands to two brushes: K_BUTTON("btnmmstart", "\"Start\"") gives "btnmmstart_n" and
// "btnmmstart_p", both 160 x 64, the second with ", pressed" added to its look.
#define K_BUTTON(name, look) { name "_n", 160, 64, look }, { name "_p", 160, 64, look ", pressed" }
#define K_MESSAGE(name, look) { name, 512, 128, look }
// Expands to eleven 64 x 64 brushes, "rs<colour>player0" to "rs<colour>player10"; for "yellow"
// they run "rsyellowplayer0" to "rsyellowplayer10". The three uses below add 33 brushes.
#define K_PORTRAITS(colour)                                                                       \
    { "rs" colour "player0", 64, 64, "the pilot, " colour " frame, unhurt" },                     \
        { "rs" colour "player1", 64, 64, "the pilot, " colour " frame, 81-90 %" },                \
        { "rs" colour "player2", 64, 64, "the pilot, " colour " frame, 71-80 %" },                \
        { "rs" colour "player3", 64, 64, "the pilot, " colour " frame, 61-70 %" },                \
        { "rs" colour "player4", 64, 64, "the pilot, " colour " frame, 51-60 %" },                \
        { "rs" colour "player5", 64, 64, "the pilot, " colour " frame, 41-50 %" },                \
        { "rs" colour "player6", 64, 64, "the pilot, " colour " frame, 31-40 %" },                \
        { "rs" colour "player7", 64, 64, "the pilot, " colour " frame, 21-30 %" },                \
        { "rs" colour "player8", 64, 64, "the pilot, " colour " frame, 11-20 %" },                \
        { "rs" colour "player9", 64, 64, "the pilot, " colour " frame, 2-10 %" },                 \
        { "rs" colour "player10", 64, 64, "the pilot, " colour " frame, nearly down" }

// Brush names are bare, with no assign or extension; each row here becomes one brush of the game's
// skin.
const kArtImage kArtBrushes[] = {
    // Menu pages and their buttons.
    K_SCREEN("mainmenu_bg", "the title picture with the game's name"),
    K_SCREEN("help_bg", "the controls explained"),
    K_SCREEN("credits_bg", "the makers of the game"),
    K_SCREEN("menuhc_bg", "the highscore page"),
    K_BUTTON("btnmmstart", "\"Start\""),
    K_BUTTON("btnmmhighscore", "\"Highscore\""),
    K_BUTTON("btnmmhelp", "\"Help\""),
    K_BUTTON("btnmmcredits", "\"Credits\""),
    K_BUTTON("btnmmexit", "\"Exit\""),
    { "btncontinue_n", 192, 64, "the plate of the highscore page's text button" },
    { "btncontinue_p", 192, 64, "the plate of the highscore page's text button, pressed" },
    { "black_alpha", 16, 16, "a clear brush, stretched behind the in-game windows that lie over the game (HUD, messages)" },
    { "rspauseveil", 16, 16, "a black veil behind the pause menu, dimming the game while it waits" },
    { "rspause", 512, 128, "\"Pause\"" },
    { "textcursor", 4, 32, "the text cursor" },
    K_SCREEN("mission_options_bg", "the difficulty page"),
    { "mission_options_easy_n", 256, 64, "\"Easy\"" },
    { "mission_options_easy_h", 256, 64, "\"Easy\", highlighted" },
    { "mission_options_medium_n", 256, 64, "\"Medium\"" },
    { "mission_options_medium_h", 256, 64, "\"Medium\", highlighted" },
    { "mission_options_hard_n", 256, 64, "\"Hard\"" },
    { "mission_options_hard_h", 256, 64, "\"Hard\", highlighted" },
    // Level end and between the worlds.
    K_SCREEN("rsendabrechnung", "the level-end tally page"),
    { "btnmorebig_n", 192, 64, "\"More\"" },
    { "btnmorebig_h", 192, 64, "\"More\", pressed" },
    { "btnmorebig_p", 192, 64, "\"More\", highlighted" },
    { "btnmorebig_d", 192, 64, "\"More\", disabled" },
    K_SCREEN("pause_screen1_bg", "the meadows conquered, the peaks ahead"),
    K_SCREEN("pause_screen2_bg", "the peaks conquered, the citadel ahead"),
    K_SCREEN("pause_screen3_bg", "the citadel fallen: victory"),
    // The HUD.
    { "rskanister", 48, 48, "a fuel can" },
    { "rshealth", 72, 48, "the frame of the health figure, with a heart" },
    K_PORTRAITS("yellow"),
    K_PORTRAITS("red"),
    K_PORTRAITS("white"),
    { "rsyellowlife", 24, 24, "a yellow life token" },
    { "rswhitelife", 24, 24, "a white life token" },
    { "rsredlife", 24, 24, "a red life token" },
    { "rsweaponstatus", 96, 48, "the frame of the second weapon" },
    { "rsweaponmglight", 28, 32, "the light machine gun" },
    { "rsweaponcanon", 28, 32, "the twin machine gun" },
    { "rsweaponmgheavy", 28, 32, "the heavy cannon" },
    { "rsweaponbombs", 28, 32, "bombs" },
    { "rsweaponrocket", 28, 32, "rockets" },
    { "rsnothing", 28, 32, "an empty weapon slot" },
    { "rsinfinity", 96, 48, "the weapon frame with an infinity sign" },
    { "rspointsonly", 192, 56, "the frame of the score" },
    { "ingametime", 144, 48, "the frame of the level time" },
    // On-screen messages, all of one size.
    K_MESSAGE("ingameknife", "\"Knife\""),
    K_MESSAGE("ingamestone", "\"Stone\""),
    K_MESSAGE("rsfuelkan", "\"Refuelling\" with a fuel can"),
    K_MESSAGE("rsgameover", "\"Game Over\""),
    K_MESSAGE("rscloudlord", "\"Cloudlord bonus!\""),
    K_MESSAGE("rsgetready", "\"Get ready!\""),
    K_MESSAGE("rslevelcom", "\"Level complete!\""),
    K_MESSAGE("rsbonustime", "\"Bonus time!\""),
    K_MESSAGE("rspowershot", "\"Power shot!\""),
    K_MESSAGE("rsspeedup", "\"Speed up!\""),
    K_MESSAGE("rsbonuspoints", "\"Bonus points!\""),
    K_MESSAGE("rsrepairkit", "\"Repair kit!\""),
    K_MESSAGE("rsslowmo", "\"Slow motion!\""),
    K_MESSAGE("rsmultishot", "\"Multi shot!\""),
    K_MESSAGE("rsrapidfire", "\"Rapid fire!\""),
    K_MESSAGE("rslightmg", "\"Machine gun!\""),
    K_MESSAGE("rsheavymg", "\"Heavy cannon!\""),
    K_MESSAGE("rsrocket", "\"Rockets!\""),
    K_MESSAGE("rsdabomb", "\"Da bomb!\""),
    K_MESSAGE("rsrefuel", "\"Fuel!\""),
    K_MESSAGE("rsextralife", "\"Extra life!\""),
    K_MESSAGE("rstimerunning", "\"The time is running!\""),
    K_MESSAGE("rsoutoftime", "\"Out of time!\""),
    K_MESSAGE("rshurryup", "\"Hurry up!\""),
};

#undef K_PORTRAITS
#undef K_MESSAGE
#undef K_BUTTON
#undef K_SCREEN

// Counted after macro expansion, so each K_BUTTON adds two to this count and each K_PORTRAITS adds
// eleven.
const int kArtBrushesSize = int(sizeof(kArtBrushes) / sizeof(kArtBrushes[0]));

// The highscore and tally panels frame their tables with a margin: ten rows
// of 32 pixels centred at 0.4 of the page and nine centred at 0.5, the
// tally's title at 0.2 inside its panel.
const kArtPanel kArtPanels[] = {
    { "help_bg", 50, 140, 974, 695 },
    { "credits_bg", 140, 170, 884, 680 },
    { "menuhc_bg", 258, 120, 826, 494 },
    { "rsendabrechnung", 165, 112, 790, 560 },
    { "mission_options_bg", 312, 300, 712, 640 },
};
// Rows are (page brush, x0, y0, x1, y1) in picture pixels; "help_bg" spans 974 - 50 = 924 by 695 -
// 140 = 555. Every page named in the panels above also appears in kArtBrushes.
const int kArtPanelsSize = int(sizeof(kArtPanels) / sizeof(kArtPanels[0]));

// The highscore page's title stands where the page's title label centres it,
// at 0.1 of the page, above its panel.
const kArtPageTitle kArtPageTitles[] = {
    { "help_bg", "How to fly", 80, 84 },
    { "credits_bg", "Credits", 90, 92 },
    { "menuhc_bg", "Highscore", 77, 72 },
    { "rsendabrechnung", "Level complete", 56, 64 },
    { "pause_screen1_bg", "The meadows are free!", 90, 72 },
    { "pause_screen2_bg", "The peaks are conquered!", 90, 72 },
    { "pause_screen3_bg", "Victory!", 120, 120 },
};
// Only pages listed above have a title; "mission_options_bg" has a panel but no title, so
// kFindArtPageTitle returns null for it.
const int kArtPageTitlesSize = int(sizeof(kArtPageTitles) / sizeof(kArtPageTitles[0]));

// Columns are action, keyboard, mouse, controller; an empty string means no input of that kind
// does the action, so readers must test for "" rather than for null.
const kArtHelpControl kArtHelpControls[] = {
    { "steer left, right, up, down", "arrow keys", "moving the mouse", "stick (x and y)" },
    { "move left, right, up, down", "A, D, W, S", "", "" },
    { "move into the depth", "Shift (held)", "", "" },
    { "fire the main weapon", "Space (held)", "left button", "button 0" },
    { "fire the second weapon", "Ctrl (held)", "right button", "button 1" },
    { "choose weapon slot 1 / 2", "1 / 2", "", "button 2 / button 3" },
    { "pause and resume", "P or Pause", "", "button 7" },
    { "end the game (to the highscore)", "Esc", "", "button 6" },
    { "confirm (e.g. the highscore name)", "Return", "", "button 0" },
    { "music on and off", "M", "", "" },
    { "developer console", "F12", "", "" },
};
// Eleven help lines; the count follows the initializers.
const int kArtHelpControlsSize = int(sizeof(kArtHelpControls) / sizeof(kArtHelpControls[0]));

// Rows are (font name, typeface, height, bold); only the name is looked up, by kFindArtFont, and
// the other fields are handed on unchanged.
const kArtFont kArtFonts[] = {
    { "FontRsIngame28", "Arial", 22, true },
    { "FontRsIngame32", "Arial", 32, true },
    { "FontRsIngame42", "Arial", 42, true },
    { "FontVt", "DejaVu Sans", 24, false },
    { "FontLarge", "Arial", 48, true },
};
const int kArtFontsSize = int(sizeof(kArtFonts) / sizeof(kArtFonts[0]));

// kIsArtCharacterState matches against these exact strings, so "Idle" or "idle " is not a state.
const char* const kArtCharacterStates[] = {
    "idle", "idle2", "test", "death", "hit", "hit2", "shoot", "ready", "readyend", "bogen", "armbrust_kurz",
    "axtr_messer",
};
const int kArtCharacterStatesSize = int(sizeof(kArtCharacterStates) / sizeof(kArtCharacterStates[0]));

// "start" fires the shot of enemies and turrets; "shake" shakes the camera.
const char* const kArtCharacterEvents[] = { "start", "shake", "stop" };
// Three event names; no lookup below reads this list, only the exported array and its count.
const int kArtCharacterEventsSize = int(sizeof(kArtCharacterEvents) / sizeof(kArtCharacterEvents[0]));

// Hardpoint joints, checked by kIsArtJoint; "muzzle" is the joint that ends a turret's barrel.
const char* const kArtJoints[] = { "root", "muzzle" };
const int kArtJointsSize = int(sizeof(kArtJoints) / sizeof(kArtJoints[0]));
// Each name here is also a Scenery row in kArtResources; the names carry no assign or extension,
// as in that table.
const char* const kArtCollidingScenery[] = { "levels/w1_ground", "levels/w2_ground",  "levels/w3_ground",
                                             "levels/w2_ceiling", "levels/w3_girder", "levels/w2_rock",
                                             "levels/w3_tower" };
// Seven colliding pieces: three grounds, two roofs, a rock and a tower.
const int kArtCollidingScenerySize = int(sizeof(kArtCollidingScenery) / sizeof(kArtCollidingScenery[0]));

namespace
{

// Scans list[0..size) in order and returns the first row whose name equals the given one, so a
// duplicate name later in a table is never found. T only needs a const char* member named name.
// Each call costs one strcmp per row before the match; name must point to a NUL-terminated string.
template <class T>
const T* FindByName(const T* list, int size, const char* name)
{
    for (int i = 0; i < size; i++) {
        // strcmp returns 0 only for an exact byte match, so case and trailing spaces count.
        if (0 == strcmp(list[i].name, name)) {
            return &list[i];
        }
    }
    // No row matched, or size was zero or negative, so the loop never ran.
    return nullptr;
}

// The same linear scan as FindByName, over a plain array of C strings, reporting only whether a
// match exists.
bool Holds(const char* const* list, int size, const char* name)
{
    for (int i = 0; i < size; i++) {
        if (0 == strcmp(list[i], name)) {
            return true;
        }
    }
    return false;
}

} // namespace

const kArtResource* kFindArtResource(const char* name)
{
    // Resource names carry no "gfxlib:" prefix or ".k2" suffix, e.g. "characters/kraehe".
    return FindByName(kArtResources, kArtResourcesSize, name);
}

const kArtImage* kFindArtTexture(const char* name)
{
    // Only a full name such as "textures:gui/MenuHelp.dds" matches; "gui/MenuHelp.dds" returns
    // null.
    return FindByName(kArtTextures, kArtTexturesSize, name);
}

const kArtImage* kFindArtBrush(const char* name)
{
    // Button brushes are stored with their suffix, so "btnmmstart" alone returns null while
    // "btnmmstart_n" is found.
    return FindByName(kArtBrushes, kArtBrushesSize, name);
}

const kArtFont* kFindArtFont(const char* name)
{
    // The name is the font's key, e.g. "FontVt", not its typeface.
    return FindByName(kArtFonts, kArtFontsSize, name);
}

const kArtPanel* kFindArtPanel(const char* screen)
{
    // screen is a page's brush name; pages without a panel, such as "pause_screen1_bg", give null.
    return FindByName(kArtPanels, kArtPanelsSize, screen);
}

const kArtPageTitle* kFindArtPageTitle(const char* screen)
{
    // Looks up by the page's brush name, the same key kFindArtPanel uses.
    return FindByName(kArtPageTitles, kArtPageTitlesSize, screen);
}

bool kIsArtCharacterState(const char* name)
{
    // Case-sensitive membership test in kArtCharacterStates.
    return Holds(kArtCharacterStates, kArtCharacterStatesSize, name);
}

bool kIsArtJoint(const char* name)
{
    // Membership test in kArtJoints; with two entries, only "root" and "muzzle" give true.
    return Holds(kArtJoints, kArtJointsSize, name);
}

const char* kArtKindName(kArtKind kind)
{
    // Each of the five enumerators returns its lower-case name directly.
    switch (kind) {
        case kArtKind::Character: return "character";
        case kArtKind::Object:    return "object";
        case kArtKind::Scenery:   return "scenery";
        case kArtKind::Effect:    return "effect";
        case kArtKind::Particle:  return "particle";
    }
    // Reached only for a value outside the five enumerators, such as one cast from an int; it then
    // reads as "object".
    return "object";
}
