#ifndef TOLL_LOADER_XMLNAVIGATIONMAPPARSER_H
#define TOLL_LOADER_XMLNAVIGATIONMAPPARSER_H
//------------------------------------------------------------------------------
/**
    @class Game::XmlNavigationMapParser
    Reads a level file's "Map" element: its "mesh" names a navigation mesh
    ("k3d2" or "kvx2"), which is loaded into a new navigation map.
*/
#include "loader/xmlnodeparser.h"
#include "foundation/ptr.h"
#include "navigation/map.h"

namespace Game
{

class XmlNavigationMapParser : public Loader::XmlNodeParser
{
public:
    /// Asserts a "Map" element.
    explicit XmlNavigationMapParser(const TiXmlElement* element);
    /// True when the map loaded; false, with the reason in GetError, for a
    /// missing or unreadable mesh.
    bool Parse();
    /// The map made by Parse.
    Navigation::Map* GetMap() const;

private:
    Ptr<Navigation::Map> map;
};

//------------------------------------------------------------------------------
inline Navigation::Map*
XmlNavigationMapParser::GetMap() const
{
    return this->map.get();
}

} // namespace Game

#endif
