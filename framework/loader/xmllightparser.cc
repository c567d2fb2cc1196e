/*
 * Builds a light entity from a "Light" element. The type is checked before any entity is created.
 * A kLight is then filled from the attributes and given a transform that depends on the type, and
 * the entity gets both the light and the same transform.
 */
#include "loader/xmllightparser.h"
#include "loader/xmlentityattrs.h"
#include "game/server.h"

#include <tinyxml.h>

#include <cstring>

namespace Game
{

//------------------------------------------------------------------------------
XmlLightParser::XmlLightParser(const TiXmlElement* element) :
    XmlNodeParser(element),
    spotLight(false)
{
    k_assert(0 == strcmp(element->Value(), "Light"));
}

//------------------------------------------------------------------------------
bool
XmlLightParser::Parse()
{
    k_assert(!this->entity.isvalid());
    const kString name = this->GetString("name", "");
    const kString typeName = this->GetString("type", "");
    // The comparison is case sensitive, so "point" is refused; nothing has been created yet.
    if (typeName != "Point" && typeName != "Directional" && typeName != "Spot") {
        this->Fail("light '" + name + "' has the unknown type '" + typeName + "'");
        return false;
    }
    Entity* created = Server::Instance()->CreateEntity("Light");
    // The server's "Light" type has to be a LightEntity for the cast below to hold.
    k_assert(created && created->IsA(LightEntity::RTTI));
    this->entity = static_cast<LightEntity*>(created);
    this->entity->SetName(name);

    kLight light;
    light.SetRange(this->GetFloat("range", 0.0f));
    const vector4 color = this->GetVector4("color", vector4(1.0f, 1.0f, 1.0f, 1.0f));
    light.SetDiffuse(color);
    // One colour serves as both diffuse and specular; the default is opaque white.
    light.SetSpecular(color);
    light.SetCastShadows(this->GetBool("castShadows", false));
    const vector3 unit(1.0f, 1.0f, 1.0f);
    matrix44 transform;
    // A point light uses only "pos" with no rotation; the other types use only "rot" at the origin
    // and ignore "pos".
    if (typeName == "Point") {
        light.SetAmbient(vector4(0.0f, 0.0f, 0.0f, 1.0f));
        transform = ComposeTransform(unit, vector4(0.0f, 0.0f, 0.0f, 1.0f), this->GetVector3("pos", vector3()));
    } else {
        // The ambient default here is 0 0 0 0, unlike the point light's fixed 0 0 0 1.
        light.SetAmbient(this->GetVector4("ambient", vector4(0.0f, 0.0f, 0.0f, 0.0f)));
        transform = ComposeTransform(unit, this->GetVector4("rot", vector4(0.0f, 0.0f, 0.0f, 1.0f)), vector3());
    }
    // The renderer lights spot lights as point lights.
    this->spotLight = typeName == "Spot";
    // "Spot" is mapped to Point; the other two names go through StringToType.
    light.SetType(this->spotLight ? kLight::Point : kLight::StringToType(typeName.Get()));
    light.SetTransform(transform);
    this->entity->SetLight(light);
    this->entity->SetTransform(transform);
    // The database entity carries the attributes set on the light.
    this->entity->CreateDbEntity();
    ReadAnimAttr(*this, this->entity);
    return this->IsValid();
}

} // namespace Game
