// Actors: damage on screen only, dying once, items and money rows, and the
// trailing number of a row name; passive boxes and platforms.
#include "scfixture.h"
#include "db/entity.h"
#include "game/scactorentity.h"
#include "game/scitementity.h"
#include "game/scplatformentity.h"
#include "game/scplayerentity.h"
#include "physics/boxshape.h"

#include <cstdlib>
#include <string>

namespace
{

class ScActorTest : public ScFixture
{
protected:
    /// An enemy-row actor on screen (the player and camera are there).
    Game::ScActorEntity* AddActor(const vector3& pos)
    {
        // The row location and the position are set before AddEntity, so the actor joins the level
        // already placed and tied to its row.
        Game::ScActorEntity* actor = kNew(Game::ScActorEntity);
        actor->SetDbLocation("db:NPC:Luftmine");
        actor->SetTransform(At(pos.x, pos.y, pos.z));
        this->level->AddEntity(actor);
        return actor;
    }

    /// The level's items, in order.
    std::vector<Game::ScItemEntity*> Items() const
    {
        // A fresh scan on each call, so calls made after a new drop see it; RTTI filtering keeps
        // only item entities, in the level's own order.
        std::vector<Game::ScItemEntity*> items;
        for (int i = 0; i < this->level->GetNumEntities(); i++) {
            Game::Entity* e = this->level->GetEntityAt(i);
            if (e->IsA(Game::ScItemEntity::RTTI)) {
                items.push_back(static_cast<Game::ScItemEntity*>(e));
            }
        }
        return items;
    }
};

vector3
Pos(const Game::Entity* e)
{
    return e->GetTransform().GetTranslation();
}

} // namespace

// Each case starts an actor at 10 hitpoints. Worked: 10 - 11 = -1 is below zero, so the actor
// dies; 10 - 10 = 0 is not below zero, so it lives. At z 500 (off screen) or while immortal, even
// 50 damage leaves all 10 hitpoints.
TEST_F(ScActorTest, DamageKillsOnlyBelowZeroAndOnlyOnScreen)
{
    this->AddPlayerAndCamera();
    struct Case
    {
        const char* what;
        float z;
        bool immortal;
        int damage;
        float hitpointsAfter;
        bool dies;
    };
    const Case cases[] = {
        { "10 of 10", 0.0f, false, 10, 0.0f, false },
        { "11 of 10", 0.0f, false, 11, -1.0f, true },
        { "off screen", 500.0f, false, 50, 10.0f, false },
        { "immortal", 0.0f, true, 50, 10.0f, false },
    };
    for (const Case& c : cases) {
        // Each case adds a new actor, and earlier ones stay in the level, so no case depends on
        // the previous actor's state.
        Game::ScActorEntity* actor = this->AddActor(vector3(0.0f, 0.0f, c.z));
        actor->SetHitpoints(10.0f);
        actor->SetImmortal(c.immortal);
        actor->TakeDamage(c.damage);
        EXPECT_FLOAT_EQ(c.hitpointsAfter, actor->GetHitpoints()) << c.what;
        EXPECT_EQ(c.dies, actor->IsDying()) << c.what;
        // Dying and being marked for removal are expected to go together in every case.
        EXPECT_EQ(c.dies, actor->IsMarkedForRemoval()) << c.what;
    }
}

TEST_F(ScActorTest, DyingExplodesOnceAndLeavesTheLevel)
{
    this->AddPlayerAndCamera();
    Game::ScActorEntity* actor = this->AddActor(vector3(0, 0, 0));
    actor->SetExplosion("Default Explosion");
    actor->SetHitpoints(10.0f);
    // After this call the actor stands at exactly 0 and is not dying yet; the next 1 damage takes
    // it to -1 and starts the death.
    actor->TakeDamage(10);
    actor->TakeDamage(1);
    EXPECT_TRUE(actor->IsDying());
    // Dying starts exactly one effect from the explosion name set above.
    EXPECT_EQ(1, this->server->GetNumRunningEffects());
    actor->TakeDamage(5);
    // Neither more damage nor a direct Die on an actor that is already dying starts a second
    // explosion.
    actor->Die();
    EXPECT_EQ(1, this->server->GetNumRunningEffects());
    // The shape count is taken before the frame because the actor leaves the level during the
    // frame, taking its one shape with it.
    const int shapes = NumShapes();
    this->Frame(0.1);
    EXPECT_FALSE(this->InLevel(actor));
    EXPECT_EQ(shapes - 1, NumShapes());
}

TEST_F(ScActorTest, MoneyRowsBecomePoints)
{
    this->AddPlayerAndCamera();
    // With an item offset of 2, drops appear 2 above the actor: y 5 + 2 = 7, as checked for the
    // Power item below.
    Game::ScActorEntity* actor = this->AddActor(vector3(0, 5, 20));
    actor->SetItemOffset(2.0f);
    actor->CreateItem("db:Items:Money Item");
    actor->CreateItem("db:Items:Money Item Cloudlord");
    // Money rows become points and no item entity: the two rows give 400 together. Because one
    // more Money Item later raises the total to 600, each of these two rows is worth 200.
    EXPECT_EQ(400, this->server->GetPoints());
    EXPECT_TRUE(this->Items().empty());

    actor->CreateItem("db:Items:Power");
    ASSERT_EQ(1u, this->Items().size());
    EXPECT_EQ(kString("db:Items:Power"), this->Items()[0]->GetDbLocation());
    EXPECT_FLOAT_EQ(7.0f, Pos(this->Items()[0]).y);

    // CreateItemAt with a money row both adds its 200 points and returns a real item (a Multi
    // Shoot) at y 30. It keeps the actor's z of 20 and does not apply the offset.
    Game::ScItemEntity* item = actor->CreateItemAt("db:Items:Money Item");
    EXPECT_EQ(600, this->server->GetPoints());
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(kString("db:Items:Multi Shoot"), item->GetDbLocation());
    EXPECT_FLOAT_EQ(30.0f, Pos(item).y);
    EXPECT_FLOAT_EQ(20.0f, Pos(item).z);
}

TEST_F(ScActorTest, EmptyItemLocationDropsNothing)
{
    this->AddPlayerAndCamera();
    Game::ScActorEntity* actor = this->AddActor(vector3(0, 0, 0));
    // With an empty location, none of the three drop calls adds an entity, and CreateItemAt
    // returns null.
    const int n = this->level->GetNumEntities();
    actor->CreateItem("");
    actor->SpawnItem("");
    EXPECT_EQ(nullptr, actor->CreateItemAt(""));
    EXPECT_EQ(n, this->level->GetNumEntities());
}

TEST_F(ScActorTest, NumberItemLandsNearTheActor)
{
    this->AddPlayerAndCamera();
    Game::ScActorEntity* actor = this->AddActor(vector3(0, 1, 2));
    // Seeding makes the random placement repeatable. From the actor at (0, 1, 2) the item lands
    // within 3 units above in y and within 3 units in z, and its y is a whole number.
    kSeedRand(7);
    actor->DropNumberItem();
    ASSERT_EQ(1u, this->Items().size());
    const vector3 p = Pos(this->Items()[0]);
    EXPECT_EQ(kString("db:Items:Number10"), this->Items()[0]->GetDbLocation());
    EXPECT_GE(p.y, 1.0f);
    EXPECT_LE(p.y, 4.0f);
    EXPECT_GE(p.z, 2.0f);
    EXPECT_LE(p.z, 5.0f);
    EXPECT_EQ(p.y, float(int(p.y)));
}

TEST_F(ScActorTest, RandomItemsComeFromTheDropTable)
{
    Ptr<Game::ScActorEntity> actor = kNew(Game::ScActorEntity);
    EXPECT_STREQ("db:Items:Power", Game::ScActorEntity::RandomItems[0]);
    EXPECT_STREQ("db:Items:Money Item", Game::ScActorEntity::RandomItems[7]);
    EXPECT_STREQ("db:Items:Bomb Weapon", Game::ScActorEntity::RandomItems[17]);
    // Reseeding with 1 makes GetRandomItemName draw the same first kRand as the line above. It
    // therefore picks RandomItems[kRand() % 18], which means the table has 18 rows, indices 0 to
    // 17.
    kSeedRand(1);
    const int expected = kRand() % 18;
    kSeedRand(1);
    kString location;
    actor->GetRandomItemName(location);
    EXPECT_EQ(kString(Game::ScActorEntity::RandomItems[expected]), location);
}

TEST(ScActorTrailingNumber, DigitsAtTheEnd)
{
    struct Case
    {
        const char* text;
        int number;
    };
    // Only digits at the very end count. "W3a" gives 0 because its digit is not last, "05" reads
    // as 5, and an empty text or a text with no digits gives 0.
    const Case cases[] = { { "Weapon3", 3 }, { "Weapon", 0 }, { "Weapon12", 12 }, { "", 0 },
                           { "7", 7 },       { "W3a", 0 },    { "Weapon05", 5 } };
    for (const Case& c : cases) {
        EXPECT_EQ(c.number, Game::ScActorEntity::GetTrailingNumber(c.text)) << c.text;
    }
}

TEST_F(ScActorTest, CollideBoxSizeFromRowOrGraphics)
{
    this->AddPlayerAndCamera();
    Game::ScPlatformEntity* platform =
        this->Add<Game::ScPlatformEntity>("Plattformen", "db:Plattformen:Plattform01", vector3(0, 0, 0));
    ASSERT_NE(nullptr, platform->GetCollideShape());
    auto* box = static_cast<Physics::BoxShape*>(platform->GetCollideShape());
    // The row's CollideBox gives the platform a box of 6 by 2 by 16. The box's user data holds the
    // entity's unique id, which ties a shape back to its entity.
    EXPECT_TRUE(box->GetSize().IsEqual(vector3(6, 2, 16), 0.0f));
    EXPECT_EQ(uint(platform->GetUniqueId()), box->GetUserData());

    const vector3 graphicsSize = platform->GetGraphicsEntityAt(0)->GetBox().Size();
    EXPECT_GT(graphicsSize.Len(), 0.0f);
    // GetCollideBoxSize falls back to the graphics box size only for a zero vector; any other
    // vector, such as (0, 1, 0), is returned unchanged.
    EXPECT_TRUE(platform->GetCollideBoxSize(vector3(0, 0, 0)).IsEqual(graphicsSize, 0.0f));
    EXPECT_TRUE(platform->GetCollideBoxSize(vector3(0, 1, 0)).IsEqual(vector3(0, 1, 0), 0.0f));

    // A zero box in the row's place sizes the shape by the graphics.
    Game::Entity* zero = this->server->CreateEntity("Plattformen");
    zero->SetDbLocation("db:Plattformen:Plattform01");
    // A fresh Db::Entity carries a zero CollideBox attribute. It is set before AddEntity, so the
    // shape is built from this zero instead of the row's box.
    zero->SetDbEntity(kNew(Db::Entity));
    kVariant none;
    none.SetVector3(vector3(0, 0, 0));
    zero->SetAttr("CollideBox", none);
    this->level->AddEntity(zero);
    auto* zeroBox = static_cast<Physics::BoxShape*>(static_cast<Game::ScPlatformEntity*>(zero)->GetCollideShape());
    // The tolerance allows float rounding between the graphics box size and the built shape size.
    EXPECT_TRUE(zeroBox->GetSize().IsEqual(zero->GetGraphicsEntityAt(0)->GetBox().Size(), 1e-4f));
}

TEST_F(ScActorTest, EntitiesAttachAndDetachCleanly)
{
    this->AddPlayerAndCamera();
    const int shapes = NumShapes();
    const int graphics = NumGraphics();
    struct Case
    {
        const char* category;
        const char* location;
        int shapes;
    };
    // Items and platforms each bring one collide shape and particles bring none; every category
    // brings exactly one graphics entity.
    const Case cases[] = {
        { "Items", "db:Items:Power", 1 },
        { "Plattformen", "db:Plattformen:Plattform02", 1 },
        { "Particle", "db:Beam:Firebeam", 0 },
    };
    for (const Case& c : cases) {
        // The Ptr keeps the entity alive after RemoveEntity, so the same object can be checked and
        // added again.
        Ptr<Game::Entity> entity = this->Add(c.category, c.location, vector3(0, 0, 0));
        EXPECT_EQ(shapes + c.shapes, NumShapes()) << c.category;
        EXPECT_EQ(graphics + 1, NumGraphics()) << c.category;
        EXPECT_GT(entity->GetUniqueId(), 0) << c.category;
        this->level->RemoveEntity(entity);
        EXPECT_EQ(shapes, NumShapes()) << c.category;
        EXPECT_EQ(graphics, NumGraphics()) << c.category;
        // Removal gives back the shapes and graphics and also clears the entity's level.
        EXPECT_EQ(nullptr, entity->GetLevel()) << c.category;
        // Attached again it gets new components.
        this->level->AddEntity(entity);
        EXPECT_EQ(shapes + c.shapes, NumShapes()) << c.category;
        this->level->RemoveEntity(entity);
    }
    // An actor attaches one shape plus a main graphics entity with a box of nonzero size, and
    // removing it returns both counts to the start.
    Ptr<Game::ScActorEntity> actor = this->AddActor(vector3(0, 0, 0));
    EXPECT_EQ(shapes + 1, NumShapes());
    EXPECT_NE(nullptr, actor->GetMainGraphicsEntity());
    EXPECT_GT(actor->GetBoundingBox().Size().Len(), 0.0f);
    this->level->RemoveEntity(actor);
    EXPECT_EQ(shapes, NumShapes());
    EXPECT_EQ(graphics, NumGraphics());
}

TEST_F(ScActorTest, PlayerLeavingClearsThePlayerFlag)
{
    this->AddPlayerAndCamera();
    // The Ptr holds the player so it survives its removal from the level; removing it alone clears
    // the server's player flag.
    Ptr<Game::Entity> player(this->server->GetPlayer());
    EXPECT_TRUE(this->server->HasPlayer());
    this->level->RemoveEntity(player);
    EXPECT_FALSE(this->server->HasPlayer());
}
