/*
 * Helpers shared by the entity and light readers: one builds a transform from scale, quaternion
 * rotation and position, the other copies an optional "anim" attribute onto an entity.
 */
#include "loader/xmlentityattrs.h"
#include "loader/xmlnodeparser.h"
#include "game/entity.h"

namespace Game
{

//------------------------------------------------------------------------------
matrix44
ComposeTransform(const vector3& scale, const vector4& rotation, const vector3& translation)
{
    // The order is scale, then rotation, then translation, as the header declares.
    matrix44 m;
    m.Scale(scale);
    matrix44 r;
    r.FromQuaternion(quaternion(rotation.x, rotation.y, rotation.z, rotation.w));
    m *= r;
    m.Translate(translation);
    return m;
}

//------------------------------------------------------------------------------
void
ReadAnimAttr(const Loader::XmlNodeParser& element, Entity* entity)
{
    // Without an "anim" attribute the entity gets no "anim" attribute at all, not an empty one.
    if (element.HasAttr("anim")) {
        kVariant anim;
        anim.SetString(element.GetString("anim", "").Get());
        entity->SetAttr("anim", anim);
    }
}

} // namespace Game
