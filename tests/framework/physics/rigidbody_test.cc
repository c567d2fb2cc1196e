/*
 * Tests RigidBody against the ODE state it writes, reading it back with dBody and dGeom calls. The
 * checks cover the damping and speed caps applied in OnStepBefore, mass built from shape density
 * and volume with an offset centre, transforms going both ways, and how static shapes and body
 * shapes are placed. Shape Collide is checked for its contacts and filters. Shape sizes are
 * checked on Attach, and the fatal asserts for a bad shape inside a body and for misuse of the
 * BeginShapes/AddShape sequence.
 */
#include "physicsfixture.h"
#include "physics/capsuleshape.h"
#include "physics/odeutil.h"
#include "physics/sphereshape.h"
#include "common/ktestmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using RigidBodyTest = PhysicsFixture;
using RigidBodyDeathTest = PhysicsFixture;

TEST_F(RigidBodyTest, DampingScalesVelocitiesAndCapsTheirSpeed)
{
    struct Case
    {
        float damping;
        vector3 velocity;
        bool angular;
        vector3 expected;
    };
    // The expected values follow from scaling each velocity by 1 - damping and then capping speed:
    // angular 40 gives 39.6, capped to 30; linear 60 gives 59.7, capped to 50; angular 10 with
    // 0.01 gives 9.9. With damping 0 there is no cap at all (80 and 70 stay). Damping 1 gives
    // zero, and damping 2 also gives zero rather than a reversed velocity.
    const Case cases[] = {
        // Speeds above the limits keep their direction.
        {0.01f, vector3(0, 40, 0), true, vector3(0, 30, 0)},
        {0.005f, vector3(60, 0, 0), false, vector3(50, 0, 0)},
        {0.01f, vector3(0, 0, 10), true, vector3(0, 0, 9.9f)},
        {0.0f, vector3(0, 80, 0), true, vector3(0, 80, 0)},
        {0.0f, vector3(0, 0, 70), false, vector3(0, 0, 70)},
        {1.0f, vector3(3, 4, 0), false, vector3(0, 0, 0)},
        {2.0f, vector3(3, 4, 0), true, vector3(0, 0, 0)},
    };
    Ptr<BodyEntity> e = BoxBody(matrix44(), "Metal");
    Physics::RigidBody* body = e->GetBody();
    for (const Case& c : cases) {
        // Each case starts awake, with both ODE velocities zeroed and only the damping under test
        // set.
        body->SetEnabled(true);
        body->SetAngularDamping(c.angular ? c.damping : 0.0f);
        body->SetLinearDamping(c.angular ? 0.0f : c.damping);
        const dBodyID id = body->GetOdeBodyId();
        dBodySetLinearVel(id, 0, 0, 0);
        dBodySetAngularVel(id, 0, 0, 0);
        if (c.angular) {
            dBodySetAngularVel(id, c.velocity.x, c.velocity.y, c.velocity.z);
        } else {
            dBodySetLinearVel(id, c.velocity.x, c.velocity.y, c.velocity.z);
        }
        // OnStepBefore alone applies the damping; no world step is taken.
        body->OnStepBefore();
        const vector3 got = Physics::OdeToVector(c.angular ? dBodyGetAngularVel(id) : dBodyGetLinearVel(id));
        EXPECT_TRUE(Near(got, c.expected, 1e-4f)) << "damping " << c.damping << (c.angular ? " angular" : " linear");
    }
}

TEST_F(RigidBodyTest, MassComesFromTheShapesAndKeepsAnOffsetCentre)
{
    // Metal has density 2.
    Ptr<BodyEntity> plain = BoxBody(matrix44(), "Metal", vector3(2, 1, 1));
    // Density 2 times a volume of 2 x 1 x 1 gives a mass of 4.
    EXPECT_NEAR(4.0, plain->GetBody()->GetMass().mass, 1e-6);
    dMass odeMass;
    dBodyGetMass(plain->GetBody()->GetOdeBodyId(), &odeMass);
    EXPECT_NEAR(4.0, odeMass.mass, 1e-6);

    // A shape 1 unit up in its body: the record keeps the centre there,
    // ODE gets the mass about the body's origin.
    Ptr<BodyEntity> offset = kNew(BodyEntity);
    // The shape sits 1 above its body's origin, and the body is placed at y 5.
    offset->AddBody(physics->CreateBoxShape(At(0, 1, 0), Mat("Metal"), vector3(2, 1, 1)), At(0, 5, 0));
    PhysicsLevel()->AttachEntity(offset);
    const dMass& m = offset->GetBody()->GetMass();
    EXPECT_NEAR(1.0, m.c[1], 1e-6);
    dBodyGetMass(offset->GetBody()->GetOdeBodyId(), &odeMass);
    EXPECT_NEAR(4.0, odeMass.mass, 1e-6);
    // ODE keeps the centre at the body origin, so the offset goes into the inertia instead: 4 * 2
    // / 12 + 4 * 1 squared, about 4.667.
    EXPECT_NEAR(0.0, odeMass.c[1], 1e-12);
    // The inertia about x includes the offset: m (y^2 + z^2)/12 + m d^2.
    EXPECT_NEAR(4.0 * (1.0 + 1.0) / 12.0 + 4.0, odeMass.I[0], 1e-6);

    // The shape sits 1 unit above the body.
    dVector3 pos;
    dGeomCopyPosition(offset->GetBody()->GetShapeAt(0)->GetGeomId(), pos);
    // The body's y of 5 plus the shape offset of 1 gives 6.
    EXPECT_NEAR(6.0, pos[1], 1e-6);
}

TEST_F(RigidBodyTest, BodyWithoutMassKeepsTheDefaultAndSaysSo)
{
    Ptr<Physics::RigidBody> body = physics->CreateRigidBody();
    body->SetName("hollow");
    // A body with no shapes has no mass to sum. Attach logs the body's name, ODE keeps its default
    // mass of 1, and the body is still placed at the given pose.
    body->BeginShapes(0);
    body->EndShapes();
    kernel.log.Clear();
    body->Attach(physics->GetOdeWorldId(), physics->GetOdeDynamicSpaceId(), At(1, 2, 3));
    EXPECT_TRUE(kernel.log.Contains("'hollow'"));
    dMass odeMass;
    dBodyGetMass(body->GetOdeBodyId(), &odeMass);
    EXPECT_NEAR(1.0, odeMass.mass, 1e-9);
    EXPECT_TRUE(Near(vector3(1, 2, 3), Physics::OdeToVector(dBodyGetPosition(body->GetOdeBodyId()))));
    body->Detach();
}

TEST_F(RigidBodyTest, TransformsGoBothWaysThroughOde)
{
    matrix44 m;
    m.RotateY(0.5f);
    m.RotateX(-0.3f);
    m.Translate(vector3(1, 2, 3));
    Ptr<BodyEntity> e = BoxBody(m, "Metal");
    Physics::RigidBody* body = e->GetBody();
    // OnStepAfter reads the pose back from ODE, and it must match the matrix that was written.
    body->OnStepAfter();
    EXPECT_TRUE(Near(m, body->GetTransform()));
    // A point of the body moves as it does in the engine's convention.
    dVector3 world;
    // Body-local (1,0,0) mapped by ODE must equal the engine's TransformCoord of the same point.
    dBodyGetRelPointPos(body->GetOdeBodyId(), 1, 0, 0, world);
    EXPECT_TRUE(Near(m.TransformCoord(vector3(1, 0, 0)), Physics::OdeToVector(world)));

    body->SetInitialTransform(m);
    EXPECT_TRUE(Near(matrix44(), body->GetInitialTransform() * body->GetInverseInitialTransform()));
}

TEST_F(RigidBodyTest, StaticShapesMoveAtOnceBodyShapesKeepTheirOffset)
{
    Physics::BoxShape* wall = StaticBox(At(0, 0, 0), "Soil", vector3(1, 1, 1));
    // A static shape's geom moves as soon as its transform is set.
    wall->SetTransform(At(4, 5, 6));
    EXPECT_TRUE(Near(vector3(4, 5, 6), Physics::OdeToVector(dGeomGetPosition(wall->GetGeomId()))));

    Ptr<BodyEntity> e = kNew(BodyEntity);
    e->AddBody(physics->CreateBoxShape(At(0, 1, 0), Mat("Metal"), vector3(1, 1, 1)), At(10, 0, 0));
    PhysicsLevel()->AttachEntity(e);
    Physics::Shape* shape = e->GetBody()->GetShapeAt(0);
    // Setting a body shape's transform leaves the geom at the body (10,0,0) plus the original
    // offset of 1. Only moving the body moves the geom, to (20,1,0) with that same offset.
    shape->SetTransform(At(0, 3, 0));
    EXPECT_TRUE(Near(vector3(10, 1, 0), Physics::OdeToVector(dGeomGetPosition(shape->GetGeomId()))));
    e->GetBody()->SetTransform(At(20, 0, 0));
    EXPECT_TRUE(Near(vector3(20, 1, 0), Physics::OdeToVector(dGeomGetPosition(shape->GetGeomId()))));
}

TEST_F(RigidBodyTest, CollideReportsOneContactPerTouchingShape)
{
    Physics::BoxShape* floor = Floor();
    floor->SetUserData(7);
    // The unit box spans y -0.1 to 0.9, and the probe sphere spans -0.05 to 0.95, so the probe
    // touches both the floor and the box.
    Ptr<BodyEntity> e = BoxBody(At(0, 0.4f, 0), "Metal");
    Ptr<Physics::Shape> probe = physics->CreateSphereShape(At(0, 0.45f, 0), Mat("Wood"), 0.5f);
    probe->Attach(PhysicsLevel()->GetOdeStaticSpaceId());

    kArray<Physics::ContactPoint> contacts;
    contacts.Append(Physics::ContactPoint());
    // Collide replaces the array's contents: the pre-filled entry is gone and exactly one contact
    // per touching shape remains.
    probe->Collide(Physics::FilterSet(), contacts);
    ASSERT_EQ(2, contacts.Size());
    for (int i = 0; i < contacts.Size(); i++) {
        const Physics::ContactPoint& c = contacts[i];
        if (c.userData == 7) {
            EXPECT_EQ(Mat("Soil"), c.material);
            EXPECT_EQ(0u, c.entityId);
        } else {
            EXPECT_EQ(e->GetUniqueId(), c.entityId);
            EXPECT_EQ(e->GetBody()->GetUniqueId(), c.rigidBodyId);
            EXPECT_EQ(Mat("Metal"), c.material);
        }
    }
    Physics::FilterSet everything;
    everything.materialTypes.Append(Mat("Soil"));
    everything.materialTypes.Append(Mat("Metal"));
    // Filtering out both materials leaves the array empty, which shows again that Collide clears
    // it.
    probe->Collide(everything, contacts);
    EXPECT_EQ(0, contacts.Size());
    probe->Detach();
}

TEST_F(RigidBodyTest, ShapesWithBadSizesAreRefusedBeforeOde)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Physics::Server* s = physics;
    const int metal = Mat("Metal");
    struct Case
    {
        Physics::Shape* shape;
        bool good;
    };
    // Zero-sized spheres and zero-length capsules are accepted. A zero, negative or NaN box side
    // is refused, as are an infinite or negative radius, a capsule radius of 0, and a negative or
    // NaN capsule length.
    const Case cases[] = {
        {s->CreateBoxShape(matrix44(), metal, vector3(1, 2, 3)), true},
        {s->CreateBoxShape(matrix44(), metal, vector3(1, 0, 3)), false},
        {s->CreateBoxShape(matrix44(), metal, vector3(-1, 2, 3)), false},
        {s->CreateBoxShape(matrix44(), metal, vector3(1, nan, 3)), false},
        {s->CreateSphereShape(matrix44(), metal, 0.0f), true},
        {s->CreateSphereShape(matrix44(), metal, inf), false},
        {s->CreateSphereShape(matrix44(), metal, -0.5f), false},
        {s->CreateCapsuleShape(matrix44(), metal, 0.5f, 0.0f), true},
        {s->CreateCapsuleShape(matrix44(), metal, 0.0f, 1.0f), false},
        {s->CreateCapsuleShape(matrix44(), metal, 0.5f, -1.0f), false},
        {s->CreateCapsuleShape(matrix44(), metal, 0.5f, nan), false},
    };
    for (const Case& c : cases) {
        Ptr<Physics::Shape> shape = c.shape;
        shape->SetUserData(42);
        kernel.log.Clear();
        EXPECT_EQ(c.good, shape->Attach(PhysicsLevel()->GetOdeStaticSpaceId()));
        EXPECT_EQ(c.good, shape->IsAttached());
        // Each refusal is logged with the shape's user data as "(entity 42)", and an accepted
        // shape logs no such line.
        EXPECT_EQ(!c.good, kernel.log.Contains("(entity 42)")) << kernel.log.GetText();
    }
}

TEST_F(RigidBodyDeathTest, BadShapeInABodyIsFatal)
{
    Ptr<BodyEntity> e = kNew(BodyEntity);
    // A body shape that cannot open makes the entity's attach stop on RigidBody::Attach.
    e->AddBody(physics->CreateSphereShape(matrix44(), Mat("Metal"), -1.0f), matrix44());
    EXPECT_DEATH(PhysicsLevel()->AttachEntity(e), "RigidBody::Attach\\(\\): Failed to open shape!");
    Ptr<Physics::RigidBody> body = physics->CreateRigidBody();
    body->BeginShapes(1);
    body->AddShape(physics->CreateSphereShape(matrix44(), Mat("Metal"), 1.0f));
    // BeginShapes(1) leaves room for one shape, so a second AddShape fails the index check.
    // Starting again with BeginShapes after a shape is added fails too.
    EXPECT_DEATH(body->AddShape(physics->CreateSphereShape(matrix44(), Mat("Metal"), 1.0f)), "index");
    EXPECT_DEATH(body->BeginShapes(2), "shapeArray.Size\\(\\) == 0");
}

} // namespace
