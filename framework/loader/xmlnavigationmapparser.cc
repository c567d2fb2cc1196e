/*
 * Loads the navigation map named by a "Map" element's "mesh". The name, its extension and the
 * file's existence are checked before the mesh reader is called.
 */
#include "loader/xmlnavigationmapparser.h"
#include "kernel/kfileserver2.h"

#include <tinyxml.h>

#include <cstring>

namespace Game
{

//------------------------------------------------------------------------------
XmlNavigationMapParser::XmlNavigationMapParser(const TiXmlElement* element) :
    XmlNodeParser(element)
{
    k_assert(0 == strcmp(element->Value(), "Map"));
}

//------------------------------------------------------------------------------
/**
    The mesh reader stops the program on a file it cannot open, so the name
    is checked first.
*/
bool
XmlNavigationMapParser::Parse()
{
    const kString mesh = this->GetString("mesh", "");
    if (mesh.IsEmpty()) {
        this->Fail("has no mesh");
        return false;
    }
    // For example, "level.k3d2" passes and "level.obj" is refused.
    if (!mesh.CheckExtension("k3d2") && !mesh.CheckExtension("kvx2")) {
        this->Fail("mesh '" + mesh + "' is neither a k3d2 nor a kvx2 file");
        return false;
    }
    // The existence check goes through the file server, so assigns in the name are resolved the
    // same way as elsewhere.
    if (!kFileServer2::Instance()->FileExists(mesh)) {
        this->Fail("mesh '" + mesh + "' does not exist");
        return false;
    }
    // The map is stored before Load, so GetMap returns a map even when loading failed; ReadMap
    // uses it only after a successful Parse.
    this->map = kNew(Navigation::Map);
    if (!this->map->Load(mesh)) {
        this->Fail("navigation mesh '" + mesh + "' does not load");
        return false;
    }
    return true;
}

} // namespace Game
