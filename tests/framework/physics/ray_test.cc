/*
 * Tests ray casts against a scene on the +x axis: a static Soil box with user data 11 and a Metal
 * sphere body whose entity has user data 12. The ray's second vector is both its direction and its
 * length, so a ray only reaches hits within that length. DoRayCheck is checked for the contacts it
 * appends, and the distance, point, ids and material of each one. Further tests cover placing a
 * ray by a transform, filter sets in the server's RayCheck, and the rule that the closest contact
 * along a ray must lie strictly before the ray's end.
 */
#include "physicsfixture.h"
#include "physics/ray.h"
#include "common/ktestmath.h"

#include <gtest/gtest.h>

namespace
{

using RayTest = PhysicsFixture;

/// Along +x from the origin: a Soil box whose near face is at x = 2 and a
/// Metal sphere body whose near side is at x = 5.
class RayScene : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        // A unit box centred at x 2.5 puts its near face at x 2.
        box = StaticBox(At(2.5f, 0, 0), "Soil", vector3(1, 1, 1));
        box->SetUserData(11);
        ball = kNew(BodyEntity);
        ball->SetUserData(12);
        // A sphere of radius 0.5 centred at x 5.5 puts its near side at x 5.
        ball->AddBody(physics->CreateSphereShape(matrix44(), Mat("Metal"), 0.5f), At(5.5f, 0, 0));
        PhysicsLevel()->AttachEntity(ball);
    }

    Physics::BoxShape* box = nullptr;
    Ptr<BodyEntity> ball;
};

TEST_F(RayScene, ReportsEveryHitWithItsDistance)
{
    Ptr<Physics::Ray> ray = physics->CreateRay(vector3(0, 0, 0), vector3(10, 0, 0));
    kArray<Physics::ContactPoint> contacts;
    // The entry already in the array stays, so the two hits come after it: the return value is 2
    // and the size is 3.
    contacts.Append(Physics::ContactPoint());
    EXPECT_EQ(2, ray->DoRayCheck(matrix44(), contacts));
    ASSERT_EQ(3, contacts.Size());
    for (int i = 1; i < 3; i++) {
        const Physics::ContactPoint& c = contacts[i];
        const bool isBox = c.userData == 11;
        EXPECT_NEAR(isBox ? 2.0f : 5.0f, c.depth, 1e-4f);
        EXPECT_TRUE(Near(vector3(c.depth, 0, 0), c.position, 1e-4f));
        // Static shapes have no entity or body, so their ids are 0.
        EXPECT_EQ(isBox ? 0u : ball->GetUniqueId(), c.entityId);
        EXPECT_EQ(isBox ? 0u : ball->GetBody()->GetUniqueId(), c.rigidBodyId);
        EXPECT_EQ(Mat(isBox ? "Soil" : "Metal"), c.material);
    }

    // A ray that misses keeps what the array holds.
    ray->SetDirection(vector3(0, 10, 0));
    // A miss returns 0 and neither clears nor adds to the array.
    EXPECT_EQ(0, ray->DoRayCheck(matrix44(), contacts));
    EXPECT_EQ(3, contacts.Size());
    // So does one without length, which ODE could not normalise.
    ray->SetDirection(vector3(0, 0, 0));
    EXPECT_EQ(0, ray->DoRayCheck(matrix44(), contacts));
}

TEST_F(RayScene, TransformPlacesTheSegment)
{
    // Origin and direction in a frame 3 units up, turned so that its -z
    // points along world +x.
    Ptr<Physics::Ray> ray = physics->CreateRay(vector3(0, -3, 0), vector3(0, 0, -3));
    // The rotation sends the local -z to world +x and the translation lifts the frame by 3. The
    // origin (0,-3,0) lands at the world origin and the direction becomes +x with length 3, so the
    // box face at 2 is hit and the sphere at 5 is not.
    matrix44 m;
    m.RotateY(-1.5707963f);
    m.Translate(vector3(0, 3, 0));
    kArray<Physics::ContactPoint> contacts;
    ASSERT_EQ(1, ray->DoRayCheck(m, contacts));
    EXPECT_NEAR(2.0f, contacts[0].depth, 1e-4f);
}

TEST_F(RayScene, FilterSetsRemoveTheirHits)
{
    struct Case
    {
        const char* what;
        Physics::FilterSet filter;
        uint remaining;
    };
    // Each filter removes one of the two hits, and remaining is the user data of the hit that is
    // left.
    Case cases[3];
    cases[0].what = "material";
    cases[0].filter.materialTypes.Append(Mat("Soil"));
    cases[0].remaining = 12;
    cases[1].what = "entity";
    cases[1].filter.entityIds.Append(ball->GetUniqueId());
    cases[1].remaining = 11;
    cases[2].what = "body";
    cases[2].filter.rigidBodyIds.Append(ball->GetBody()->GetUniqueId());
    cases[2].remaining = 11;
    for (const Case& c : cases) {
        ASSERT_TRUE(physics->RayCheck(vector3(0, 0, 0), vector3(10, 0, 0), c.filter)) << c.what;
        ASSERT_EQ(1, physics->GetContacts().Size()) << c.what;
        EXPECT_EQ(c.remaining, physics->GetContacts()[0].userData) << c.what;
    }
}

TEST_F(RayScene, ClosestContactMustLieStrictlyBeforeTheEnd)
{
    const Physics::FilterSet none;
    struct Case
    {
        float length;
        float closest;  // 0: none
    };
    // With the box face at 2, rays of length 10 and 3 hit it at x 2. A ray of length 2 ends
    // exactly on the face and finds nothing, because the end is strict; length 1 stops short of
    // it.
    const Case cases[] = {{10.0f, 2.0f}, {3.0f, 2.0f}, {2.0f, 0.0f}, {1.0f, 0.0f}};
    for (const Case& c : cases) {
        const Physics::ContactPoint* contact =
            physics->GetClosestContactAlongRay(vector3(0, 0, 0), vector3(c.length, 0, 0), none);
        if (c.closest == 0.0f) {
            EXPECT_EQ(nullptr, contact) << c.length;
        } else {
            ASSERT_NE(nullptr, contact) << c.length;
            EXPECT_NEAR(c.closest, contact->position.x, 1e-4f);
        }
    }
    // From behind the ball the ball is nearest.
    const Physics::ContactPoint* back = physics->GetClosestContactAlongRay(vector3(9, 0, 0), vector3(-9, 0, 0), none);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(12u, back->userData);
}

} // namespace
