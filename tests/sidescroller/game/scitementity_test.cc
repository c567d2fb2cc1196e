// Items: drift, lifetime and screen expiry, sticking to scenery, the item
// magnet, pushes and the bonus item.
#include "scfixture.h"
#include "db/entity.h"
#include "game/scanimmotioncontroller.h"
#include "game/scitementity.h"
#include "game/scplayerentity.h"
#include "game/scsimpleentity.h"
#include "physics/boxshape.h"
#include "physics/materialtable.h"

namespace
{

// Fixture for the item tests. It builds "Items" entities of the Power row and steps the clock at
// 60 frames a second.
class ScItemTest : public ScFixture
{
protected:
    /// A "Power" item (lifetime 9) with attributes set over its row.
    Game::ScItemEntity* AddItem(const vector3& pos, const char* attr = nullptr, bool value = false)
    {
        Game::Entity* entity = this->server->CreateEntity("Items");
        entity->SetDbLocation("db:Items:Power");
        entity->SetTransform(At(pos.x, pos.y, pos.z));
        // Only when an attribute is given does the item get a fresh Db::Entity, and the attribute
        // is set on it. Plain items read everything from their location's row.
        if (attr) {
            entity->SetDbEntity(kNew(Db::Entity));
            kVariant v;
            v.SetBool(value);
            entity->SetAttr(attr, v);
        }
        // Transform and attributes are in place before AddEntity, since the tests read the row's
        // values right after adding.
        this->level->AddEntity(entity);
        return static_cast<Game::ScItemEntity*>(entity);
    }

    /// Frames of 1/60 s from a start time on.
    void Frames(int n, double& time)
    {
        // Time is passed by reference, so consecutive calls continue where the last stopped. Ten
        // calls of Frames(1, t) from 0 leave t at 10/60.
        for (int i = 0; i < n; i++) {
            time += 1.0 / 60.0;
            this->Frame(time);
        }
    }
};

// The translation of an entity's transform, as a shorthand for position comparisons.
vector3
Pos(const Game::Entity* e)
{
    return e->GetTransform().GetTranslation();
}

} // namespace

TEST_F(ScItemTest, ReadsItsRowAndStartsDrifting)
{
    this->AddPlayerAndCamera();
    Game::ScItemEntity* item = this->AddItem(vector3(3, 0, 0));
    EXPECT_EQ(kString("Power"), item->GetType());
    EXPECT_FLOAT_EQ(3.0f, item->GetValue());
    EXPECT_FLOAT_EQ(9.0f, item->GetLifetime());
    EXPECT_EQ(kString("Item"), item->GetKind());
    EXPECT_FLOAT_EQ(1.0f, item->GetSpeedFactor());
    // The row's drift direction has length 0.01 and never points down or backward in z.
    EXPECT_NEAR(0.01f, item->GetBaseDirection().Len(), 1e-6f);
    EXPECT_GE(item->GetBaseDirection().y, 0.0f);
    EXPECT_GE(item->GetBaseDirection().z, 0.0f);

    double t = 0.0;
    vector3 last = Pos(item);
    // Ten single frames, each checked against the position of the frame before.
    for (int i = 0; i < 10; i++) {
        this->Frames(1, t);
        const vector3 p = Pos(item);
        EXPECT_FLOAT_EQ(3.0f, p.x) << "the depth stays";
        // The 1e-6 tolerance lets z stand still under float rounding but rejects any backward
        // step.
        EXPECT_GT(p.z, last.z - 1e-6f);
        // Up by at most the drift, down by "SpeedY" 0.01 each frame.
        EXPECT_LE(p.y, last.y + 1e-6f);
        last = p;
    }
    // One step of 0.01 per frame toward the row's speed.
    EXPECT_NEAR(0.9f, item->GetSpeedFactor(), 1e-5f);
}

TEST_F(ScItemTest, LifetimeAndScreen)
{
    this->AddPlayerAndCamera();
    const float e = this->server->GetScreenExtent();
    // A case gives the start position, an optional bool attribute, the time of the last frame and
    // whether the item should still be in the level.
    struct Case
    {
        const char* what;
        vector3 pos;
        const char* attr;
        bool value;
        double lastFrame;
        bool stays;
    };
    // With lifetime 9, the item stays at t 9.0 and is gone at 9.05. It stays at e + 4 and goes at
    // e + 5.5, so the margin lies between 4 and 5.5 beyond the extent. Items with Moves false
    // expire neither by time nor by screen.
    const Case cases[] = {
        { "at its lifetime", vector3(0, 0, 0), nullptr, false, 9.0, true },
        { "after its lifetime", vector3(0, 0, 0), nullptr, false, 9.05, false },
        { "inside the margin", vector3(0, 0, e + 4.0f), nullptr, false, 0.0, true },
        { "beyond the margin", vector3(0, 0, e + 5.5f), nullptr, false, 0.0, false },
        { "still, after its lifetime", vector3(0, 0, 0), "Moves", false, 100.0, true },
        { "still, off screen", vector3(0, 0, e + 50.0f), "Moves", false, 0.0, true },
    };
    for (const Case& c : cases) {
        // Each case restarts the clock at 0, so lastFrame is also the item's age.
        this->Frame(0.0);
        Game::ScItemEntity* item = this->AddItem(c.pos, c.attr, c.value);
        // The Ptr keeps the item alive, so InLevel and Pos still work on it after the level drops
        // it.
        const Ptr<Game::Entity> hold(item);
        const vector3 start = Pos(item);
        this->Frame(c.lastFrame);
        // The level drops what was marked at the start of its next frame.
        this->Frame(c.lastFrame);
        EXPECT_EQ(c.stays, this->InLevel(item)) << c.what;
        // A still item's position must match its start exactly, with zero tolerance.
        if (c.attr) {
            EXPECT_TRUE(Pos(item).IsEqual(start, 0.0f)) << c.what << ": never moves";
        }
        // Survivors are removed so the next case starts without earlier items.
        if (this->InLevel(item)) {
            this->level->RemoveEntity(item);
        }
    }
}

TEST_F(ScItemTest, StuckOnSceneryUntilTheMagnetPulls)
{
    this->AddPlayerAndCamera();
    Game::ScItemEntity* item = this->AddItem(vector3(0, 10, 20));
    // The box is centred where the item starts, (0, 10, 20), so the item begins inside it; one
    // frame is enough to stick.
    Ptr<BoxScenery> scenery = kNew(BoxScenery);
    scenery->SetTransform(At(0, 10, 20));
    this->level->AddEntity(scenery);

    double t = 0.0;
    this->Frames(1, t);
    EXPECT_TRUE(item->IsStuck());
    const vector3 stuckAt = Pos(item);
    this->Frames(30, t);
    EXPECT_TRUE(Pos(item).IsEqual(stuckAt, 0.0f));

    // The magnet frees it and it flies 0.1 a standard frame to the player.
    this->server->SetSuckItems(true);
    // Distance to the player is measured before and after one magnet frame. The expected gain is
    // 0.1 ± 0.02.
    const float before = Game::ScServer::GetDistance(item, this->server->GetPlayer());
    this->Frames(1, t);
    EXPECT_FALSE(item->IsStuck());
    const float after = Game::ScServer::GetDistance(item, this->server->GetPlayer());
    EXPECT_NEAR(0.1f, before - after, 0.02f);
    // Removing the scenery runs BoxScenery::OnRemoveFromLevel, which takes its box out of the
    // physics level.
    this->level->RemoveEntity(scenery);
}

TEST_F(ScItemTest, MagnetDoesNothingWithoutAPlayer)
{
    this->Add("SideScrollCamera", "db:SideScrollCamera:Default SideScrollCamera", vector3(-100, 0, 0));
    // Called directly: without a player nothing is on screen.
    Game::ScItemEntity* item = this->AddItem(vector3(0, 0, 0), "Moves", true);
    // Left at its default transform, the size-10 box sits around the origin where the item is.
    Ptr<BoxScenery> scenery = kNew(BoxScenery);
    this->level->AddEntity(scenery);
    this->server->SetSuckItems(true);
    // CheckCollisions and Move are called directly rather than through frames.
    item->CheckCollisions();
    EXPECT_TRUE(item->IsStuck());
    const vector3 at = Pos(item);
    item->Move();
    EXPECT_TRUE(item->IsStuck());
    EXPECT_TRUE(Pos(item).IsEqual(at, 0.0f));
    this->level->RemoveEntity(scenery);
}

TEST_F(ScItemTest, PushSpeedsUpAwayFromTheBullet)
{
    this->AddPlayerAndCamera();
    Game::ScItemEntity* item = this->AddItem(vector3(0, 0, 0));
    // Drift is set straight up by 0.01 so the expected direction is easy to work out. The push
    // comes along +z with strength 5.
    item->SetBaseDirection(vector3(0, 0.01f, 0));
    item->Push(vector3(0, 0, 1), 5.0f);
    EXPECT_FLOAT_EQ(1.1f, item->GetSpeedFactor());
    // normalised (0, 0.01, -1), y and z times 1.1 / 100.
    vector3 expected(0.0f, 0.01f, -1.0f);
    expected.Normalize();
    expected.y *= 0.011f;
    expected.z *= 0.011f;
    EXPECT_TRUE(item->GetBaseDirection().IsEqual(expected, 1e-6f));
}

TEST_F(ScItemTest, BonusItemShowsCloudlordAndScores)
{
    this->AddPlayerAndCamera();
    Game::ScItemEntity* item = this->AddItem(vector3(0, 0, 0), "CloudlordItem", true);
    EXPECT_TRUE(item->IsBonusItem());
    // Adding the item alone, without any frame, gives 500 points and exactly one image.
    EXPECT_EQ(500, this->server->GetPoints());
    ASSERT_EQ(1u, this->server->images.size());
    EXPECT_EQ("Cloudlord", this->server->images[0]);
}

TEST_F(ScItemTest, AnimatedItemFollowsItsLoopingPath)
{
    this->AddPlayerAndCamera();
    Game::Entity* entity = this->server->CreateEntity("Items");
    entity->SetDbLocation("db:Items:Power");
    // A fresh Db::Entity takes the anim attribute. The motion controller is then present once the
    // item has joined the level.
    entity->SetDbEntity(kNew(Db::Entity));
    kVariant anim;
    anim.SetString("anims:levels/scrollevel1_part1/camera_001.kanim2");
    entity->SetAttr("anim", anim);
    this->level->AddEntity(entity);
    Control::Motion* motion = entity->GetMotionController();
    ASSERT_NE(nullptr, motion);
    ASSERT_TRUE(motion->IsA(Control::ScAnimMotionController::RTTI));
    auto* controller = static_cast<Control::ScAnimMotionController*>(motion);
    EXPECT_TRUE(controller->GetLoop());
    EXPECT_TRUE(controller->IsPlaying());
}

TEST_F(ScItemTest, PlainItemHasNoMotionController)
{
    this->AddPlayerAndCamera();
    Game::ScItemEntity* item = this->AddItem(vector3(0, 0, 0));
    // Without an anim attribute the item gets no motion controller.
    EXPECT_EQ(nullptr, item->GetMotionController());
}
