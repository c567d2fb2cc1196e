/*
 * Tests how a ragdoll binds to a character's skeleton. Bind turns each body's joint link name into
 * a skeleton joint index, and SetCharacter keeps a reference on the character. WriteJoints copies
 * the body poses into locked joint matrices and turns the character's animation off until the
 * ragdoll's entity leaves the level. Each test builds its own two-joint character. The ragdoll is
 * either built by hand from two detached Metal boxes or loaded by a character entity from a
 * composite file saved under "physics:". The death tests check that Bind and WriteJoints need a
 * character, a known joint name and a set link on every body.
 */
#include "physicsfixture.h"
#include "physics/charentity.h"
#include "physics/ragdoll.h"
#include "character/kcharacter2.h"
#include "mathlib/kmath.h"
#include "common/ktestmath.h"
#include "content/kcompositewriter.h"

#include <gtest/gtest.h>

namespace
{

/// A character whose skeleton has "spine" (root, at y 1) and "arm" (its
/// child, 0.5 to the side).
kCharacter2* NewCharacter()
{
    // The caller owns the character; the fixture's destructor releases it with Release.
    kCharacter2* c = new kCharacter2;
    kCharSkeleton& s = c->GetSkeleton();
    s.BeginJoints(2);
    // Joint 0 has parent -1, so it is the root at y 1; joint 1 hangs from it, 0.5 along x.
    s.SetJoint(0, -1, vector3(0, 1, 0), quaternion(), vector3(1, 1, 1), "spine");
    s.SetJoint(1, 0, vector3(0.5f, 0, 0), quaternion(), vector3(1, 1, 1), "arm");
    s.EndJoints();
    return c;
}

class RagdollTest : public PhysicsFixture
{
protected:
    RagdollTest() { this->character = NewCharacter(); }
    ~RagdollTest() override { this->character->Release(); }

    /// A ragdoll of two boxes linked to the joints named.
    Ptr<Physics::Ragdoll> Doll(const char* first, const char* second)
    {
        Ptr<Physics::Ragdoll> doll = physics->CreateRagdoll();
        doll->BeginBodies(2);
        // The two unit Metal boxes sit 1 apart at y 1 and are not attached to any world until an
        // entity takes the ragdoll.
        Ptr<Physics::RigidBody> a = BoxBodyAt("torso", At(0, 1, 0));
        Ptr<Physics::RigidBody> b = BoxBodyAt("arm", At(1, 1, 0));
        // A null name leaves the body's link unset, which the death test uses to reach the
        // IsLinkValid assert.
        if (first) {
            a->SetLinkName(Physics::RigidBody::JointNode, first);
        }
        if (second) {
            b->SetLinkName(Physics::RigidBody::JointNode, second);
        }
        doll->AddBody(a);
        doll->AddBody(b);
        doll->EndBodies();
        return doll;
    }

    kCharacter2* character;
};

TEST_F(RagdollTest, BindingFindsEachBodysJointAndHoldsTheCharacter)
{
    // The names are given in reverse skeleton order, so the expected indices 1 and 0 show that
    // Bind looks joints up by name and not by body order.
    Ptr<Physics::Ragdoll> doll = Doll("arm", "spine");
    // The count before SetCharacter is the baseline: SetCharacter adds one reference and
    // SetCharacter(0) gives it back.
    const int held = character->GetRefCount();
    doll->SetCharacter(character);
    EXPECT_EQ(held + 1, character->GetRefCount());
    doll->Bind();
    EXPECT_EQ(1, doll->GetBodyAt(0)->GetJointIndex());
    EXPECT_EQ(0, doll->GetBodyAt(1)->GetJointIndex());
    doll->SetCharacter(0);
    EXPECT_EQ(held, character->GetRefCount());
}

TEST_F(RagdollTest, WrittenJointsAreTheTurnedPoseLockedAndTheAnimationIsOffUntilDetached)
{
    Ptr<Physics::Ragdoll> doll = Doll("spine", "arm");
    doll->SetCharacter(character);
    doll->Bind();
    Ptr<Physics::Entity> e = EntityOf(doll);
    matrix44 halfTurn;
    halfTurn.RotateY(K_PI);
    // After WriteJoints, each joint is expected to hold its pose matrix followed by a half turn
    // about y.
    doll->WriteJoints();
    EXPECT_FALSE(character->IsAnimEnabled());
    for (int i = 0; i < 2; i++) {
        const kCharJoint& joint = character->GetSkeleton().GetJointAt(i);
        EXPECT_TRUE(joint.IsMatrixLocked()) << i;
        EXPECT_TRUE(Near(joint.GetWorldMatrix(), joint.GetPoseMatrix() * halfTurn, 1e-5f)) << i;
    }
    // a body moved up by 1 moves its joint; evaluation keeps the lock
    Physics::RigidBody* arm = doll->GetBodyAt(1);
    // Moving the arm body up by 1 must show up in its joint as pose * up * halfTurn, and the later
    // Evaluate must leave the locked matrix as written.
    matrix44 moved = arm->GetTransform();
    moved.Translate(vector3(0, 1, 0));
    arm->SetTransform(moved);
    doll->WriteJoints();
    character->GetSkeleton().Evaluate();
    const kCharJoint& armJoint = character->GetSkeleton().GetJointAt(1);
    matrix44 up;
    up.Translate(vector3(0, 1, 0));
    EXPECT_TRUE(Near(armJoint.GetWorldMatrix(), armJoint.GetPoseMatrix() * up * halfTurn, 1e-5f));

    // Removing the entity detaches the ragdoll, and that is what turns the character's animation
    // back on.
    PhysicsLevel()->RemoveEntity(e);
    EXPECT_TRUE(character->IsAnimEnabled());
}

TEST_F(RagdollTest, RagdollWithoutCharacterStillAttachesAndDetaches)
{
    Ptr<Physics::Ragdoll> doll = Doll("spine", "arm");
    Ptr<Physics::Entity> e = EntityOf(doll);
    // One step runs the attached bodies with no character bound, and no joints are written.
    StepOnce();
    PhysicsLevel()->RemoveEntity(e);
    EXPECT_FALSE(doll->IsAttached());
}

TEST_F(RagdollTest, CharacterEntityBindsItsRagdollToItsCharacter)
{
    // The composite names each body's joint by a "joint" attribute, in skeleton order, so the
    // loaded bodies get indices 0 and 1.
    kCompositeWriter w;
    w.Root({{"type", "ragdoll"}});
    w.Body({{"name", "torso"}, {"joint", "spine"}});
    w.Shape("BoxShape", {});
    w.Body({{"name", "upper"}, {"joint", "arm"}});
    w.Shape("BoxShape", {});
    ASSERT_TRUE(w.Save(dir / "physics/doll.xml"));
    Ptr<Physics::CharEntity> ch = kNew(Physics::CharEntity);
    ch->SetCompositeName("doll");
    const int held = character->GetRefCount();
    ch->SetCharacter(character);
    PhysicsLevel()->AttachEntity(ch);
    Physics::Ragdoll* doll = ch->GetRagdoll();
    ASSERT_NE(nullptr, doll);
    EXPECT_EQ(character, doll->GetCharacter());
    EXPECT_EQ(0, doll->GetBodyAt(0)->GetJointIndex());
    EXPECT_EQ(1, doll->GetBodyAt(1)->GetJointIndex());
    // The entity is attached to the level, but the test expects the ragdoll itself to report not
    // attached.
    EXPECT_FALSE(doll->IsAttached());
    PhysicsLevel()->RemoveEntity(ch);
    // Clearing the character after removal must return the reference that SetCharacter took.
    ch->SetCharacter(0);
    EXPECT_EQ(held, character->GetRefCount());
}

using RagdollDeathTest = RagdollTest;

TEST_F(RagdollDeathTest, BindingMisuseIsFatal)
{
    Ptr<Physics::Ragdoll> doll = Doll("spine", "elbow");
    // With no character set, both Bind and WriteJoints stop on the character assert.
    EXPECT_DEATH(doll->Bind(), "this->kesCharacter");
    EXPECT_DEATH(doll->WriteJoints(), "this->kesCharacter");
    doll->SetCharacter(character);
    // "elbow" is not a joint of the two-joint skeleton, so Bind fails on the second body.
    EXPECT_DEATH(doll->Bind(), "Ragdoll::Bind\\(\\): invalid joint name 'elbow'!");
    Ptr<Physics::Ragdoll> unlinked = Doll("spine", nullptr);
    unlinked->SetCharacter(character);
    EXPECT_DEATH(unlinked->Bind(), "body->IsLinkValid\\(RigidBody::JointNode\\)");

    // a character entity with a ragdoll needs its character first
    kCompositeWriter w;
    w.Root({{"type", "ragdoll"}});
    w.Body({{"name", "torso"}, {"joint", "spine"}});
    w.Shape("BoxShape", {});
    ASSERT_TRUE(w.Save(dir / "physics/doll.xml"));
    Ptr<Physics::CharEntity> ch = kNew(Physics::CharEntity);
    ch->SetCompositeName("doll");
    // Attaching a character entity whose composite is a ragdoll, without SetCharacter first, stops
    // on the same character assert.
    EXPECT_DEATH(PhysicsLevel()->AttachEntity(ch), "this->kesCharacter");
}

} // namespace
