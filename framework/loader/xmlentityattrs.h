#ifndef TOLL_LOADER_XMLENTITYATTRS_H
#define TOLL_LOADER_XMLENTITYATTRS_H
//------------------------------------------------------------------------------
/**
    What the readers of level-file entities share.
*/
#include "mathlib/matrix44.h"

namespace Loader
{
class XmlNodeParser;
}

namespace Game
{

class Entity;

/// scale x rotation (a quaternion x y z w) x translation.
matrix44 ComposeTransform(const vector3& scale, const vector4& rotation, const vector3& translation);
/// An "anim" attribute of the element becomes the entity's attribute "anim".
void ReadAnimAttr(const Loader::XmlNodeParser& element, Entity* entity);

} // namespace Game

#endif
