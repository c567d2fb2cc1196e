/*
 * Reads a "Level" element in two phases. Parse first refuses any child that is not a known
 * section. It then walks a fixed table of sections and hands each item to a reader that only
 * stores its result in the parser's arrays. Only when every item has been read does Build pass
 * everything to the game and navigation servers. When reading fails, the entities already created
 * stay in the arrays, and Discard, run by the destructor, detaches their database entities.
 */
#include "loader/xmllevelparser.h"
#include "loader/xmlcoverpointparser.h"
#include "loader/xmlentityparser.h"
#include "loader/xmllightparser.h"
#include "loader/xmlnavigationmapparser.h"
#include "loader/xmlwaypointparser.h"
#include "application/app.h"
#include "game/server.h"
#include "navigation/server.h"

#include <tinyxml.h>

#include <cstring>

namespace Game
{

namespace
{

/// Describes a problem of an element that has no reader of its own.
class ElementProblem : public Loader::XmlNodeParser
{
public:
    explicit ElementProblem(const TiXmlElement* element) : XmlNodeParser(element) {}

    // Records the message on a throwaway parser for the section element and returns it as GetError
    // words it, so it reads like errors from the item readers.
    kString Describe(const kString& what)
    {
        this->Fail(what);
        return this->GetError();
    }
};

kString UnknownElement(const TiXmlElement* element)
{
    // Example: a stray <Door> gives "holds an unknown element <Door>".
    return kString("holds an unknown element <") + element->Value() + ">";
}

// One row per section: the section's element name, the only item name allowed inside it, and the
// member function that reads one item.
struct Section
{
    const char* name;
    const char* item;
    bool (XmlLevelParser::*read)(const TiXmlElement* element);
};

} // namespace

//------------------------------------------------------------------------------
XmlLevelParser::XmlLevelParser(const TiXmlElement* element, const kString& name) :
    XmlNodeParser(element),
    fileName(name)
{
    k_assert(0 == strcmp(element->Value(), "Level"));
}

//------------------------------------------------------------------------------
XmlLevelParser::~XmlLevelParser()
{
    this->Discard();
}

//------------------------------------------------------------------------------
bool
XmlLevelParser::Parse()
{
    // Parse runs once; a second call asserts because the level is already set.
    k_assert(!this->level.isvalid());
    // In the order the level's parts are built.
    static const Section sections[] = {
        { "WayPoints", "WayPointGroup", &XmlLevelParser::ReadWayPointGroup },
        { "CoverPoints", "CoverPoint", &XmlLevelParser::ReadCoverPoint },
        { "Objects", "Object", &XmlLevelParser::ReadObject },
        { "Lights", "Light", &XmlLevelParser::ReadLight },
        { "NavigationMaps", "Map", &XmlLevelParser::ReadMap },
    };
    // A bad section is refused before any item is read, so such a file creates no entities.
    if (!this->CheckSections()) {
        return false;
    }
    // The table's order, not the file's, decides the reading order; repeated section elements are
    // each read.
    for (const Section& section : sections) {
        for (const TiXmlElement* s = this->GetElement()->FirstChildElement(section.name); s;
             s = s->NextSiblingElement(section.name)) {
            // Only elements are visited, so comments and text are skipped; an item of another
            // kind, such as a <Light> inside "Objects", is refused with the section named.
            for (const TiXmlElement* item = s->FirstChildElement(); item; item = item->NextSiblingElement()) {
                if (0 != strcmp(item->Value(), section.item)) {
                    this->SetError(ElementProblem(s).Describe(UnknownElement(item)));
                    return false;
                }
                // The first failing item stops Parse; the reader has already copied its error.
                if (!(this->*section.read)(item)) {
                    return false;
                }
            }
        }
    }
    // Build runs only after every section has been read, so a refused level leaves both servers as
    // they were.
    this->Build();
    return true;
}

//------------------------------------------------------------------------------
bool
XmlLevelParser::CheckSections()
{
    static const char* const names[] = { "WayPoints", "CoverPoints", "Objects", "Lights", "NavigationMaps" };
    // Sections may repeat and come in any order; this loop only checks their names.
    for (const TiXmlElement* s = this->GetElement()->FirstChildElement(); s; s = s->NextSiblingElement()) {
        bool known = false;
        for (const char* name : names) {
            known = known || 0 == strcmp(s->Value(), name);
        }
        if (!known) {
            this->Fail(UnknownElement(s));
            return false;
        }
    }
    return true;
}

//------------------------------------------------------------------------------
bool
XmlLevelParser::ReadWayPointGroup(const TiXmlElement* element)
{
    XmlWayPointParser parser(element);
    if (!parser.Parse()) {
        this->SetError(parser.GetError());
        return false;
    }
    // Groups are appended in file order, and Build adds them in the same order.
    this->wayPointLists.Append(parser.GetWayPointList());
    return true;
}

//------------------------------------------------------------------------------
bool
XmlLevelParser::ReadCoverPoint(const TiXmlElement* element)
{
    XmlCoverPointParser parser(element);
    if (!parser.Parse()) {
        this->SetError(parser.GetError());
        return false;
    }
    this->coverPoints.Append(parser.GetCoverPoint());
    return true;
}

//------------------------------------------------------------------------------
bool
XmlLevelParser::ReadObject(const TiXmlElement* element)
{
    XmlEntityParser parser(element);
    const bool ok = parser.Parse();
    // Kept even when refused, so that Discard lets go of it properly.
    if (parser.GetEntity()) {
        this->objects.Append(parser.GetEntity());
    }
    if (!ok) {
        // The item's error becomes the level's so that Parse can return it.
        this->SetError(parser.GetError());
    }
    return ok;
}

//------------------------------------------------------------------------------
bool
XmlLevelParser::ReadLight(const TiXmlElement* element)
{
    XmlLightParser parser(element);
    const bool ok = parser.Parse();
    // As with objects, a light created before a failure is kept so that Discard can detach its
    // database entity.
    if (parser.GetEntity()) {
        this->lights.Append(parser.GetEntity());
    }
    if (!ok) {
        this->SetError(parser.GetError());
        return false;
    }
    // A spot light is accepted with a printed note naming the file, the light and its line, not
    // refused.
    if (parser.IsSpotLight()) {
        kPrintf("Level file '%s': the spot light '%s' at line %d is lit as a point light\n",
                this->fileName.Get(), parser.GetEntity()->GetName().Get(), element->Row());
    }
    return true;
}

//------------------------------------------------------------------------------
bool
XmlLevelParser::ReadMap(const TiXmlElement* element)
{
    XmlNavigationMapParser parser(element);
    if (!parser.Parse()) {
        this->SetError(parser.GetError());
        return false;
    }
    // Each map replaces the previous one, so the last "Map" read wins.
    this->map = parser.GetMap();
    return true;
}

//------------------------------------------------------------------------------
void
XmlLevelParser::Build()
{
    Server* gameServer = Server::Instance();
    this->level = gameServer->CreateLevel();
    k_assert(this->level.isvalid());
    // The new level becomes current before anything is added, so the AddEntity calls below go to
    // it.
    gameServer->SetCurrentLevel(this->level);

    Navigation::Server* navigation = Navigation::Server::Instance();
    // The previous level's way points, cover points and map go first; a level without a map leaves
    // navigation without one, since SetMap is skipped.
    navigation->Clear();
    for (int i = 0; i < this->wayPointLists.Size(); i++) {
        navigation->AddWayPointList(this->wayPointLists[i]);
    }
    for (int i = 0; i < this->coverPoints.Size(); i++) {
        navigation->AddCoverPoint(this->coverPoints[i]);
    }

    Application::App* app = Application::App::Instance();
    const int numObjects = this->objects.Size();
    for (int i = 0; i < numObjects; i++) {
        this->level->AddEntity(this->objects[i]);
        // Progress is reported after each object as (i+1, n), for three objects 1/3, 2/3, 3/3;
        // lights report none.
        app->OnLoadProgress(i + 1, numObjects);
    }
    for (int i = 0; i < this->lights.Size(); i++) {
        this->level->AddEntity(this->lights[i]);
    }
    if (this->map.isvalid()) {
        navigation->SetMap(this->map);
    }
    // Emptying the arrays once the entities belong to the level keeps the destructor's Discard
    // from detaching their database entities.
    this->objects.Clear();
    this->lights.Clear();
}

//------------------------------------------------------------------------------
/**
    A read entity may hold a database entity that was never activated; an
    entity must let go of it before it dies.
*/
void
XmlLevelParser::Discard()
{
    // After a successful Build the arrays are empty, so this only touches entities of a refused
    // level.
    for (int i = 0; i < this->objects.Size(); i++) {
        this->objects[i]->SetDbEntity(nullptr);
    }
    for (int i = 0; i < this->lights.Size(); i++) {
        this->lights[i]->SetDbEntity(nullptr);
    }
    this->objects.Clear();
    this->lights.Clear();
}

} // namespace Game
