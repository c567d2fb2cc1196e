#ifndef TOLL_LOADER_XMLWAYPOINTPARSER_H
#define TOLL_LOADER_XMLWAYPOINTPARSER_H
//------------------------------------------------------------------------------
/**
    @class Game::XmlWayPointParser
    Reads a level file's "WayPointGroup" element ("name") into a new way
    point list: one way point per "WayPoint" child, in file order, with
    "pos", "heading", "waitTime", "guardRadius", "stance" (standing unless
    it says otherwise) and "activity".
*/
#include "loader/xmlnodeparser.h"
#include "foundation/ptr.h"
#include "navigation/waypointlist.h"

namespace Game
{

class XmlWayPointParser : public Loader::XmlNodeParser
{
public:
    /// Asserts a "WayPointGroup" element.
    explicit XmlWayPointParser(const TiXmlElement* element);
    /// False, with the reason in GetError, when an element or attribute
    /// cannot be read.
    bool Parse();
    /// The list made by Parse.
    Navigation::WayPointList* GetWayPointList() const;

private:
    Ptr<Navigation::WayPointList> wayPointList;
};

//------------------------------------------------------------------------------
inline Navigation::WayPointList*
XmlWayPointParser::GetWayPointList() const
{
    return this->wayPointList.get();
}

} // namespace Game

#endif
