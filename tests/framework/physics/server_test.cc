/*
 * Tests the physics server's queries and upkeep on top of the fixture's level. The sphere query
 * maps shapes to game entities through their user data, and the mouse query casts a ray through
 * the recorded camera. RenderDebug is checked for the colour and placement of each debug shape it
 * draws into a ShapeRecorder installed in the kernel. Further tests reopen the server and replace
 * its level, and the death tests check the asserts of queries without a level or with a negative
 * radius, and of opening twice. Game entities come from the current game level, which gives them
 * unique ids for the user data.
 */
#include "physicsfixture.h"
#include "shaperecorder.h"
#include "physics/capsuleshape.h"
#include "physics/sphereshape.h"
#include "game/entity.h"
#include "game/level.h"
#include "common/ktestmath.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class ServerTest : public PhysicsFixture
{
protected:
    // Tests call this before the query or render that needs it, then read the returned recorder's
    // drawn list.
    ShapeRecorder* Gfx() { return ShapeRecorder::Install(kernel.Get()); }

    /// A game entity of the current game level, so it has a unique id.
    Ptr<Game::Entity> GameEntity()
    {
        Ptr<Game::Entity> e = kNew(Game::Entity);
        gameServer->GetCurrentLevel()->AddEntity(e);
        return e;
    }
};
using ServerDeathTest = ServerTest;

TEST_F(ServerTest, SphereQueryFindsTheGameEntitiesOfTheShapesInside)
{
    Ptr<Game::Entity> crate = GameEntity();
    Ptr<Game::Entity> wall = GameEntity();
    Ptr<Game::Entity> far = GameEntity();
    // The crate has two shapes inside the sphere; a shape without user
    // data and one far away add nothing.
    Ptr<BodyEntity> crateBody = kNew(BodyEntity);
    // The physics entity's user data is the crate's game id, and both of its bodies lie inside the
    // sphere, so the crate is found twice.
    crateBody->SetUserData(uint(crate->GetUniqueId()));
    crateBody->AddBody(physics->CreateBoxShape(matrix44(), Mat("Metal"), vector3(1, 1, 1)), At(1, 0, 0));
    crateBody->AddBody(physics->CreateBoxShape(matrix44(), Mat("Metal"), vector3(1, 1, 1)), At(-1, 0, 0));
    PhysicsLevel()->AttachEntity(crateBody);
    // The wall box at y 1 reaches the unit sphere. The box at y -1 has no user data and the one at
    // x 20 is out of reach, so neither is reported.
    StaticBox(At(0, 1, 0), "Soil", vector3(1, 1, 1))->SetUserData(uint(wall->GetUniqueId()));
    StaticBox(At(0, -1, 0), "Soil", vector3(1, 1, 1));
    StaticBox(At(20, 0, 0), "Soil", vector3(1, 1, 1))->SetUserData(uint(far->GetUniqueId()));

    kArray<Ptr<Game::Entity>> found;
    // 3 results are the two crate shapes plus the wall.
    EXPECT_EQ(3, physics->GetEntitiesInSphere(vector3(0, 0, 0), 1.0f, Physics::FilterSet(), found));
    int crates = 0;
    int walls = 0;
    for (int i = 0; i < found.Size(); i++) {
        crates += found[i] == crate.get();
        walls += found[i] == wall.get();
    }
    EXPECT_EQ(2, crates);
    EXPECT_EQ(1, walls);

    Physics::FilterSet noCrate;
    noCrate.entityIds.Append(crateBody->GetUniqueId());
    found.Clear();
    // Filtering by the physics entity's id drops both crate shapes, and only the wall is left.
    EXPECT_EQ(1, physics->GetEntitiesInSphere(vector3(0, 0, 0), 1.0f, noCrate, found));
    // The query's own sphere is gone again.
    EXPECT_EQ(2, dSpaceGetNumGeoms(PhysicsLevel()->GetOdeDynamicSpaceId()));
}

TEST_F(ServerTest, ClosestContactUnderTheMouseFollowsTheCamera)
{
    Gfx();
    StaticBox(At(0, 0, -5), "Soil", vector3(1, 1, 1))->SetUserData(3);
    // The screen centre with a length of 100 hits the near face of the box at z -4.5. A length of
    // 3 falls short of it, and a point near the screen's right edge misses it.
    const Physics::ContactPoint* hit = physics->GetClosestContactUnderMouse(vector2(0.5f, 0.5f), 100.0f, {});
    ASSERT_NE(nullptr, hit);
    EXPECT_EQ(3u, hit->userData);
    EXPECT_NEAR(-4.5f, hit->position.z, 1e-3f);
    EXPECT_EQ(nullptr, physics->GetClosestContactUnderMouse(vector2(0.5f, 0.5f), 3.0f, {}));
    EXPECT_EQ(nullptr, physics->GetClosestContactUnderMouse(vector2(0.95f, 0.5f), 100.0f, {}));
}

TEST_F(ServerTest, DebugShapesHaveTheColoursOfTheirState)
{
    ShapeRecorder* gfx = Gfx();
    StaticBox(At(0, -1, 0), "Soil", vector3(4, 1, 2));
    Ptr<BodyEntity> awake = kNew(BodyEntity);
    awake->AddBody(physics->CreateSphereShape(matrix44(), Mat("Metal"), 0.5f), At(0, 3, 0));
    Ptr<BodyEntity> asleep = kNew(BodyEntity);
    asleep->AddBody(physics->CreateCapsuleShape(matrix44(), Mat("Metal"), 0.25f, 2.0f), At(5, 3, 0));
    PhysicsLevel()->AttachEntity(awake);
    PhysicsLevel()->AttachEntity(asleep);
    awake->GetBody()->SetEnabled(true);
    asleep->GetBody()->SetEnabled(false);

    physics->RenderDebug();
    ASSERT_EQ(5u, gfx->drawn.size());
    // The static box first, scaled by its size and placed by its transform.
    EXPECT_EQ(kGfxServer2::Box, gfx->drawn[0].type);
    // The static box is drawn yellow at 0.3 alpha, the enabled body green at 0.75 and the disabled
    // capsule blue at 0.75.
    EXPECT_TRUE(Near(vector4(1, 1, 0, 0.3f), gfx->drawn[0].color));
    matrix44 box;
    box.Scale(vector3(4, 1, 2));
    box.Translate(vector3(0, -1, 0));
    EXPECT_TRUE(Near(box, gfx->drawn[0].model));
    EXPECT_EQ(kGfxServer2::Sphere, gfx->drawn[1].type);
    EXPECT_TRUE(Near(vector4(0, 1, 0, 0.75f), gfx->drawn[1].color));
    EXPECT_TRUE(Near(vector3(0, 3, 0), gfx->drawn[1].model.GetTranslation()));
    // The capsule: two end spheres along its z axis and the cylinder.
    const kGfxServer2::ShapeType capsule[] = {kGfxServer2::Sphere, kGfxServer2::Sphere, kGfxServer2::Cylinder};
    // A capsule of length 2 draws its end spheres at z +1 and -1 and its cylinder at the centre,
    // with the cylinder scaled to 2 along z.
    const float ends[] = {1.0f, -1.0f, 0.0f};
    for (int i = 0; i < 3; i++) {
        const ShapeRecorder::Drawn& d = gfx->drawn[size_t(2 + i)];
        EXPECT_EQ(capsule[i], d.type);
        EXPECT_TRUE(Near(vector4(0, 0, 1, 0.75f), d.color));
        EXPECT_TRUE(Near(vector3(5, 3, ends[i]), d.model.GetTranslation()));
    }
    EXPECT_NEAR(2.0f, gfx->drawn[4].model.m[2][2], 1e-6f);
}

TEST_F(ServerTest, OpeningAgainReplacesTheLevel)
{
    Physics::Level* first = physics->GetLevel();
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(first->IsOpen());
    // Close drops the level, and Open builds a new open one.
    physics->Close();
    EXPECT_EQ(nullptr, physics->GetLevel());
    physics->Open();
    EXPECT_TRUE(physics->GetLevel()->IsOpen());
    // Setting the current level again rebuilds its world.
    Ptr<Physics::Level> level = physics->GetLevel();
    // Setting the level it already holds opens it again and keeps the same object.
    physics->SetLevel(level);
    EXPECT_TRUE(level->IsOpen());
    EXPECT_EQ(level.get(), physics->GetLevel());
}

TEST_F(ServerDeathTest, QueriesNeedALevel)
{
    // With no level, the query stops on the GetLevel assert. After a fresh level is set, a
    // negative radius fails its own check, and Open fails because the server is already open.
    physics->SetLevel(0);
    kArray<Ptr<Game::Entity>> found;
    EXPECT_DEATH(physics->GetEntitiesInSphere(vector3(), 1.0f, {}, found), "GetLevel");
    physics->SetLevel(kNew(Physics::Level));
    EXPECT_DEATH(physics->GetEntitiesInSphere(vector3(), -1.0f, {}, found), "radius >= 0.0f");
    EXPECT_DEATH(physics->Open(), "!this->isOpen");
}

} // namespace
