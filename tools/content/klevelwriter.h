#ifndef K_LEVELWRITER_H
#define K_LEVELWRITER_H
//------------------------------------------------------------------------------
/**
    Writes level files as the framework's level loader reads them: a root
    "TollgateLevel" with "AppName" and "Version", and one "Level" holding, in
    this order, "WayPoints" (way point groups), "CoverPoints", "Objects",
    "Lights" and "NavigationMaps". A section without entries is left out.
    Vectors are numbers joined by single blanks; texts are escaped.

        kLevelWriter w;
        kLevelWriter::Object o;
        o.loc = "db:NPC:Luftmine";
        o.pos = vector3(0, 5, 120);
        o.attrs.push_back({ "Hitpoints", "20" });
        w.AddObject(o);
        w.Save(dir + "/scrollevel1_part1.xml");

    The root's name and attributes can be changed or left out (an empty text
    leaves the attribute out) and raw XML put into the level, so fixtures can
    write files the loader must refuse.
*/
#include "mathlib/vector3.h"
#include "mathlib/vector4.h"

#include <string>
#include <vector>

class kLevelWriter
{
public:
    /// An attribute written as it stands: a column override of an object.
    struct Attr
    {
        std::string name;
        std::string value;
    };

    struct WayPoint
    {
        vector3 pos;
        float heading = 0.0f;
        float waitTime = 0.0f;
        float guardRadius = 0.0f;
        std::string stance = "standing";
        std::string activity;
    };

    struct CoverPoint
    {
        vector3 pos;
        float heading = 0.0f;
        std::string type = "crouching";
    };

    struct Object
    {
        /// "database:table:row id"; the table is the entity's category.
        std::string loc;
        /// Left out when empty.
        std::string name;
        vector3 pos;
        /// Quaternion x y z w.
        vector4 rot = vector4(0.0f, 0.0f, 0.0f, 1.0f);
        bool hasScale = false;
        vector3 scale = vector3(1.0f, 1.0f, 1.0f);
        /// Left out when empty.
        std::string anim;
        /// Column overrides, in this order.
        std::vector<Attr> attrs;
    };

    struct Light
    {
        std::string name;
        /// "Point", "Directional" or "Spot"; left out when empty.
        std::string type = "Directional";
        float range = 0.0f;
        vector4 color = vector4(1.0f, 1.0f, 1.0f, 1.0f);
        bool castShadows = false;
        /// Written for point lights.
        vector3 pos;
        /// Written for the other types, with the ambient colour.
        vector4 rot = vector4(0.0f, 0.0f, 0.0f, 1.0f);
        vector4 ambient = vector4(0.0f, 0.0f, 0.0f, 0.0f);
        std::string anim;
    };

    kLevelWriter& SetRootName(const std::string& name);
    kLevelWriter& SetAppName(const std::string& name);
    kLevelWriter& SetVersion(const std::string& version);

    /// Starts a way point group; the points after it belong to it.
    kLevelWriter& AddWayPointGroup(const std::string& name);
    kLevelWriter& AddWayPoint(const WayPoint& point);
    kLevelWriter& AddCoverPoint(const CoverPoint& point);
    kLevelWriter& AddObject(const Object& object);
    kLevelWriter& AddLight(const Light& light);
    kLevelWriter& AddNavigationMap(const std::string& meshFile);
    /// XML put into the "Level" element as it stands, after the sections.
    kLevelWriter& AddRaw(const std::string& xml);

    /// The whole document.
    std::string ToString() const;
    /// Writes the document to a file; false when that fails.
    bool Save(const std::string& path) const;

private:
    struct WayPointGroup
    {
        std::string name;
        std::vector<WayPoint> points;
    };

    std::string rootName = "TollgateLevel";
    std::string appName = "Tollgate";
    std::string version = "1.0";
    std::vector<WayPointGroup> wayPointGroups;
    std::vector<CoverPoint> coverPoints;
    std::vector<Object> objects;
    std::vector<Light> lights;
    std::vector<std::string> navigationMaps;
    std::string raw;
};

#endif
