/*
 * Tests the physics entity types. A plain Entity reads its composite from physics/<name>.xml each
 * time it is attached to the physics level and drops it on removal. A CharEntity stands on a
 * capsule body and finds the ground with a downward ray, a Ragdoll turns body motion into joint
 * matrices, and a game entity builds its physics entity from a database row. The fixture writes
 * crate files and attaches characters at a foot position.
 */
#include "physicsfixture.h"
#include "physics/charentity.h"
#include "physics/ragdoll.h"
#include "character/kcharacter2.h"
#include "physics/xmlcompositeloader.h"
#include "db/server.h"
#include "game/entity.h"
#include "game/level.h"
#include "mathlib/kmath.h"
#include "common/ktestmath.h"
#include "content/kcompositewriter.h"
#include "content/kdbtablewriter.h"
#include "content/kspreadsheetwriter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class EntityTest : public PhysicsFixture
{
protected:
    /// "physics:<name>.xml": one body with one box of the size.
    void WriteCrate(const char* name, const char* size)
    {
        kCompositeWriter w;
        w.Body({{"name", "crate"}});
        w.Shape("BoxShape", {{"size", size}});
        // ASSERT works here because the helper returns void; a failure ends only this helper, and
        // the calling test goes on.
        ASSERT_TRUE(w.Save(dir / (std::string("physics/") + name + ".xml")));
    }
    /// A character with its foot point at the position, attached.
    Ptr<Physics::CharEntity> Character(const vector3& foot)
    {
        Ptr<Physics::CharEntity> c = kNew(Physics::CharEntity);
        // The transform is set before attaching, so the entity is attached at the foot position.
        c->SetTransform(At(foot.x, foot.y, foot.z));
        PhysicsLevel()->AttachEntity(c);
        return c;
    }
};
using EntityDeathTest = EntityTest;

TEST_F(EntityTest, CompositeIsLoadedAtEachActivation)
{
    WriteCrate("crate", "1 1 1");
    Ptr<Physics::Entity> e = kNew(Physics::Entity);
    e->SetCompositeName("crate");
    // The user data reaches each shape of the loaded composite, as checked below.
    e->SetUserData(9);
    e->SetTransform(At(0, 3, 0));
    EXPECT_EQ(nullptr, e->GetComposite());
    PhysicsLevel()->AttachEntity(e);
    ASSERT_NE(nullptr, e->GetComposite());
    EXPECT_TRUE(e->IsActive());
    EXPECT_EQ(PhysicsLevel(), e->GetLevel());
    // Held in a Ptr so the body can still be inspected after the entity lets go of its composite.
    const Ptr<Physics::RigidBody> body = e->GetComposite()->GetMasterBody();
    EXPECT_TRUE(Near(body->GetTransform(), At(0, 3, 0)));
    EXPECT_EQ(9u, body->GetShapeAt(0)->GetUserData());
    EXPECT_EQ(e.get(), body->GetShapeAt(0)->GetEntity());
    // Bodies start at rest until something wakes them.
    EXPECT_FALSE(e->IsEnabled());

    PhysicsLevel()->RemoveEntity(e);
    EXPECT_FALSE(e->IsActive());
    EXPECT_EQ(nullptr, e->GetComposite());
    EXPECT_FALSE(body->IsAttached());

    // Attached again, the entity reads the file again.
    WriteCrate("crate", "2 2 2");
    PhysicsLevel()->AttachEntity(e);
    const Physics::BoxShape* box = static_cast<Physics::BoxShape*>(e->GetComposite()->GetMasterBody()->GetShapeAt(0));
    EXPECT_TRUE(Near(box->GetSize(), vector3(2, 2, 2)));
}

TEST_F(EntityTest, EntityWithoutCompositeKeepsItsTransform)
{
    Ptr<Physics::Entity> e = kNew(Physics::Entity);
    PhysicsLevel()->AttachEntity(e);
    EXPECT_TRUE(e->IsActive());
    e->SetTransform(At(1, 2, 3));
    EXPECT_TRUE(Near(e->GetTransform(), At(1, 2, 3)));
    // Without a composite, the entity has no velocity and is not enabled, and stepping the world
    // with it attached still works.
    EXPECT_EQ(vector3(), e->GetVelocity());
    EXPECT_FALSE(e->IsEnabled());
    Run(0.1);
}

TEST_F(EntityTest, ShapesThatTouchedAreRecordedOncePerFrame)
{
    Physics::Shape* floor = Floor();
    WriteCrate("crate", "1 1 1");
    Ptr<Physics::Entity> e = kNew(Physics::Entity);
    e->SetCompositeName("crate");
    // Placed at the floor so that the box touches it from the first step.
    e->SetTransform(At(0, 0.49f, 0));
    PhysicsLevel()->AttachEntity(e);
    // Enabled by hand, because attached bodies start at rest.
    e->SetEnabled(true);
    for (int frame = 0; frame < 2; frame++) {
        Frame(physics->GetTime() + 0.05);
        // A face on the floor: several contacts in several steps, one entry.
        EXPECT_GT(e->GetComposite()->GetMasterBody()->GetShapeAt(0)->GetNumCollisions(), 4);
        // The list is kept per frame: the second frame again holds the floor once, not twice.
        ASSERT_EQ(1, e->GetCollidedShapes().Size()) << frame;
        EXPECT_EQ(floor, e->GetCollidedShapes()[0].get());
    }
}

TEST_F(EntityTest, CharacterFindsTheGroundBelowItsFoot)
{
    Floor();
    struct Case
    {
        vector3 foot;
        bool ground;
        float distance;
        /// The vertical velocity a step drives the body to.
        float targetVy;
    };
    // The ground ray reaches 2 x radius (0.6) below the foot point.
    const Case cases[] = {
        {vector3(0, 0, 0), true, 0.0f, 0.0f},
        {vector3(2, 0.1f, 0), true, 0.1f, -5.0f},
        {vector3(4, -0.05f, 0), true, -0.05f, 2.5f},
        {vector3(6, 0.7f, 0), false, 0.6f, -30.0f},
        {vector3(30, 0, 0), false, 0.6f, -30.0f},
    };
    // In these cases the target vertical speed is -50 times the ground distance: 0.1 gives -5 and
    // -0.05 gives 2.5. A miss is reported as the full reach of 0.6 and gives -30. At x 30 the ray
    // finds no floor.
    for (const Case& c : cases) {
        Ptr<Physics::CharEntity> ch = Character(c.foot);
        ch->SetDesiredVelocity(vector3(2, 5, 0));
        // Preset to -1 so that each case shows CheckGround wrote the distance.
        float distance = -1.0f;
        EXPECT_EQ(c.ground, ch->CheckGround(distance)) << c.foot.x;
        EXPECT_NEAR(c.distance, distance, 1e-5f) << c.foot.x;
        // A miss reports the material -1.
        EXPECT_EQ(c.ground ? Mat("Soil") : -1, ch->GetGroundMaterial()) << c.foot.x;
        const vector3 target = ch->GetTargetVelocity(distance);
        EXPECT_NEAR(c.targetVy, target.y, 1e-4f) << c.foot.x;
        // Only y is steered; x and z come straight from the desired (2, 5, 0).
        EXPECT_EQ(2.0f, target.x);
        EXPECT_EQ(0.0f, target.z);
        // Removed so the next case's character does not meet this one.
        PhysicsLevel()->RemoveEntity(ch);
    }
}

TEST_F(EntityTest, CharacterSettlesOnTheGroundAndWalksAtTheDesiredSpeed)
{
    Floor();
    Ptr<Physics::CharEntity> ch = Character(vector3(0, 1, 0));
    Run(2.0);
    // Preset to 1 so that a distance near 0 can only be the call's own result.
    float distance = 1.0f;
    EXPECT_TRUE(ch->CheckGround(distance));
    EXPECT_NEAR(0.0f, distance, 0.02f);
    EXPECT_NEAR(0.0f, ch->GetTransform().GetTranslation().y, 0.02f);

    // The vertical part of the desired velocity is not followed.
    ch->SetDesiredVelocity(vector3(2, 5, 0));
    Run(1.0);
    const vector3 v = ch->GetBaseBody()->GetLinearVelocity();
    EXPECT_NEAR(2.0f, v.x, 0.05f);
    EXPECT_NEAR(0.0f, v.y, 0.05f);
    EXPECT_NEAR(0.0f, v.z, 0.05f);
    // GetVelocity reports the wish, including its vertical 5, not the body's motion.
    EXPECT_TRUE(Near(ch->GetVelocity(), vector3(2, 5, 0)));
    // The motor keeps the capsule upright.
    const vector3 up = ch->GetBaseBody()->GetTransform().TransformNormal(vector3(0, 1, 0));
    EXPECT_TRUE(Near(up, vector3(0, 1, 0), 1e-3f));

    // Against a wall the body stops; the entity still reports the wish.
    StaticBox(At(ch->GetTransform().GetTranslation().x + 1.0f, 1, 0), "Soil", vector3(1, 2, 4));
    Run(1.0);
    EXPECT_NEAR(0.0f, ch->GetBaseBody()->GetLinearVelocity().x, 0.1f);
    EXPECT_TRUE(Near(ch->GetVelocity(), vector3(2, 5, 0)));
}

TEST_F(EntityTest, CharacterTransformIsItsFootTransform)
{
    Ptr<Physics::CharEntity> ch = Character(vector3(0, 0, 0));
    matrix44 m;
    // The foot transform turns 30 degrees about y and then moves to (1, 2, 3); the body centre
    // ends at y 2.5, so radius plus hover is 0.5.
    m.RotateY(kDegToRad(30.0f));
    m.Translate(vector3(1, 2, 3));
    ch->SetTransform(m);
    EXPECT_TRUE(Near(ch->GetTransform(), m, 1e-5f));
    // The body's centre is radius + hover above the foot point.
    EXPECT_TRUE(Near(ch->GetBaseBody()->GetTransform().GetTranslation(), vector3(1, 2.5f, 3), 1e-5f));
    // A look-at without a horizontal part keeps the heading.
    ch->SetDesiredLookat(vector3(0, 1, 0));
    EXPECT_TRUE(Near(ch->GetTransform(), m, 1e-5f));
    ch->SetDesiredLookat(vector3(0, 0, 0));
    EXPECT_TRUE(Near(ch->GetTransform(), m, 1e-5f));
}

TEST_F(EntityTest, CharacterLoadsItsRagdollWithoutAttachingIt)
{
    kCompositeWriter w;
    w.Root({{"type", "ragdoll"}});
    w.Body({{"name", "torso"}, {"joint", "spine"}});
    w.Shape("BoxShape", {});
    ASSERT_TRUE(w.Save(dir / "physics/doll.xml"));
    kCharacter2* character = new kCharacter2;
    // A one-joint skeleton whose joint name, spine, matches the torso body's "joint" link.
    character->GetSkeleton().BeginJoints(1);
    character->GetSkeleton().SetJoint(0, -1, vector3(), quaternion(), vector3(1, 1, 1), "spine");
    character->GetSkeleton().EndJoints();
    Ptr<Physics::CharEntity> ch = kNew(Physics::CharEntity);
    ch->SetCompositeName("doll");
    ch->SetCharacter(character);
    // The test's own reference is dropped once the character has been handed to the entity.
    character->Release();
    PhysicsLevel()->AttachEntity(ch);
    ASSERT_NE(nullptr, ch->GetRagdoll());
    EXPECT_FALSE(ch->GetRagdoll()->IsAttached());
    // The composite is the character's own body, not the loaded ragdoll.
    EXPECT_EQ(kString("CharEntityBody"), ch->GetComposite()->GetMasterBody()->GetName());
    PhysicsLevel()->RemoveEntity(ch);
    EXPECT_EQ(nullptr, ch->GetRagdoll());
    // Removal drops both the ragdoll and the base body.
    EXPECT_EQ(nullptr, ch->GetBaseBody());
}

TEST_F(EntityTest, RagdollJointsTakeTheirBodiesMotion)
{
    Ptr<Physics::Ragdoll> doll = physics->CreateRagdoll();
    doll->BeginBodies(2);
    doll->AddBody(BoxBodyAt("torso", At(0, 1, 0)));
    matrix44 armPose;
    armPose.RotateZ(0.5f);
    armPose.Translate(vector3(1, 1, 0));
    // The arm is turned 0.5 rad about z and moved to (1, 1, 0) before the doll is attached at x 3.
    doll->AddBody(BoxBodyAt("arm", armPose));
    doll->EndBodies();
    Ptr<Physics::Entity> e = EntityOf(doll, At(3, 0, 0));

    matrix44 jointPose;
    jointPose.RotateX(0.3f);
    jointPose.Translate(vector3(0.2f, 1.5f, 0));
    matrix44 halfTurn;
    halfTurn.RotateY(K_PI);
    // Not moved since their initial poses: the rest pose, turned.
    for (int i = 0; i < 2; i++) {
        // With no motion since the initial poses, each joint matrix is the given pose followed by
        // a half turn about y.
        EXPECT_TRUE(Near(doll->GetJointMatrix(i, jointPose), jointPose * halfTurn, 1e-5f)) << i;
    }
    // The arm moved up by 1 in the composite's frame.
    Physics::RigidBody* arm = doll->GetBodyAt(1);
    matrix44 moved = arm->GetTransform();
    moved.Translate(vector3(0, 1, 0));
    arm->SetTransform(moved);
    matrix44 up;
    up.Translate(vector3(0, 1, 0));
    // The arm's displacement since its initial pose, here up by 1, goes between the joint pose and
    // the half turn.
    EXPECT_TRUE(Near(doll->GetJointMatrix(1, jointPose), jointPose * up * halfTurn, 1e-5f));
}

/// A game entity whose physics component is a plain physics entity.
class PhysicalThing : public Game::Entity
{
public:
    // Only a plain Entity is created; the level fills in its composite name, user data and
    // transform, as checked below.
    void CreatePhysicsEntity() override { this->SetPhysicsEntity(kNew(Physics::Entity)); }
};

TEST_F(EntityTest, GameEntityAttachesItsPhysicsFromItsRow)
{
    kSpreadsheetWriter db;
    // Table "Crate" with an Id column and a Physics column; the row Box names the composite crate.
    kDbTableWriter::Table(db, "Crate", {{"Id", "string"}, {"Physics", "string"}});
    db.Row({"Box", "crate"});
    ASSERT_TRUE(db.Save(dir / "tables/db.xml"));
    Ptr<Db::Server> dbServer;
    dbServer.Create();
    dbServer->Open();
    ASSERT_TRUE(dbServer->OpenDatabase("db"));
    WriteCrate("crate", "1 1 1");

    {
        Ptr<PhysicalThing> thing = kNew(PhysicalThing);
        // The location has the form db:<table>:<Id>; the Physics column of that row becomes the
        // composite name.
        thing->SetDbLocation("db:Crate:Box");
        thing->SetTransform(At(0, 5, 0));
        gameServer->GetCurrentLevel()->AddEntity(thing);
        Physics::Entity* p = thing->GetPhysicsEntity();
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(kString("crate"), p->GetCompositeName());
        // The user data is the game entity's unique id, which is how physics queries find the game
        // entity again.
        EXPECT_EQ(uint(thing->GetUniqueId()), p->GetUserData());
        EXPECT_EQ(PhysicsLevel(), p->GetLevel());
        EXPECT_TRUE(Near(p->GetTransform(), At(0, 5, 0)));

        // The game level's frame steps the world.
        p->SetEnabled(true);
        // 30 frames at 60 per second make 0.5 s; both clocks get the same time before each game
        // frame.
        for (int i = 1; i <= 30; i++) {
            gameServer->SetTime(i / 60.0);
            physics->SetTime(i / 60.0);
            gameServer->OnFrame();
        }
        // It started at 5, so it has fallen more than 1.
        EXPECT_LT(p->GetTransform().GetTranslation().y, 4.0f);

        // Its shapes lead physics queries back to it.
        kArray<Ptr<Game::Entity>> found;
        // A sphere of radius 0.2 around the crate's centre finds its shape, and the query returns
        // the game entity.
        EXPECT_EQ(1, physics->GetEntitiesInSphere(p->GetTransform().GetTranslation(), 0.2f, {}, found));
        EXPECT_EQ(thing.get(), found[0].get());
        found.Clear();

        // Keeps the physics entity alive after the game entity lets go of it, so its level can
        // still be read.
        const Ptr<Physics::Entity> held = p;
        gameServer->GetCurrentLevel()->RemoveEntity(thing);
        EXPECT_EQ(nullptr, thing->GetPhysicsEntity());
        EXPECT_EQ(nullptr, held->GetLevel());
        EXPECT_EQ(0, PhysicsLevel()->GetNumEntities());
    }
    dbServer->Close();
}

TEST_F(EntityDeathTest, MisuseIsFatal)
{
    WriteCrate("crate", "1 1 1");
    Ptr<Physics::CharEntity> ch = kNew(Physics::CharEntity);
    ch->SetCompositeName("crate");
    // A CharEntity accepts only a ragdoll as its composite, so attaching it with a crate is fatal.
    EXPECT_DEATH(PhysicsLevel()->AttachEntity(ch), "IsA\\(Ragdoll::RTTI\\)");
    Ptr<Physics::Entity> e = kNew(Physics::Entity);
    // Deactivating an entity that was never activated is fatal, and so is attaching it to a null
    // level.
    EXPECT_DEATH(e->OnDeactivate(), "this->active");
    EXPECT_DEATH(e->OnAttachedToLevel(0), "levl");
}

} // namespace
