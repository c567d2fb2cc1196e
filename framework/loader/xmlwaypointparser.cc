/*
 * Builds a way point list from a "WayPointGroup" element, with one entry per "WayPoint" child in
 * document order. Each child is read by its own WayPointReader, whose error already names that
 * child's element and line. Parse copies that error into the group's parser and stops at the first
 * child that is unknown or unreadable.
 */
#include "loader/xmlwaypointparser.h"

#include <tinyxml.h>

#include <cstring>

namespace Game
{

namespace
{

/// Reads one "WayPoint" element.
class WayPointReader : public Loader::XmlNodeParser
{
public:
    explicit WayPointReader(const TiXmlElement* element) : XmlNodeParser(element) {}

    bool Read(Navigation::WayPoint& outPoint)
    {
        outPoint.position = this->GetVector3("pos", vector3(0.0f, 0.0f, 0.0f));
        outPoint.heading = this->GetFloat("heading", 0.0f);
        outPoint.waitTime = this->GetFloat("waitTime", 0.0f);
        outPoint.guardRadius = this->GetFloat("guardRadius", 0.0f);
        // Any stance text other than exactly "standing", including a different case, gives false.
        outPoint.standing = this->GetString("stance", "standing") == "standing";
        outPoint.activity = this->GetString("activity", "");
        // Every attribute is read even after one fails, and IsValid then reflects the first
        // failure.
        return this->IsValid();
    }
};

} // namespace

//------------------------------------------------------------------------------
XmlWayPointParser::XmlWayPointParser(const TiXmlElement* element) :
    XmlNodeParser(element)
{
    k_assert(0 == strcmp(element->Value(), "WayPointGroup"));
}

//------------------------------------------------------------------------------
bool
XmlWayPointParser::Parse()
{
    // The list exists before any child is read, so after a failed Parse, GetWayPointList returns
    // the points added up to the failure.
    this->wayPointList = kNew(Navigation::WayPointList);
    this->wayPointList->SetName(this->GetString("name", "invalid"));
    for (const TiXmlElement* child = this->GetElement()->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (0 != strcmp(child->Value(), "WayPoint")) {
            this->Fail(kString("holds an unknown element <") + child->Value() + ">");
            return false;
        }
        WayPointReader reader(child);
        Navigation::WayPoint point;
        if (!reader.Read(point)) {
            this->SetError(reader.GetError());
            return false;
        }
        this->wayPointList->AddWayPoint(point);
    }
    return this->IsValid();
}

} // namespace Game
