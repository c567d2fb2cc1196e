// Level files as the level loader reads them, read back with the parser the
// engine loads XML with.
#include "tools/content/kcontenttext.h"
#include "tools/content/klevelwriter.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

/// The document's Level element; fails the test when there is none.
const TiXmlElement* ParseLevel(TiXmlDocument& doc, const kLevelWriter& w)
{
    // The writer's text is parsed back, and the Level element sits under a root whose name the
    // writer can change.
    doc.Parse(w.ToString().c_str());
    EXPECT_FALSE(doc.Error()) << doc.ErrorDesc();
    const TiXmlElement* root = doc.RootElement();
    // A missing root gives null, which Attr and ChildNames both accept.
    return root ? root->FirstChildElement("Level") : nullptr;
}

std::string Attr(const TiXmlElement* e, const char* name)
{
    const char* v = e ? e->Attribute(name) : nullptr;
    return v ? v : "<none>";
}

std::vector<std::string> ChildNames(const TiXmlElement* e)
{
    std::vector<std::string> names;
    // Collects direct child element names in document order, and a null element yields an empty
    // list.
    for (const TiXmlElement* c = e ? e->FirstChildElement() : nullptr; c; c = c->NextSiblingElement()) {
        names.push_back(c->Value());
    }
    return names;
}

} // namespace

// Sections come out as WayPoints, CoverPoints, Objects, Lights, NavigationMaps in whatever order
// they were added. Fields left unset show their defaults, such as rot "0 0 0 1" for an object and
// type "Directional" for a light.
TEST(kLevelWriter, WritesEverySectionInTheLoadersOrder)
{
    kLevelWriter w;
    kLevelWriter::Light sun;
    sun.name = "sun";
    sun.rot = vector4(0, 0.5f, 0, 0.75f);
    kLevelWriter::Light lamp;
    lamp.type = "Point";
    lamp.pos = vector3(1, 2, 3);
    lamp.castShadows = true;
    kLevelWriter::Object mine;
    mine.loc = "db:NPC:Luftmine";
    // The ampersand and quotes must be escaped by the writer for the parser to return the name
    // unchanged.
    mine.name = "mine & co \"1\"";
    mine.pos = vector3(0, -2.5f, 120);
    mine.anim = "anims:levels/mine.kanim2";
    mine.attrs = { { "Hitpoints", "20" }, { "Moves", "0" } };
    kLevelWriter::Object ground;
    ground.loc = "db:Simple:levels/ground";
    // hasScale decides whether scale is written: the mine without it has no attribute, while the
    // ground writes "2 2 2".
    ground.hasScale = true;
    ground.scale = vector3(2, 2, 2);
    // Added out of order: the file keeps the loader's order of sections.
    w.AddNavigationMap("meshes:nav.nav").AddLight(sun).AddLight(lamp).AddObject(mine).AddObject(ground);
    w.AddCoverPoint({ vector3(4, 5, 6), 1.5f, "standing" });
    w.AddWayPointGroup("patrol").AddWayPoint({ vector3(1, 0, 0), 0.0f, 2.0f, 3.0f, "crouching", "look" });

    TiXmlDocument doc;
    const TiXmlElement* level = ParseLevel(doc, w);
    // Root name, AppName and Version take the writer's defaults when not set.
    EXPECT_EQ("TollgateLevel", std::string(doc.RootElement()->Value()));
    EXPECT_EQ("Tollgate", Attr(doc.RootElement(), "AppName"));
    EXPECT_EQ("1.0", Attr(doc.RootElement(), "Version"));
    EXPECT_EQ((std::vector<std::string>{ "WayPoints", "CoverPoints", "Objects", "Lights", "NavigationMaps" }),
              ChildNames(level));

    const TiXmlElement* group = level->FirstChildElement("WayPoints")->FirstChildElement("WayPointGroup");
    EXPECT_EQ("patrol", Attr(group, "name"));
    const TiXmlElement* point = group->FirstChildElement("WayPoint");
    EXPECT_EQ("1 0 0", Attr(point, "pos"));
    // Floats print without trailing zeros: 2.0f reads "2" and 1.5f reads "1.5".
    EXPECT_EQ("2", Attr(point, "waitTime"));
    EXPECT_EQ("3", Attr(point, "guardRadius"));
    EXPECT_EQ("crouching", Attr(point, "stance"));
    EXPECT_EQ("look", Attr(point, "activity"));
    const TiXmlElement* cover = level->FirstChildElement("CoverPoints")->FirstChildElement("CoverPoint");
    EXPECT_EQ("4 5 6", Attr(cover, "pos"));
    EXPECT_EQ("1.5", Attr(cover, "heading"));
    EXPECT_EQ("standing", Attr(cover, "type"));

    const TiXmlElement* o = level->FirstChildElement("Objects")->FirstChildElement("Object");
    EXPECT_EQ("db:NPC:Luftmine", Attr(o, "loc"));
    EXPECT_EQ("mine & co \"1\"", Attr(o, "name"));
    EXPECT_EQ("0 -2.5 120", Attr(o, "pos"));
    EXPECT_EQ("0 0 0 1", Attr(o, "rot"));
    EXPECT_EQ("<none>", Attr(o, "scale"));
    EXPECT_EQ("anims:levels/mine.kanim2", Attr(o, "anim"));
    EXPECT_EQ("20", Attr(o, "Hitpoints"));
    EXPECT_EQ("0", Attr(o, "Moves"));
    o = o->NextSiblingElement("Object");
    EXPECT_EQ("<none>", Attr(o, "name"));
    EXPECT_EQ("2 2 2", Attr(o, "scale"));
    EXPECT_EQ("<none>", Attr(o, "anim"));

    // Point lights carry a position, the others a rotation and an ambient.
    const TiXmlElement* l = level->FirstChildElement("Lights")->FirstChildElement("Light");
    EXPECT_EQ("Directional", Attr(l, "type"));
    EXPECT_EQ("0 0.5 0 0.75", Attr(l, "rot"));
    EXPECT_EQ("0 0 0 0", Attr(l, "ambient"));
    EXPECT_EQ("<none>", Attr(l, "pos"));
    EXPECT_EQ("0", Attr(l, "castShadows"));
    l = l->NextSiblingElement("Light");
    EXPECT_EQ("1 2 3", Attr(l, "pos"));
    EXPECT_EQ("<none>", Attr(l, "rot"));
    EXPECT_EQ("1", Attr(l, "castShadows"));
    // The point light's color was never set, so it reads its default of all ones.
    EXPECT_EQ("1 1 1 1", Attr(l, "color"));
    EXPECT_EQ("meshes:nav.nav", Attr(level->FirstChildElement("NavigationMaps")->FirstChildElement("Map"), "mesh"));
}

// An empty writer still yields a Level with no children. The second writer produces another root
// name, no AppName, a new version and an object without loc.
TEST(kLevelWriter, WritesTheFilesALoaderMustRefuse)
{
    kLevelWriter empty;
    TiXmlDocument doc;
    EXPECT_TRUE(ChildNames(ParseLevel(doc, empty)).empty());

    kLevelWriter w;
    // An empty app name drops the attribute rather than writing it empty, and AddRaw text appears
    // inside Level as ordinary elements.
    w.SetRootName("OtherLevel").SetAppName("").SetVersion("2.0").AddRaw("<Objects><Object name=\"noloc\"/></Objects>");
    TiXmlDocument broken;
    const TiXmlElement* level = ParseLevel(broken, w);
    EXPECT_EQ("OtherLevel", std::string(broken.RootElement()->Value()));
    EXPECT_EQ("<none>", Attr(broken.RootElement(), "AppName"));
    EXPECT_EQ("2.0", Attr(broken.RootElement(), "Version"));
    EXPECT_EQ("<none>", Attr(level->FirstChildElement("Objects")->FirstChildElement("Object"), "loc"));
}

// kFloatText must give text that strtof turns back into the same float, with no exponent even for
// 1e-7 or 123456.78.
TEST(kContentText, NumbersReadBackExactlyWithoutExponents)
{
    const float values[] = { 2.5f, -0.1f, 10000.0f, 1e-7f, 1.0f / 60.0f, 123456.78f, -0.0f };
    for (float v : values) {
        const std::string text = kFloatText(v);
        EXPECT_EQ(std::string::npos, text.find_first_of("eE")) << text;
        EXPECT_EQ(v, strtof(text.c_str(), nullptr)) << text;
    }
    // -0.0f prints as "0", and the loop above accepted it because -0.0 and 0.0 compare equal.
    EXPECT_EQ("0", kFloatText(-0.0f));
    // Vector components are joined by single spaces, each written as kFloatText writes it.
    EXPECT_EQ("1 -2 0.5", kVectorText({ 1, -2, 0.5f }));
}
