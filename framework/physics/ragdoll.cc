/*
 * Couples a physics composite to an engine character's skeleton. Attach adds auto-disable settings
 * to each body. Bind resolves each body's joint link name into a skeleton joint index once.
 * WriteJoints then uses those indices to overwrite and lock the joint matrices, turning the
 * character's animation off, and Detach turns it back on. The calls must run in the order
 * SetCharacter, Bind, WriteJoints, because both Bind and WriteJoints assert a character.
 */
#include "physics/ragdoll.h"
#include "character/kcharacter2.h"
#include "mathlib/kmath.h"

TOLL_IMPLEMENT_RTTI(Physics::Ragdoll, Physics::Composite)

namespace Physics
{

//------------------------------------------------------------------------------
Ragdoll::Ragdoll() :
    kesCharacter(0)
{
}

//------------------------------------------------------------------------------
Ragdoll::~Ragdoll()
{
    // kRefAssign with 0 drops the one reference that SetCharacter took.
    this->SetCharacter(0);
}

//------------------------------------------------------------------------------
void
Ragdoll::Attach(dWorldID world, dSpaceID dynamicSpace, dSpaceID staticSpace)
{
    Composite::Attach(world, dynamicSpace, staticSpace);
    for (int i = 0; i < this->GetNumBodies(); i++) {
        const dBodyID body = this->GetBodyAt(i)->GetOdeBodyId();
        // A body at rest for 2 steps is disabled by ODE, and RigidBody::OnStepBefore then moves
        // its shapes into the static space.
        dBodySetAutoDisableFlag(body, 1);
        dBodySetAutoDisableSteps(body, 2);
        dBodySetAutoDisableLinearThreshold(body, 0.2);
        dBodySetAutoDisableAngularThreshold(body, 1.0);
    }
}

//------------------------------------------------------------------------------
/**
    A ragdoll without a character (physics alone, as a loaded file may be
    used) detaches like any composite.
*/
void
Ragdoll::Detach()
{
    Composite::Detach();
    // Only the animation flag is restored; the lock flags that WriteJoints set on joints stay as
    // they are.
    if (this->kesCharacter) {
        this->kesCharacter->SetAnimEnabled(true);
    }
}

//------------------------------------------------------------------------------
void
Ragdoll::SetCharacter(kCharacter2* c)
{
    kRefAssign(this->kesCharacter, c);
}

kCharacter2*
Ragdoll::GetCharacter() const
{
    return this->kesCharacter;
}

//------------------------------------------------------------------------------
void
Ragdoll::Bind()
{
    k_assert(this->kesCharacter);
    const kCharSkeleton& skeleton = this->kesCharacter->GetSkeleton();
    for (int i = 0; i < this->GetNumBodies(); i++) {
        RigidBody* body = this->GetBodyAt(i);
        k_assert(body->IsLinkValid(RigidBody::JointNode));
        const kString& jointName = body->GetLinkName(RigidBody::JointNode);
        // GetJointIndexByName gives -1 for an unknown name, which kError reports before any index
        // is stored.
        const int jointIndex = skeleton.GetJointIndexByName(jointName);
        if (-1 == jointIndex) {
            kError("Ragdoll::Bind(): invalid joint name '%s'!", jointName.Get());
        }
        body->SetJointIndex(jointIndex);
    }
}

//------------------------------------------------------------------------------
void
Ragdoll::WriteJoints()
{
    k_assert(this->kesCharacter);
    this->kesCharacter->SetAnimEnabled(false);
    kCharSkeleton& skeleton = this->kesCharacter->GetSkeleton();
    for (int i = 0; i < this->GetNumBodies(); i++) {
        const RigidBody* body = this->GetBodyAt(i);
        // A body with an empty joint link leaves the skeleton untouched.
        if (!body->IsLinkValid(RigidBody::JointNode)) {
            continue;
        }
        // Bind gives every linked body its joint.
        const int jointIndex = body->GetJointIndex();
        k_assert((jointIndex >= 0) && (jointIndex < skeleton.GetNumJoints()));
        kCharJoint& joint = skeleton.GetJointAt(jointIndex);
        // The joint's pose matrix is its rest pose in model space, the jointPose of
        // GetJointMatrix.
        joint.SetMatrix(this->GetJointMatrix(i, joint.GetPoseMatrix()));
        joint.SetLockMatrix(true);
    }
}

//------------------------------------------------------------------------------
matrix44
Ragdoll::GetJointMatrix(int bodyIndex, const matrix44& jointPose) const
{
    const RigidBody* body = this->GetBodyAt(bodyIndex);
    matrix44 inverseComposite = this->GetTransform();
    inverseComposite.InvertSimple();
    matrix44 halfTurn;
    halfTurn.RotateY(K_PI);
    // Row vectors apply left to right: the rest pose, the body's initial pose undone, the body's
    // current world pose, the composite's world pose undone, and a half turn about Y. If the
    // body's world transform equals its initial transform times the composite's, the middle
    // factors cancel and the result is jointPose times halfTurn.
    return jointPose * body->GetInverseInitialTransform() * body->GetTransform() * inverseComposite * halfTurn;
}

} // namespace Physics
