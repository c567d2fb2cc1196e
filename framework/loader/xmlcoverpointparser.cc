/*
 * Fills one cover point from a "CoverPoint" element: Parse reads each attribute with a default,
 * and the parser's validity state decides the result.
 */
#include "loader/xmlcoverpointparser.h"

#include <tinyxml.h>

#include <cstring>

namespace Game
{

//------------------------------------------------------------------------------
XmlCoverPointParser::XmlCoverPointParser(const TiXmlElement* element) :
    XmlNodeParser(element)
{
    k_assert(0 == strcmp(element->Value(), "CoverPoint"));
}

//------------------------------------------------------------------------------
bool
XmlCoverPointParser::Parse()
{
    this->coverPoint.position = this->GetVector3("pos", vector3(0.0f, 0.0f, 0.0f));
    this->coverPoint.heading = this->GetFloat("heading", 0.0f);
    // Any type other than "crouching" gives a standing point, including a misspelt one; a missing
    // type gives a crouching point.
    this->coverPoint.standing = this->GetString("type", "crouching") != "crouching";
    return this->IsValid();
}

} // namespace Game
