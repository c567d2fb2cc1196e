#ifndef TOLL_PHYSICS_XMLCOMPOSITELOADER_H
#define TOLL_PHYSICS_XMLCOMPOSITELOADER_H
//------------------------------------------------------------------------------
/**
    @class Physics::XmlCompositeLoader
    Reads composite files: "physics:" + name + ".xml", an element
    "Composite" (attribute "type" "ragdoll" makes a Ragdoll; "numBodies"
    and "numJoints" give the counts of its children) holding "RigidBody"
    elements with their shapes ("BoxShape", "SphereShape", "CapsuleShape")
    and, after the bodies they name, joints ("BallAndSocket", "Hinge",
    "UniversalJoint", "Slider", "Hinge2"). Angles are in degrees, lengths in
    metres, vectors blank-separated numbers; anchors and axes are in the
    composite's frame, shapes in their body's.

    A file is checked whole before anything of it is used: counts that do
    not match the children, elements of unknown kinds, a joint naming a
    body that comes later or not at all, unknown materials, sizes that are
    not positive, zero or parallel axes and attributes that are not numbers
    are refused with a line naming the file and the element.
*/
#include "foundation/ptr.h"
#include "util/kstring.h"

class TiXmlDocument;

namespace Physics
{

class Composite;

class XmlCompositeLoader
{
public:
    /// A new, detached composite at the identity. A file that does not
    /// load or is refused ends the program with a message naming it.
    Ptr<Composite> Load(const kString& name) const;
    /// The composite a parsed file describes, or null when it is refused,
    /// with the reason in outError.
    Ptr<Composite> Read(const TiXmlDocument& doc, const kString& name, kString& outError) const;
};

} // namespace Physics

#endif
