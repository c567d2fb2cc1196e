#ifndef TOLL_LOADER_XMLCOVERPOINTPARSER_H
#define TOLL_LOADER_XMLCOVERPOINTPARSER_H
//------------------------------------------------------------------------------
/**
    @class Game::XmlCoverPointParser
    Reads a level file's "CoverPoint" element: "pos", "heading" and "type";
    the cover point is for standing unless its type is "crouching" (the
    default).
*/
#include "loader/xmlnodeparser.h"
#include "navigation/waypointlist.h"

namespace Game
{

class XmlCoverPointParser : public Loader::XmlNodeParser
{
public:
    /// Asserts a "CoverPoint" element.
    explicit XmlCoverPointParser(const TiXmlElement* element);
    /// False, with the reason in GetError, when an attribute cannot be read.
    bool Parse();
    const Navigation::CoverPoint& GetCoverPoint() const;

private:
    Navigation::CoverPoint coverPoint;
};

//------------------------------------------------------------------------------
inline const Navigation::CoverPoint&
XmlCoverPointParser::GetCoverPoint() const
{
    return this->coverPoint;
}

} // namespace Game

#endif
