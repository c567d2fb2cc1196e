/*
 * Tests the level loader against levels written into the fixture's temporary project. Levels enter
 * either through LoadLevel on a saved "levels:" file or through Read on a text, which returns null
 * and fills the fixture's error string on refusal. The death tests show that LoadLevel makes the
 * same refusals fatal. Each test starts from freshly opened servers and the Enemy table with rows
 * Mine, Crow and Bird. Results are read back from the game server's current level and from the
 * navigation server's way point lists, cover points and map.
 */
#include "loaderfixture.h"
#include "db/entity.h"
#include "game/lightentity.h"
#include "mathlib/matrix44.h"
#include "common/ktestmath.h"
#include "common/ktestskip.h"

#include <clocale>
#include <cmath>

namespace
{

using Progress = std::vector<std::pair<int, int>>;

/// The file used by the tests of whole levels: every section.
kLevelWriter FullLevel(const std::string& navMesh)
{
    // The order is relied on by the tests: entities 0 to 2 are mine, crow and rock, 3 and 4 are
    // sun and lamp, and the one way point group "patrol" holds two points.
    kLevelWriter w;
    w.AddWayPointGroup("patrol");
    kLevelWriter::WayPoint p;
    p.pos = vector3(1.0f, 2.0f, 3.0f);
    p.heading = 90.0f;
    p.waitTime = 2.5f;
    p.guardRadius = 4.0f;
    p.stance = "kneeling";
    p.activity = "look";
    w.AddWayPoint(p);
    // The second way point keeps every default, so an absent stance is checked to read as
    // standing.
    w.AddWayPoint(kLevelWriter::WayPoint());
    // Position, heading and stance; "crouching" is the cover stance that the tests expect to read
    // as not standing.
    w.AddCoverPoint({ vector3(5.0f, 0.0f, 5.0f), 45.0f, "crouching" });
    w.AddCoverPoint({ vector3(6.0f, 0.0f, 6.0f), 0.0f, "standing" });
    kLevelWriter::Object mine;
    mine.loc = "db:Enemy:Mine";
    mine.name = "mine1";
    mine.pos = vector3(0.0f, 5.0f, 120.0f);
    // The quaternion (0, sin 45°, 0, cos 45°) is a quarter turn about y.
    mine.rot = vector4(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    // Only the mine gets an animation, so the crow's "anim" attribute is checked to be absent.
    mine.anim = "anims:mine.kanim2";
    w.AddObject(mine);
    kLevelWriter::Object crow;
    crow.loc = "db:Enemy:Crow";
    crow.name = "crow1";
    w.AddObject(crow);
    kLevelWriter::Object rock;
    // The "Simple" type yields a SimpleProbe, an entity with no database entity, so the rock's
    // GetDbEntity is expected to be null.
    rock.loc = "db:Simple:levels/rock";
    rock.name = "rock";
    w.AddObject(rock);
    kLevelWriter::Light sun;
    sun.name = "sun";
    sun.type = "Directional";
    sun.color = vector4(1.0f, 0.9f, 0.8f, 1.0f);
    sun.castShadows = true;
    // A quarter turn about z, which takes x to y.
    sun.rot = vector4(0.0f, 0.0f, 0.70710677f, 0.70710677f);
    sun.ambient = vector4(0.2f, 0.2f, 0.3f, 1.0f);
    w.AddLight(sun);
    kLevelWriter::Light lamp;
    lamp.name = "lamp";
    lamp.type = "Point";
    // Only the lamp sets a range; the directional sun keeps 0.
    lamp.range = 25.0f;
    lamp.pos = vector3(0.0f, 10.0f, 0.0f);
    w.AddLight(lamp);
    w.AddNavigationMap(navMesh);
    return w;
}

} // namespace

// Opening the loader maps "levels:" onto proj:export/levels, so both names mangle to the same
// path.
TEST_F(LoaderFixture, OpenSetsTheLevelsAssign)
{
    EXPECT_EQ(kFileServer2::Instance()->ManglePath("proj:export/levels"),
              kFileServer2::Instance()->ManglePath("levels:"));
}

TEST_F(LoaderFixture, LoadsEverySectionOfALevel)
{
    // The mesh is saved first because the level records its "data:" name.
    const std::string file = this->Save(FullLevel(this->SaveNavMesh("nav.kvx2")));
    Game::Level* level = this->loader->LoadLevel(file.c_str());
    ASSERT_NE(nullptr, level);
    // LoadLevel both returns the level and makes it the game server's current level.
    EXPECT_EQ(level, this->game->GetCurrentLevel());

    // Objects in file order, then the lights.
    ASSERT_EQ(5, level->GetNumEntities());
    EXPECT_STREQ("mine1", level->GetEntityAt(0)->GetName().Get());
    EXPECT_STREQ("crow1", level->GetEntityAt(1)->GetName().Get());
    EXPECT_STREQ("rock", level->GetEntityAt(2)->GetName().Get());
    EXPECT_STREQ("sun", level->GetEntityAt(3)->GetName().Get());
    EXPECT_STREQ("lamp", level->GetEntityAt(4)->GetName().Get());
    // Progress is (current, total) once per object, with total = 3 objects; the two lights add no
    // reports.
    EXPECT_EQ((Progress{ { 1, 3 }, { 2, 3 }, { 3, 3 } }), this->app.progress);

    Game::Entity* mine = level->GetEntityAt(0);
    EXPECT_STREQ("db:Enemy:Mine", mine->GetDbLocation().Get());
    ASSERT_NE(nullptr, mine->GetDbEntity());
    EXPECT_TRUE(mine->GetDbEntity()->IsActive());
    // 10 is the Hitpoints cell of row Mine.
    EXPECT_EQ(10, mine->GetDbEntity()->GetAttr("Hitpoints").GetInt());
    ASSERT_NE(nullptr, mine->GetAttr("anim"));
    EXPECT_STREQ("anims:mine.kanim2", mine->GetAttr("anim")->GetString());
    // A quarter turn about y: x goes to -z.
    const matrix44& m = mine->GetTransform();
    // The rotation takes (1,0,0) to (0,0,-1), and the translation (0,5,120) then gives (0,5,119).
    EXPECT_TRUE(Near(m.TransformCoord(vector3(1.0f, 0.0f, 0.0f)), vector3(0.0f, 5.0f, 119.0f), 1e-5f));
    EXPECT_EQ(nullptr, level->GetEntityAt(1)->GetAttr("anim"));
    EXPECT_EQ(nullptr, level->GetEntityAt(2)->GetDbEntity());

    ASSERT_TRUE(level->GetEntityAt(3)->IsA(Game::LightEntity::RTTI));
    // The cast relies on the IsA check just above.
    const kLight& sun = static_cast<Game::LightEntity*>(level->GetEntityAt(3))->GetLight();
    EXPECT_EQ(kLight::Directional, sun.GetType());
    EXPECT_TRUE(Near(sun.GetDiffuse(), vector4(1.0f, 0.9f, 0.8f, 1.0f), 1e-6f));
    // Specular equals diffuse: the one color written for the light is checked on both.
    EXPECT_TRUE(Near(sun.GetSpecular(), vector4(1.0f, 0.9f, 0.8f, 1.0f), 1e-6f));
    EXPECT_TRUE(Near(sun.GetAmbient(), vector4(0.2f, 0.2f, 0.3f, 1.0f), 1e-6f));
    EXPECT_TRUE(sun.GetCastShadows());
    // A directional light written without a range reads 0.
    EXPECT_FLOAT_EQ(0.0f, sun.GetRange());
    // Turned a quarter about z, not moved.
    EXPECT_TRUE(Near(sun.GetTransform().TransformCoord(vector3(1.0f, 0.0f, 0.0f)), vector3(0.0f, 1.0f, 0.0f), 1e-5f));
    const kLight& lamp = static_cast<Game::LightEntity*>(level->GetEntityAt(4))->GetLight();
    EXPECT_EQ(kLight::Point, lamp.GetType());
    EXPECT_FLOAT_EQ(25.0f, lamp.GetRange());
    EXPECT_FALSE(lamp.GetCastShadows());
    // An absent ambient reads as black with alpha 1, compared exactly.
    EXPECT_TRUE(Near(lamp.GetAmbient(), vector4(0.0f, 0.0f, 0.0f, 1.0f), 0.0f));
    EXPECT_TRUE(Near(lamp.GetTransform().GetTranslation(), vector3(0.0f, 10.0f, 0.0f), 0.0f));
    // The position is carried by both the light's transform and the entity's own transform.
    EXPECT_TRUE(Near(level->GetEntityAt(4)->GetTransform().GetTranslation(), vector3(0.0f, 10.0f, 0.0f), 0.0f));

    ASSERT_EQ(1, this->navigation->GetNumWayPointLists());
    Navigation::WayPointList* patrol = this->navigation->FindWayPointList("patrol");
    ASSERT_NE(nullptr, patrol);
    ASSERT_EQ(2, patrol->GetNumWayPoints());
    const Navigation::WayPoint& first = patrol->GetWayPointAt(0);
    EXPECT_TRUE(Near(first.position, vector3(1.0f, 2.0f, 3.0f), 0.0f));
    EXPECT_FLOAT_EQ(90.0f, first.heading);
    EXPECT_DOUBLE_EQ(2.5, first.waitTime);
    EXPECT_FLOAT_EQ(4.0f, first.guardRadius);
    // The "kneeling" stance makes a way point not standing, while the default second point is
    // standing.
    EXPECT_FALSE(first.standing);
    EXPECT_STREQ("look", first.activity.Get());
    EXPECT_TRUE(patrol->GetWayPointAt(1).standing);

    ASSERT_EQ(2, this->navigation->GetNumCoverPoints());
    EXPECT_FALSE(this->navigation->GetCoverPointAt(0).standing);
    EXPECT_FLOAT_EQ(45.0f, this->navigation->GetCoverPointAt(0).heading);
    EXPECT_TRUE(this->navigation->GetCoverPointAt(1).standing);

    ASSERT_NE(nullptr, this->navigation->GetMap());
    // The two unit squares give a graph with at least one node.
    EXPECT_LT(0, this->navigation->GetMap()->GetNumNodes());
}

TEST_F(LoaderFixture, DefaultsOfAbsentAttributes)
{
    // Read skips the file system: the text needs only the root's AppName and Version to be
    // accepted.
    ASSERT_NE(nullptr, this->Read("<TollgateLevel AppName='Tollgate' Version='1.0'><Level>"
                                  "<WayPoints><WayPointGroup><WayPoint/></WayPointGroup></WayPoints>"
                                  "<CoverPoints><CoverPoint/><CoverPoint type='lying'/></CoverPoints>"
                                  "<Objects><Object loc='db:Enemy:Crow'/></Objects>"
                                  "<Lights><Light type='Point'/></Lights>"
                                  "</Level></TollgateLevel>"))
        << this->error.Get();
    // A group written without a name is filed under "invalid".
    Navigation::WayPointList* list = this->navigation->FindWayPointList("invalid");
    ASSERT_NE(nullptr, list);
    const Navigation::WayPoint& w = list->GetWayPointAt(0);
    // An absent position, heading and wait time read as zero, the stance as standing and the
    // activity as empty, all compared exactly.
    EXPECT_TRUE(Near(w.position, vector3(), 0.0f));
    EXPECT_EQ(0.0f, w.heading);
    EXPECT_EQ(0.0, w.waitTime);
    EXPECT_TRUE(w.standing);
    EXPECT_TRUE(w.activity.IsEmpty());
    // Only "crouching" cover is not for standing.
    EXPECT_FALSE(this->navigation->GetCoverPointAt(0).standing);
    EXPECT_TRUE(this->navigation->GetCoverPointAt(1).standing);

    Game::Level* level = this->game->GetCurrentLevel();
    // One object and one light give two entities.
    ASSERT_EQ(2, level->GetNumEntities());
    Game::Entity* crow = level->GetEntityAt(0);
    EXPECT_TRUE(crow->GetName().IsEmpty());
    // An object with no position, rotation or scale gets the identity transform.
    EXPECT_TRUE(Near(crow->GetTransform(), matrix44()));
    const kLight& light = static_cast<Game::LightEntity*>(level->GetEntityAt(1))->GetLight();
    EXPECT_EQ(0.0f, light.GetRange());
    // A light without a color reads as white, its range as 0 and shadows off.
    EXPECT_TRUE(Near(light.GetDiffuse(), vector4(1.0f, 1.0f, 1.0f, 1.0f), 0.0f));
    EXPECT_FALSE(light.GetCastShadows());
}

TEST_F(LoaderFixture, SectionsAreReadInTheirOwnOrderAndCommentsAreSkipped)
{
    // The ".k3d2" name is accepted on its extension even though the same writer produced it.
    const std::string nav = this->SaveNavMesh("nav.k3d2");
    // Shows what the reader passes over: the unknown root attribute Extra, comment nodes and every
    // Level after the first, so the Mine in the second Level never loads. Objects still come
    // before lights even though the file lists the map and the lights first.
    ASSERT_NE(nullptr, this->Read("<TollgateLevel AppName='Tollgate' Version='1.0' Extra='x'><Level>"
                                  "<NavigationMaps><Map mesh='" + nav + "'/></NavigationMaps>"
                                  "<Lights><!-- the sun --><Light name='sun' type='Directional'/></Lights>"
                                  "<Objects><!-- enemies --><Object loc='db:Enemy:Crow' name='c'/>"
                                  "</Objects><!-- end -->"
                                  "</Level><Level><Objects><Object loc='db:Enemy:Mine'/></Objects></Level>"
                                  "</TollgateLevel>"))
        << this->error.Get();
    Game::Level* level = this->game->GetCurrentLevel();
    ASSERT_EQ(2, level->GetNumEntities());
    EXPECT_STREQ("c", level->GetEntityAt(0)->GetName().Get());
    EXPECT_STREQ("sun", level->GetEntityAt(1)->GetName().Get());
    EXPECT_NE(nullptr, this->navigation->GetMap());
    // A single report (1, 1) for the one object.
    EXPECT_EQ((Progress{ { 1, 1 } }), this->app.progress);
}

TEST_F(LoaderFixture, ScaleOnlyWhereTheTableAllowsIt)
{
    struct Case
    {
        const char* loc;
        bool hasScale;
        float expected;
    };
    // Scale applies to a Simple object that carries it, and to a table row only when its
    // AllowScale cell is true; false or empty cells keep scale 1.
    const Case cases[] = {
        { "db:Simple:levels/rock", false, 1.0f },
        { "db:Simple:levels/rock", true, 2.0f },
        { "db:Enemy:Mine", true, 2.0f },  // AllowScale true
        { "db:Enemy:Crow", true, 1.0f },  // AllowScale false
        { "db:Enemy:Bird", true, 1.0f },  // AllowScale empty
    };
    kLevelWriter w;
    for (const Case& c : cases) {
        kLevelWriter::Object o = Object(c.loc);
        o.hasScale = c.hasScale;
        o.scale = vector3(2.0f, 2.0f, 2.0f);
        // All objects share scale 2 and position (0,0,10), so only the scale factor differs
        // between results.
        o.pos = vector3(0.0f, 0.0f, 10.0f);
        w.AddObject(o);
    }
    ASSERT_NE(nullptr, this->loader->LoadLevel(this->Save(w).c_str()));
    Game::Level* level = this->game->GetCurrentLevel();
    // The index matches the case because objects stay in file order.
    for (int i = 0; i < 5; i++) {
        const matrix44& m = level->GetEntityAt(i)->GetTransform();
        const vector3 p = m.TransformCoord(vector3(1.0f, 1.0f, 1.0f));
        // The point (1,1,1) scaled by s and moved by (0,0,10) gives (s, s, 10+s): for Mine s = 2
        // gives (2,2,12), for Crow s = 1 gives (1,1,11).
        EXPECT_TRUE(Near(p, vector3(cases[i].expected, cases[i].expected, 10.0f + cases[i].expected), 1e-5f));
    }
}

TEST_F(LoaderFixture, OverridesAreTypedByTheirColumn)
{
    kLevelWriter w;
    kLevelWriter::Object bird = Object("db:Enemy:Bird", "bird");
    // Each value is typed by its column: an int cell, a float, "1" as bool, vectors of three and
    // four floats, and a string.
    bird.attrs = { { "Hitpoints", "42" },          // an empty int cell
                   { "Speed", "0.25" },
                   { "Shielded", "1" },
                   { "Offset", "1.5 -2 3" },
                   { "Tint", "0.1 0.2 0.3 0.4" },
                   { "Graphics", "enemies/bird_b" },
                   { "Wingspan", "12" } };         // no such column
    w.AddObject(bird);
    w.AddObject(Object("db:Enemy:Mine", "plain"));
    ASSERT_NE(nullptr, this->loader->LoadLevel(this->Save(w).c_str()));

    const Db::Entity* e = this->Find("bird")->GetDbEntity();
    // Six own attributes, one per override that names a column; Wingspan names none and is
    // dropped.
    ASSERT_EQ(6, e->GetNumOwnAttrs());
    EXPECT_EQ(kVariant::Int, e->GetAttr("Hitpoints").GetType());
    // Bird's Hitpoints cell is empty, yet the override still reads as the int 42.
    EXPECT_EQ(42, e->GetAttr("Hitpoints").GetInt());
    EXPECT_EQ(kVariant::Float, e->GetAttr("Speed").GetType());
    EXPECT_FLOAT_EQ(0.25f, e->GetAttr("Speed").GetFloat());
    EXPECT_EQ(kVariant::Bool, e->GetAttr("Shielded").GetType());
    EXPECT_TRUE(e->GetAttr("Shielded").GetBool());
    EXPECT_TRUE(Near(e->GetAttr("Offset").GetVector3(), vector3(1.5f, -2.0f, 3.0f), 0.0f));
    EXPECT_TRUE(Near(e->GetAttr("Tint").GetVector4(), vector4(0.1f, 0.2f, 0.3f, 0.4f), 0.0f));
    EXPECT_STREQ("enemies/bird_b", e->GetAttr("Graphics").GetString());
    EXPECT_FALSE(e->HasAttr("Wingspan"));
    // Without overrides the row's values hold.
    const Db::Entity* plain = this->Find("plain")->GetDbEntity();
    // An entity without overrides owns no attributes and reads the row's Speed of 1.5.
    EXPECT_EQ(0, plain->GetNumOwnAttrs());
    EXPECT_FLOAT_EQ(1.5f, plain->GetAttr("Speed").GetFloat());
}

TEST_F(LoaderFixture, SpotLightsBecomePointLightsWithALine)
{
    kLevelWriter w;
    kLevelWriter::Light spot;
    spot.name = "torch";
    spot.type = "Spot";
    spot.ambient = vector4(0.5f, 0.5f, 0.5f, 1.0f);
    w.AddLight(spot);
    // The log is cleared so that Contains sees only this load's lines.
    this->kernel.log.Clear();
    ASSERT_NE(nullptr, this->loader->LoadLevel(this->Save(w, "spot.xml").c_str()));
    const kLight& light = static_cast<Game::LightEntity*>(this->Find("torch"))->GetLight();
    // A spot light loads as a point light that keeps its ambient, and one log line names both the
    // file and the light.
    EXPECT_EQ(kLight::Point, light.GetType());
    EXPECT_TRUE(Near(light.GetAmbient(), vector4(0.5f, 0.5f, 0.5f, 1.0f), 0.0f));
    EXPECT_TRUE(this->kernel.log.Contains("'levels:spot.xml': the spot light 'torch'")) << this->kernel.log.GetText();
}

TEST_F(LoaderFixture, ANewLevelReplacesTheNavigationOfThePrevious)
{
    ASSERT_NE(nullptr, this->loader->LoadLevel(this->Save(FullLevel(this->SaveNavMesh("nav.kvx2"))).c_str()));
    Game::Level* first = this->game->GetCurrentLevel();
    // The Ptr keeps the old mine alive after its level is replaced, so GetLevel can be checked to
    // be null.
    Ptr<Game::Entity> oldMine = first->GetEntityAt(0);

    kLevelWriter second;
    second.AddWayPointGroup("patrol");
    second.AddWayPoint(kLevelWriter::WayPoint());
    second.AddObject(Object("db:Enemy:Crow", "crow2"));
    ASSERT_NE(nullptr, this->loader->LoadLevel(this->Save(second, "second.xml").c_str()));
    EXPECT_NE(first, this->game->GetCurrentLevel());
    EXPECT_EQ(nullptr, oldMine->GetLevel());
    EXPECT_EQ(1, this->game->GetCurrentLevel()->GetNumEntities());
    ASSERT_EQ(1, this->navigation->GetNumWayPointLists());
    // One way point, not three: the list was replaced rather than appended to.
    EXPECT_EQ(1, this->navigation->FindWayPointList("patrol")->GetNumWayPoints());
    // The cover points of the first level are gone.
    EXPECT_EQ(0, this->navigation->GetNumCoverPoints());
    // A level without a map has none: the old one belongs to another level.
    EXPECT_EQ(nullptr, this->navigation->GetMap());
}

TEST_F(LoaderFixture, RefusedLevelsNameTheFileAndChangeNothing)
{
    ASSERT_NE(nullptr, this->loader->LoadLevel(this->Save(FullLevel(this->SaveNavMesh("nav.kvx2"))).c_str()));
    Game::Level* before = this->game->GetCurrentLevel();
    // Cleared so that the final check shows the refused reads made no progress reports.
    this->app.progress.clear();

    const std::string root = "<TollgateLevel AppName='Tollgate' Version='1.0'>";
    const std::string end = "</TollgateLevel>";
    // Wraps a body in a valid root, a Level and an Objects element, so each case fails only on its
    // own element.
    auto objects = [&](const std::string& body) { return root + "<Level><Objects>" + body + "</Objects></Level>" + end; };
    struct Case
    {
        std::string text;
        const char* message;
    };
    // Each message is a substring of the error, which must also carry the file-name prefix.
    const Case cases[] = {
        { "", "not a Tollgate level (invalid root element!)" },
        { "<Level/>", "not a Tollgate level (invalid root element!)" },
        { "<tollgatelevel AppName='Tollgate' Version='1.0'><Level/></tollgatelevel>", "invalid root element" },
        { "<TollgateLevel AppName='Other' Version='1.0'><Level/>" + end, "level file is not for this app!" },
        { "<TollgateLevel AppName='Tollgate' Version='2.0'><Level/>" + end, "level file has incompatible version!" },
        // Judged in file order: the version comes first here.
        { "<TollgateLevel Version='1.1' AppName='Other'><Level/>" + end, "incompatible version" },
        { "<TollgateLevel AppName='Tollgate'><Level/>" + end, "missing tag in root element!" },
        { "<TollgateLevel Version='1.0'><Level/>" + end, "missing tag in root element!" },
        { root + "<Levels/>" + end, "has no <Level> element" },
        { root + "<Level><Object loc='db:Enemy:Crow'/></Level>" + end, "<Level> at line 1: holds an unknown element <Object>" },
        { objects("<Object/>"), "<Object> at line 1: has no loc" },
        { objects("<Object loc=''/>"), "has no loc" },
        { objects("<Object loc='db:Enemy'/>"), "loc 'db:Enemy' is not database:table:row id" },
        { objects("<Object loc='db:Enemy:Crow:1'/>"), "is not database:table:row id" },
        { objects("<Object loc='db::Crow'/>"), "is not database:table:row id" },
        { objects("<Object loc='db:Enemy:'/>"), "is not database:table:row id" },
        { objects("<Object loc='xdb:Enemy:Crow'/>"), "loc 'xdb:Enemy:Crow': there is no database 'xdb'" },
        // An entity type whose table the database lacks.
        { objects("<Object loc='db:Enemy:Crow'/><Object loc='db:Light:sun'/>"),
          "loc 'db:Light:sun': there is no table 'Light'" },
        { objects("<Object loc='db:Enemy:Owl'/>"), "table 'Enemy' has no row 'Owl'" },
        { objects("<Object loc='db:Enemy:Crow'/><Obj loc='db:Enemy:Crow'/>"),
          "<Objects> at line 1: holds an unknown element <Obj>" },
        { objects("<Object loc='db:Enemy:Crow' pos='1 2'/>"), "attribute 'pos' = '1 2' lacks finite numbers" },
        { objects("<Object loc='db:Enemy:Crow' rot='0 0 0'/>"), "attribute 'rot'" },
        { objects("<Object loc='db:Enemy:Crow' Hitpoints='many'/>"), "attribute 'Hitpoints' = 'many' is not an integer" },
        { objects("<Object loc='db:Enemy:Crow' Offset='1 nan 2'/>"), "attribute 'Offset'" },
        { root + "<Level><Lights><Light name='l' type='point'/></Lights></Level>" + end,
          "light 'l' has the unknown type 'point'" },
        { root + "<Level><Lights><Light name='l'/></Lights></Level>" + end, "light 'l' has the unknown type ''" },
        { root + "<Level><Lights><Light type='Point' pos='1 2 x'/></Lights></Level>" + end, "attribute 'pos'" },
        { root + "<Level><WayPoints><WayPointGroup><WayPoint heading='north'/></WayPointGroup></WayPoints></Level>" + end,
          "attribute 'heading' = 'north' is not a finite number" },
        { root + "<Level><WayPoints><WayPointGroup><Point/></WayPointGroup></WayPoints></Level>" + end,
          "<WayPointGroup> at line 1: holds an unknown element <Point>" },
        { root + "<Level><CoverPoints><CoverPoint pos='inf 0 0'/></CoverPoints></Level>" + end, "attribute 'pos'" },
        { root + "<Level><NavigationMaps><Map/></NavigationMaps></Level>" + end, "<Map> at line 1: has no mesh" },
        { root + "<Level><NavigationMaps><Map mesh='data:nav.obj'/></NavigationMaps></Level>" + end,
          "mesh 'data:nav.obj' is neither a k3d2 nor a kvx2 file" },
        { root + "<Level><NavigationMaps><Map mesh='data:none.kvx2'/></NavigationMaps></Level>" + end,
          "mesh 'data:none.kvx2' does not exist" },
    };
    for (const Case& c : cases) {
        // A refused read returns null and leaves the current level as it was.
        EXPECT_EQ(nullptr, this->Read(c.text, "levels:bad.xml")) << c.text;
        const std::string message = this->error.Get();
        EXPECT_NE(std::string::npos, message.find("Error parsing level file 'levels:bad.xml'")) << message;
        EXPECT_NE(std::string::npos, message.find(c.message)) << c.text << "\n" << message;
        EXPECT_EQ(before, this->game->GetCurrentLevel()) << c.text;
    }
    // After every refusal the first level's five entities and its navigation data are still in
    // place.
    EXPECT_EQ(5, before->GetNumEntities());
    EXPECT_NE(nullptr, this->navigation->FindWayPointList("patrol"));
    EXPECT_EQ(2, this->navigation->GetNumCoverPoints());
    EXPECT_NE(nullptr, this->navigation->GetMap());
    EXPECT_TRUE(this->app.progress.empty());
}

TEST_F(LoaderFixture, ANavigationMeshThatMakesNoGraphIsRefused)
{
    kMeshData flat;
    // A single triangle, unlike the two-square mesh, is expected to make no graph.
    flat.vertexComponents = kMesh2::Coord;
    flat.vertices = { 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    flat.indices = { 0, 1, 2 };
    flat.groups.push_back({ 0, 3, 0, 1, 0, 0 });
    ASSERT_TRUE(kMeshWriter::Save(flat, this->dir / "tri.kvx2"));
    EXPECT_EQ(nullptr, this->Read("<TollgateLevel AppName='Tollgate' Version='1.0'><Level><NavigationMaps>"
                                  "<Map mesh='data:tri.kvx2'/></NavigationMaps></Level></TollgateLevel>"));
    EXPECT_NE(-1, this->error.IndexOf("navigation mesh 'data:tri.kvx2' does not load", 0)) << this->error.Get();
    // No level had loaded before, so the current level stays null.
    EXPECT_EQ(nullptr, this->game->GetCurrentLevel());
}

TEST_F(LoaderFixture, ANumberIsReadTheSameInEveryLocale)
{
    kLevelWriter w;
    kLevelWriter::Object crow = Object("db:Enemy:Crow", "crow");
    crow.attrs = { { "Speed", "2.75" } };
    w.AddObject(crow);
    const std::string file = this->Save(w);
    // German uses a comma as the decimal separator, so reading "2.75" there shows whether the
    // reader depends on LC_NUMERIC; the names are alternatives, since systems spell the locale
    // differently.
    const char* german[] = { "de_DE.UTF-8", "de_DE.utf8", "de_DE" };
    // Copied into a string because later setlocale calls may overwrite the buffer it returns.
    const std::string before = setlocale(LC_NUMERIC, nullptr);
    bool switched = false;
    for (const char* name : german) {
        // The short circuit stops at the first name that succeeds.
        switched = switched || nullptr != setlocale(LC_NUMERIC, name);
    }
    ASSERT_NE(nullptr, this->loader->LoadLevel(file.c_str()));
    // Restored before the check, so later code runs in the original locale.
    setlocale(LC_NUMERIC, before.c_str());
    EXPECT_FLOAT_EQ(2.75f, this->Find("crow")->GetDbEntity()->GetAttr("Speed").GetFloat());
    if (!switched) {
        // The value was still checked, so without a German locale it was read in the C locale only
        // and the test reports that it cannot fully run.
        K_TEST_CANNOT_RUN() << "no German locale here; read in the C locale only";
    }
}

//------------------------------------------------------------------------------
using LoaderDeathTest = LoaderFixture;

TEST_F(LoaderDeathTest, FileErrorsAreFatalAndNameTheFile)
{
    // An unclosed Level is an XML error, so its message carries a line.
    this->dir.Write("export/levels/broken.xml", "<TollgateLevel AppName='Tollgate' Version='1.0'><Level>");
    this->dir.Write("export/levels/empty.xml", "");
    kLevelWriter wrongVersion;
    wrongVersion.SetVersion("0.9");
    this->Save(wrongVersion, "old.xml");
    kLevelWriter badLoc;
    badLoc.AddObject(Object("db:Enemy"));
    this->Save(badLoc, "badloc.xml");

    // A missing file dies with the same prefix as a bad one.
    EXPECT_DEATH(this->loader->LoadLevel("levels:missing.xml"), "Error parsing level file 'levels:missing.xml': ");
    EXPECT_DEATH(this->loader->LoadLevel("levels:broken.xml"), "Error parsing level file 'levels:broken.xml': line");
    EXPECT_DEATH(this->loader->LoadLevel("levels:empty.xml"), "Error parsing level file 'levels:empty.xml': ");
    EXPECT_DEATH(this->loader->LoadLevel("levels:old.xml"),
                 "Error parsing level file 'levels:old.xml': level file has incompatible version!");
    EXPECT_DEATH(this->loader->LoadLevel("levels:badloc.xml"),
                 "Error parsing level file 'levels:badloc.xml'! <Object> at line [0-9]+: loc 'db:Enemy' is not");
}

TEST_F(LoaderDeathTest, AnUnknownEntityTypeIsTheGameServersFatalError)
{
    // The game server judges the type fatally before any table lookup; the missing table 'Light'
    // in the refused cases is a plain refusal, because "Light" is a type the server knows.
    EXPECT_DEATH(this->Read("<TollgateLevel AppName='Tollgate' Version='1.0'><Level><Objects>"
                            "<Object loc='db:Weapon:Gun'/></Objects></Level></TollgateLevel>"),
                 "invalid entity type 'Weapon'");
}
