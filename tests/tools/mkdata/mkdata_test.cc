// The game's data set: the tree the build wrote passes the check; broken
// trees and broken templates are refused with a line naming what broke;
// the levels grow harder and each world keeps its own look and enemies.
#include "content/kgameartlist.h"
#include "content/ksoundlist.h"
#include "game/loader/rsgameschema.h"
#include "kdatacheck.h"
#include "kdatatree.h"
#include "kencounters.h"
#include "kgamelevels.h"
#include "mathlib/matrix44.h"
#include "mathlib/quaternion.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace
{

/// The data set, built once for all tests; each test changes a copy.
const kGameData& Generated()
{
    // Built on the first call and kept for the rest of the process, so the generator runs once per
    // test binary; tests that change data take a copy (kGameData data = Generated()) and never
    // touch this one.
    static const kGameData data = kBuildGameData();
    return data;
}

// Joins the problem lines, each ended by a newline, so a failed expectation prints every problem
// the check found and not only the awaited one.
std::string Lines(const kDataProblems& problems)
{
    std::string text;
    for (const std::string& line : problems.GetLines()) {
        text += line + "\n";
    }
    return text;
}

kLevelData& Level(kGameData& data, int index)
{
    // The index is a level table index, so Level(d, 0) is the level the messages call
    // scrollevel1_part1 and Level(d, 11) is scrollevel2_part6.
    return data.levels[size_t(index)];
}

/// The objects of a level whose location starts with the text.
std::vector<kLevelWriter::Object*> Objects(kLevelData& level, const std::string& loc)
{
    // Pointers into level.objects stay valid only while that vector is not resized; callers change
    // the object at once.
    std::vector<kLevelWriter::Object*> found;
    for (kLevelWriter::Object& o : level.objects) {
        // compare(0, n, loc) == 0 is a prefix test: "db:NPC:" matches "db:NPC:Kraehe", and an
        // empty text matches every object.
        if (0 == o.loc.compare(0, loc.size(), loc)) {
            found.push_back(&o);
        }
    }
    return found;
}

void RemoveObjects(kLevelData& level, const std::string& loc)
{
    // Erase-remove with the same prefix test as Objects, so every object whose location starts
    // with the text goes, in one pass.
    level.objects.erase(std::remove_if(level.objects.begin(), level.objects.end(),
                                       [&](const kLevelWriter::Object& o) { return 0 == o.loc.compare(0, loc.size(), loc); }),
                        level.objects.end());
}

std::string& Cell(kGameData& data, const char* table, const char* row, const char* column)
{
    kDataTable* t = data.FindDbTable(table);
    // Returns a reference into the row, so assigning to Cell(...) changes that table of the given
    // data in place.
    return t->GetRow(t->FindRow(row))[size_t(t->ColumnIndex(column))];
}

/// The world (1 to 3) of a level table index.
int WorldOf(int index)
{
    // Six table indices per world: 0 to 5 give world 1, 6 to 11 world 2, and 12 and above world 3;
    // for example index 14 is in world 3.
    return (index < 6) ? 1 : ((index < 12) ? 2 : 3);
}

class GameDataTest : public kKernelFixture
{
protected:
    GameDataTest()
    {
        // Muted so the many problems the broken cases make do not flood the test output.
        this->kernel.log.Mute();
    }

    /// Writes the data into a tree, with the sound files in place (empty:
    /// the check asks only that they exist).
    void WriteTree(const kTestTempDir& tree, const kGameData& data)
    {
        // One empty file per list entry; an entry that shares a file with another only writes it
        // again.
        for (int i = 0; i < kSoundListSize; i++) {
            tree.Write(std::string("export/sound/") + kSoundList[i].file, "");
        }
        // The assigns are pointed at the temporary tree first, then the data is written; the
        // checks that follow run against the same assigns. The ASSERT returns only from this
        // helper, not from the calling test.
        kSetDataAssigns(tree.Path());
        ASSERT_TRUE(kWriteGameData(data));
    }
};

} // namespace

TEST_F(GameDataTest, TheTreeTheBuildWroteIsComplete)
{
    // Points the assigns at the source directory, so this checks the tree the build left there,
    // not a generated copy.
    kSetDataAssigns(KESTREL_SOURCE_DIR);
    kDataProblems problems;
    EXPECT_TRUE(kCheckDataTree(kCheckOptions(), problems)) << Lines(problems);

    // The data set stays small: a few megabytes of text.
    uintmax_t bytes = 0;
    // Sums the sizes of regular files only; directories and other entries add zero.
    for (const char* folder : { "/data/tables", "/export/levels", "/export/anims/levels" }) {
        for (const auto& f : std::filesystem::recursive_directory_iterator(KESTREL_SOURCE_DIR + std::string(folder))) {
            bytes += f.is_regular_file() ? f.file_size() : 0;
        }
    }
    // 50u << 20 is 50 MiB, 52,428,800 bytes.
    EXPECT_LT(bytes, 50u << 20);
}

TEST_F(GameDataTest, TheGeneratedDataHoldsTogetherAndComesOutTheSameEveryTime)
{
    kDataProblems problems;
    kValidateGameData(Generated(), problems);
    EXPECT_TRUE(problems.IsEmpty()) << Lines(problems);

    // A second, independent build; matching object counts, names and z positions object by object
    // show the generator gives the same output on each run, at least in those fields.
    const kGameData again = kBuildGameData();
    ASSERT_EQ(Generated().levels.size(), again.levels.size());
    for (size_t l = 0; l < again.levels.size(); l++) {
        const kLevelData& a = Generated().levels[l];
        const kLevelData& b = again.levels[l];
        ASSERT_EQ(a.objects.size(), b.objects.size()) << a.file;
        for (size_t o = 0; o < a.objects.size(); o++) {
            EXPECT_EQ(a.objects[o].name, b.objects[o].name);
            EXPECT_EQ(a.objects[o].pos.z, b.objects[o].pos.z);
        }
    }
}

TEST_F(GameDataTest, TheCheckRefusesBrokenTrees)
{
    struct Case
    {
        const char* name;
        /// A change of the tables, written over the tree's...
        std::function<void(kGameData&)> tables;
        /// ...or of one file of the tree, which goes when there is no edit.
        const char* file;
        std::function<std::string(std::string)> edit;
        const char* expected;
    };
    // Each case sets either tables, which rewrites the tables from a changed copy, or file, which
    // is edited when edit is set and deleted otherwise.
    const Case cases[] = {
        { "a column removed", [](kGameData& d) { d.FindDbTable("NPC")->RemoveColumn("Radius"); }, nullptr, nullptr,
          "db.xml: table NPC: no column 'Radius'" },
        { "a cell of the wrong type", [](kGameData& d) { Cell(d, "NPC", "Kraehe", "Points") = "many"; }, nullptr,
          nullptr, "row Kraehe: column Points: 'many' is no int" },
        { "a row the code names", [](kGameData& d) { Cell(d, "PC", "Beginner", "Id") = "Novice"; }, nullptr, nullptr,
          "no row 'Beginner', which the game names" },
        { "an effect the game creates",
          [](kGameData& d) { d.effects.GetRow(d.effects.FindRow("Small Impact"))[0] = "Tiny Impact"; }, nullptr,
          nullptr, "no effect 'Small Impact', which the game creates" },
        { "the boss's explosion",
          [](kGameData& d) { d.effects.GetRow(d.effects.FindRow("Explosion"))[0] = "Boom"; }, nullptr, nullptr,
          "no effect 'Explosion', which the game creates" },
        { "a level", nullptr, "export/levels/scrollevel1_part4.xml", nullptr, "levels:scrollevel1_part4.xml: missing" },
        { "a path file", nullptr, "export/anims/levels/scrollevel2_part1/camera_001.kanim2", nullptr,
          "scrollevel2_part1/camera_001.kanim2: missing" },
        { "a sound file", nullptr, "export/sound/fx/explo2.wav", nullptr,
          "its file 'sound:fx/explo2.wav' is missing" },
        { "a level of another application", nullptr, "export/levels/scrollevel3_part2.xml",
          [](std::string text) { return text.replace(text.find("AppName=\"Tollgate\""), 18, "AppName=\"Gatetoll\""); },
          "scrollevel3_part2.xml: its root needs AppName" },
    };
    // One tree for all cases: each case breaks it, checks, and puts it back before the next.
    kTestTempDir tree;
    this->WriteTree(tree, Generated());
    for (const Case& c : cases) {
        // A fresh copy per case, so a table change never carries into later cases.
        kGameData data = Generated();
        std::string original;
        if (c.tables) {
            c.tables(data);
            ASSERT_TRUE(kWriteGameTables(data));
        } else {
            // The file is read before it is changed or deleted, so its text can be written back
            // afterwards.
            original = tree.Read(c.file);
            if (c.edit) {
                tree.Write(c.file, c.edit(original));
            } else {
                // With no edit the file is deleted, which the check must report as missing.
                std::filesystem::remove(tree / c.file);
            }
        }
        kDataProblems problems;
        EXPECT_FALSE(kCheckDataTree(kCheckOptions(), problems)) << c.name;
        // Passes when the expected text is among the problems; other problems may be reported too.
        EXPECT_TRUE(problems.Mentions(c.expected)) << c.name << ":\n" << Lines(problems);
        // Restores the unchanged tables or the saved file; without this, a later case could fail
        // for this case's damage instead of its own.
        if (c.tables) {
            ASSERT_TRUE(kWriteGameTables(Generated()));
        } else {
            tree.Write(c.file, original);
        }
    }
    kDataProblems problems;
    // A passing check here shows every restore brought the tree back to the state it had before
    // the first case.
    EXPECT_TRUE(kCheckDataTree(kCheckOptions(), problems)) << "restored:\n" << Lines(problems);
}

TEST_F(GameDataTest, TheArtIsCheckedWhenAsked)
{
    kTestTempDir tree;
    this->WriteTree(tree, Generated());
    kDataProblems problems;
    // The default options leave art out, so the tree passes even though it holds no art files.
    EXPECT_TRUE(kCheckDataTree(kCheckOptions(), problems)) << Lines(problems);
    kCheckOptions art;
    art.art = true;
    // Reuses problems from the first check, which was empty if that check passed; with art on, the
    // same tree fails because no art resource or skin brush was written into it.
    EXPECT_FALSE(kCheckDataTree(art, problems));
    EXPECT_TRUE(problems.Mentions("resource 'gfxlib:characters/kraehe.k2' is missing"));
    EXPECT_TRUE(problems.Mentions("brush 'rsgetready' is missing from the skin"));
}

TEST_F(GameDataTest, TheGeneratorRefusesInconsistentTemplates)
{
    struct Case
    {
        const char* name;
        std::function<void(kGameData&)> change;
        const char* expected;
    };
    // Level indices follow the level table; Objects(...)[0] takes the first match and needs the
    // level to hold such an object.
    const Case cases[] = {
        { "no exit", [](kGameData& d) { RemoveObjects(Level(d, 0), "db:LoadLevel:"); },
          "levels:scrollevel1_part1.xml: no exit" },
        { "no camera path", [](kGameData& d) { Objects(Level(d, 1), "db:SideScrollCamera:")[0]->anim.clear(); },
          "scrollevel1_part2.xml: needs one side-scroll camera with a path" },
        { "a missing row", [](kGameData& d) { Objects(Level(d, 2), "db:NPC:")[0]->loc = "db:NPC:Nobody"; },
          "'db:NPC:Nobody' names no row" },
        { "an enemy without a path", [](kGameData& d) { Objects(Level(d, 2), "db:NPC:")[0]->anim.clear(); },
          "an enemy without a path never moves or shoots" },
        { "an unknown column", [](kGameData& d) { Objects(Level(d, 7), "db:NPC:")[0]->attrs.push_back({ "Hitpoint", "5" }); },
          "'Hitpoint' is no column of the table NPC" },
        { "a bool override as a word",
          [](kGameData& d) { Objects(Level(d, 7), "db:Items:")[0]->attrs = { { "Moves", "false" } }; },
          "Moves: 'false' is no bool" },
        { "a malformed action", [](kGameData& d) { Cell(d, "NPC", "Kraehe", "OnDeath") = "CreateGold(5;"; },
          "'CreateGold(5' is no action" },
        { "an unknown command", [](kGameData& d) { Cell(d, "NPC", "g1_ballon", "OnHit") = "Explode(1);"; },
          "unknown command \"Explode\"" },
        { "an item that is no row",
          [](kGameData& d) { Cell(d, "NPC", "g1_ballon", "OnDeath") = "CreateItem(db:Items:Gold);"; },
          "'db:Items:Gold' names no row" },
        { "a shooter that plays no shoot animation",
          [](kGameData& d) { Cell(d, "NPC", "g1_ballon", "OnShoot") = "Nothing(0);"; },
          "row g1_ballon: column OnShoot: shoots, but plays no \"shoot\" animation" },
        { "a formation of shooters that plays no shoot animation",
          [](kGameData& d) { Cell(d, "GroupNPC", "g2_rotor", "OnShoot") = "PlayAnimation(hit);"; },
          "row g2_rotor: column OnShoot: its members shoot, but it plays no \"shoot\" animation" },
        { "an unknown resource", [](kGameData& d) { Cell(d, "Items", "Power", "Graphics") = "items/nothing"; },
          "'items/nothing' is no resource of the art list" },
        { "an exit behind the camera's end",
          [](kGameData& d) { Objects(Level(d, 8), "db:LoadLevel:")[0]->pos.z = 9000.0f; },
          "scrollevel2_part3.xml: camera: never passes the exit" },
        { "a boss part whose camera passes the exit",
          [](kGameData& d) { Objects(Level(d, 5), "db:LoadLevel:")[0]->pos.z = 100.0f; },
          "reaches the exit, so the boss part could end without its bosses" },
        { "a boss part without bosses", [](kGameData& d) { RemoveObjects(Level(d, 11), "db:NPC:Megaendgegner"); },
          "scrollevel2_part6.xml: a world's last part needs a boss" },
        { "no filling station", [](kGameData& d) { RemoveObjects(Level(d, 16 - 2), "db:Tankstelle:"); },
          "but the longest way without a station takes" },
    };
    // Each case changes its own copy and only validates it in memory; nothing is written, so no
    // restore is needed.
    for (const Case& c : cases) {
        kGameData data = Generated();
        c.change(data);
        kDataProblems problems;
        kValidateGameData(data, problems);
        // As in the tree check, the expected text must appear, not be the only problem.
        EXPECT_TRUE(problems.Mentions(c.expected)) << c.name << ":\n" << Lines(problems);
    }
}

TEST_F(GameDataTest, EachWorldHasItsOwnSceneryAndEnemiesAndEveryEnemyKindFlies)
{
    // A copy, because Level takes a non-const kGameData.
    kGameData data = Generated();
    std::map<int, std::set<std::string>> scenery;
    std::map<int, std::set<std::string>> enemies;
    std::set<std::string> placed;
    // scenery gathers Simple rows per world, enemies whole enemy locations per world, and placed
    // every enemy row in "table:row" form across all levels.
    for (int i = 0; i < Game::RsNumLevels; i++) {
        for (const kLevelWriter::Object& o : Level(data, i).objects) {
            // Locations read "db:<table>:<row>": substr(3, ...) skips "db:" and the last colon
            // ends the table; "db:GroupNPC:g2_rotor" gives table "GroupNPC" and row "g2_rotor", so
            // placed gets "GroupNPC:g2_rotor" and "NPC:g2_rotor".
            const std::string table = o.loc.substr(3, o.loc.rfind(':') - 3);
            const std::string row = o.loc.substr(o.loc.rfind(':') + 1);
            if (table == "Simple") {
                scenery[WorldOf(i)].insert(row);
            } else if (table == "NPC" || table == "GroupNPC" || table == "Geschuetz" || table == "Gewitterwolke") {
                enemies[WorldOf(i)].insert(o.loc);
                placed.insert(table + ":" + row);
                // A formation's row id is its members' row.
                if (table == "GroupNPC") {
                    placed.insert("NPC:" + row);
                }
            }
        }
    }
    // Every ordered pair of distinct worlds is compared; std::includes works on the sorted
    // std::sets and fails the check when the other world's enemies contain all of this world's.
    for (int w = 1; w <= 3; w++) {
        for (int other = 1; other <= 3; other++) {
            if (other == w) {
                continue;
            }
            for (const std::string& s : scenery[w]) {
                // Scenery rows must not repeat between worlds at all.
                EXPECT_FALSE(scenery[other].count(s)) << s << " appears in worlds " << w << " and " << other;
            }
            // Each world has enemies the other worlds never send.
            EXPECT_FALSE(std::includes(enemies[other].begin(), enemies[other].end(), enemies[w].begin(),
                                       enemies[w].end()))
                << "world " << w << " against world " << other;
        }
    }
    // Every row of the four enemy tables must be placed in some level, either directly or as a
    // formation's member row.
    for (const char* table : { "NPC", "GroupNPC", "Geschuetz", "Gewitterwolke" }) {
        const kDataTable* t = data.FindDbTable(table);
        for (int r = 0; r < t->GetNumRows(); r++) {
            EXPECT_TRUE(placed.count(std::string(table) + ":" + t->GetId(r))) << table << ":" << t->GetId(r);
        }
    }
}

TEST_F(GameDataTest, PartsGrowHarderWithinEachWorldAndFromWorldToWorld)
{
    const kGameData& data = Generated();
    std::map<int, std::vector<float>> threat;
    for (int i = 0; i < Game::RsNumLevels; i++) {
        // Only chained levels are scored; each world's scores keep the level table's order.
        if (Game::RsLevelTable[i].chained) {
            threat[WorldOf(i)].push_back(kLevelThreat(data, data.levels[size_t(i)]));
        }
    }
    // Starting at zero means world 1's mean must be positive.
    float previousMean = 0.0f;
    for (int w = 1; w <= 3; w++) {
        const std::vector<float>& t = threat[w];
        // Strictly rising: two equal neighbouring scores fail, and part numbers in the message
        // count from 1.
        for (size_t p = 1; p < t.size(); p++) {
            EXPECT_GT(t[p], t[p - 1]) << "world " << w << ", part " << p + 1;
        }
        float mean = 0.0f;
        for (float v : t) {
            // Dividing each score by the count adds up to the mean; a world without chained levels
            // keeps a mean of zero, which cannot exceed the previous mean.
            mean += v / float(t.size());
        }
        EXPECT_GT(mean, previousMean) << "world " << w;
        previousMean = mean;
    }
}

/// The turret art stands on the floor with its guns to -z; each level
/// object's turn must stand it as its "Direction" says: "N" on the floor,
/// "S" hanging from the roof, "W" aiming at the coming plane (-z), "O" after
/// it (+z).
TEST_F(GameDataTest, EveryTurretIsTurnedAsItsDirectionSays)
{
    const struct
    {
        const char* direction;
        float upY, gunZ; // where the art's up and gun line end up
    } cases[] = {
        { "NW", 1.0f, -1.0f },
        { "NO", 1.0f, 1.0f },
        { "SW", -1.0f, -1.0f },
        { "SO", -1.0f, 1.0f },
    };
    // The quaternion's matrix holds only a turn, so TransformCoord rotates the art's up (0, 1, 0)
    // and gun line (0, 0, -1); for "SW" up must end at y -1 and the gun at z -1.
    const auto expectStands = [&cases](const std::string& direction, const vector4& rot) {
        matrix44 m;
        m.FromQuaternion(quaternion(rot.x, rot.y, rot.z, rot.w));
        const vector3 up = m.TransformCoord(vector3(0.0f, 1.0f, 0.0f));
        const vector3 gun = m.TransformCoord(vector3(0.0f, 0.0f, -1.0f));
        // A direction not in cases sets nothing, so known stays false and the check fails.
        bool known = false;
        for (const auto& c : cases) {
            if (direction == c.direction) {
                known = true;
                EXPECT_NEAR(c.upY, up.y, 1e-4f);
                EXPECT_NEAR(c.gunZ, gun.z, 1e-4f);
                EXPECT_NEAR(0.0f, gun.x, 1e-4f) << "the gun stays in the flight plane";
            }
        }
        EXPECT_TRUE(known);
    };
    // Every direction, placed in the levels or not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        // Checks the turn computed for each direction, so a direction never placed in a level is
        // still covered.
        expectStands(c.direction, kTurretTurn(c.direction));
    }
    int placed = 0;
    for (const kLevelData& level : Generated().levels) {
        for (const kLevelWriter::Object& o : level.objects) {
            // rfind(prefix, 0) returns 0 only when the location starts with the prefix, so only
            // turrets go on.
            if (0 != o.loc.rfind("db:Geschuetz:", 0)) {
                continue;
            }
            // Without a Direction attribute the turret is expected to stand as "NW"; with several,
            // the last one wins.
            std::string direction = "NW";
            for (const kLevelWriter::Attr& a : o.attrs) {
                direction = (a.name == "Direction") ? a.value : direction;
            }
            SCOPED_TRACE(level.file + " " + o.name + " " + direction);
            expectStands(direction, o.rot);
            placed++;
        }
    }
    // Guards against the loop passing because no turret was placed at all.
    EXPECT_GT(placed, 0);
}

/// Bosses fighting together keep apart: their boxes (the art's extents,
/// which their collide boxes are) never overlap on screen, from their
/// entry to the end of the part's time.
TEST_F(GameDataTest, BossesOfOnePartNeverOverlap)
{
    const kGameData& data = Generated();
    const kDataTable* npc = data.FindDbTable("NPC");
    ASSERT_NE(nullptr, npc);
    struct Boss
    {
        std::string row;
        const kLevelPath* path;
        vector3 size;
    };
    int pairs = 0;
    for (int i = 0; i < Game::RsNumLevels; i++) {
        const kLevelData& level = data.levels[size_t(i)];
        std::vector<Boss> bosses;
        for (const kLevelWriter::Object& o : level.objects) {
            const std::string row = o.loc.substr(o.loc.rfind(':') + 1);
            // Keeps only NPC objects whose row is one of RsBossRows.
            if (0 != o.loc.rfind("db:NPC:", 0) ||
                std::none_of(std::begin(Game::RsBossRows), std::end(Game::RsBossRows),
                             [&](const char* b) { return row == b; })) {
                continue;
            }
            // The boss's extents come from the art resource named in its Graphics cell.
            const kArtResource* art = kFindArtResource(npc->Cell(npc->FindRow(row), "Graphics").c_str());
            ASSERT_NE(nullptr, art) << row;
            ASSERT_NE(nullptr, level.FindPath(o.anim)) << row;
            bosses.push_back({ row, level.FindPath(o.anim), vector3(art->x, art->y, art->z) });
        }
        for (size_t a = 0; a < bosses.size(); a++) {
            // pairs counts each pair of bosses in one level once, whether or not they ever come
            // close.
            for (size_t b = a + 1; b < bosses.size(); b++, pairs++) {
                const Boss& p = bosses[a];
                const Boss& q = bosses[b];
                // Samples every 0.1 s from 0 up to the level's time limit.
                for (float t = 0.0f; t < Game::RsLevelTable[i].timeLimit; t += 0.1f) {
                    const vector3 d = p.path->At(t) - q.path->At(t);
                    // Boxes are apart when separated in height or along the level; x is not
                    // compared. With heights 4 and 6 they need |d.y| of at least 5.
                    const bool apart = std::fabs(d.y) >= 0.5f * (p.size.y + q.size.y) ||
                                       std::fabs(d.z) >= 0.5f * (p.size.z + q.size.z);
                    // ASSERT stops the test at the first overlap, so only the earliest one is
                    // reported.
                    ASSERT_TRUE(apart) << level.file << ": " << p.row << " and " << q.row << " overlap at " << t
                                       << " s, " << d.y << " apart in height and " << d.z << " along the level";
                }
            }
        }
    }
    // The peaks' twins and the citadel's three.
    EXPECT_EQ(4, pairs);
}
