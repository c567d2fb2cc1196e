#ifndef TOLL_LOADER_XMLLIGHTPARSER_H
#define TOLL_LOADER_XMLLIGHTPARSER_H
//------------------------------------------------------------------------------
/**
    @class Game::XmlLightParser
    Reads a level file's "Light" element into a new, detached light entity
    (the game server's type "Light"): "name"; "type" "Point", "Directional"
    or "Spot"; "range"; "color", the diffuse and specular colour;
    "castShadows", an integer. A point light is placed by "pos" and has the
    ambient colour 0 0 0 1; the other types are turned by "rot" and have
    the "ambient" colour. A spot light becomes a point light (the renderer
    lights spot lights as point lights). "anim" becomes the attribute "anim".
*/
#include "loader/xmlnodeparser.h"
#include "foundation/ptr.h"
#include "game/lightentity.h"

namespace Game
{

class XmlLightParser : public Loader::XmlNodeParser
{
public:
    /// Asserts a "Light" element.
    explicit XmlLightParser(const TiXmlElement* element);
    /// False, with the reason in GetError, for an unknown type or an
    /// unreadable attribute.
    bool Parse();
    /// The light entity made by Parse (null before, or for a bad type).
    LightEntity* GetEntity() const;
    /// True when the file asked for a spot light, which became a point light.
    bool IsSpotLight() const;

private:
    Ptr<LightEntity> entity;
    bool spotLight;
};

//------------------------------------------------------------------------------
inline LightEntity*
XmlLightParser::GetEntity() const
{
    return this->entity.isvalid() ? this->entity.get() : nullptr;
}

inline bool
XmlLightParser::IsSpotLight() const
{
    return this->spotLight;
}

} // namespace Game

#endif
