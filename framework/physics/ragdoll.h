#ifndef TOLL_PHYSICS_RAGDOLL_H
#define TOLL_PHYSICS_RAGDOLL_H
//------------------------------------------------------------------------------
/**
    @class Physics::Ragdoll
    A composite whose bodies stand for the joints of a character skeleton:
    each body's joint link names its skeleton joint. Attached to a world its
    bodies come to rest quickly. GetJointMatrix gives the matrix a skeleton
    joint takes from its body: the joint's rest pose moved by the body's
    motion since its initial pose, relative to the composite and turned by
    half a turn about the vertical, the way the character model faces
    relative to its physics description.

    Bound to an engine character (SetCharacter, then Bind), WriteJoints
    writes those matrices into the character's skeleton and locks them,
    with the character's own animation switched off; detaching the
    ragdoll switches it back on.
*/
#include "physics/composite.h"

class kCharacter2;

namespace Physics
{

class Ragdoll : public Composite
{
public:
    TOLL_DECLARE_RTTI

    Ragdoll();
    /// Releases the character.
    virtual ~Ragdoll();

    /// The composite's Attach, then every body auto-disables after 2 steps
    /// below 0.2 (linear) and 1.0 (angular).
    void Attach(dWorldID world, dSpaceID dynamicSpace, dSpaceID staticSpace) override;
    /// The composite's Detach; a bound character animates again.
    void Detach() override;

    /// Holds one reference to the character (null lets go).
    void SetCharacter(kCharacter2* c);
    kCharacter2* GetCharacter() const;
    /// Gives every body the index of the skeleton joint its joint link
    /// names; a name the skeleton lacks is fatal.
    void Bind();
    /// The bodies' poses into their joints, locked; the character's
    /// animation is switched off.
    void WriteJoints();

    /// The matrix of the skeleton joint bound to a body whose rest pose
    /// (model space) is jointPose.
    matrix44 GetJointMatrix(int bodyIndex, const matrix44& jointPose) const;

private:
    kCharacter2* kesCharacter;
};

} // namespace Physics

#endif
