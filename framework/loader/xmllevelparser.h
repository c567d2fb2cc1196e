#ifndef TOLL_LOADER_XMLLEVELPARSER_H
#define TOLL_LOADER_XMLLEVELPARSER_H
//------------------------------------------------------------------------------
/**
    @class Game::XmlLevelParser
    Reads a level file's "Level" element and makes it the running level.
    Its sections are read in a fixed order, whatever their order in the
    file: "WayPoints" (way point groups), "CoverPoints", "Objects",
    "Lights", "NavigationMaps". Comments are skipped; an element that does
    not belong where it stands is refused.

    The whole element is read before anything is changed: only a level that
    reads completely replaces the current one. Then the game server gets a
    new current level (the previous level's entities are removed), the
    navigation server forgets the previous level's way points, cover points
    and map and takes this level's, and the entities are added in file
    order, the objects reporting the application's load progress (i of n)
    after each one, then the lights. A later map replaces an earlier one.
*/
#include "loader/xmlnodeparser.h"
#include "foundation/ptr.h"
#include "game/entity.h"
#include "game/level.h"
#include "navigation/map.h"
#include "navigation/waypointlist.h"
#include "util/karray.h"

namespace Game
{

class XmlLevelParser : public Loader::XmlNodeParser
{
public:
    /// Asserts a "Level" element; the file name is for messages.
    XmlLevelParser(const TiXmlElement* element, const kString& fileName);
    /// Lets go of whatever a failed parse had read.
    ~XmlLevelParser();
    /// True when the level was read and is running now; false, with the
    /// reason in GetError and nothing changed, otherwise.
    bool Parse();
    /// The level made by Parse.
    Level* GetLevel() const;

private:
    bool ReadWayPointGroup(const TiXmlElement* element);
    bool ReadCoverPoint(const TiXmlElement* element);
    bool ReadObject(const TiXmlElement* element);
    bool ReadLight(const TiXmlElement* element);
    bool ReadMap(const TiXmlElement* element);
    /// False when an element other than the sections stands in the level.
    bool CheckSections();
    /// Makes what was read the running level.
    void Build();
    /// Lets go of read entities that never reached a level.
    void Discard();

    kString fileName;
    Ptr<Level> level;
    kArray<Ptr<Navigation::WayPointList>> wayPointLists;
    kArray<Navigation::CoverPoint> coverPoints;
    kArray<Ptr<Entity>> objects;
    kArray<Ptr<Entity>> lights;
    Ptr<Navigation::Map> map;
};

//------------------------------------------------------------------------------
inline Level*
XmlLevelParser::GetLevel() const
{
    return this->level.isvalid() ? this->level.get() : nullptr;
}

} // namespace Game

#endif
