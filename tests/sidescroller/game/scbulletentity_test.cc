// Bullets: kinds, flight, mines, rockets and raketen, and what a hit does
// by the kind of entity touched.
#include "scfixture.h"
#include "db/entity.h"
#include "game/scbulletentity.h"
#include "game/scfallingstones.h"
#include "game/scitementity.h"
#include "game/scnpcentity.h"
#include "game/scplayerentity.h"
#include "game/sctriggerentity.h"
#include "graphics/entity.h"
#include "physics/shape.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

class ScBulletTest : public ScFixture
{
protected:
    ScBulletTest() { this->AddPlayerAndCamera(); }

    /// A bullet of the plain player row, its "Type" set over the row,
    /// in the level.
    Game::ScBulletEntity* AddBullet(const char* type, const vector3& pos, const vector3& dir,
                                    const char* targetKind = "NPC", float lifetime = 3.0f)
    {
        // NewBullet is taken in by the server only at Trigger: the empty-location test shows a
        // bullet is active only after it. The empty Db::Entity carries the "Type" attribute over
        // the row.
        Game::ScBulletEntity* bullet = this->server->NewBullet();
        bullet->SetDbLocation("db:Bullet:PlayerMGleicht");
        bullet->SetDbEntity(kNew(Db::Entity));
        kVariant v;
        v.SetString(type);
        bullet->SetAttr("Type", v);
        bullet->SetTransform(At(pos.x, pos.y, pos.z));
        bullet->SetDirection(dir);
        bullet->SetSpeed(1.0f);
        // Power 25 is the damage behind every hitpoint figure in these tests: 100 to 75, 300 to
        // 275, 60 to 35.
        bullet->SetPower(25);
        bullet->SetTargetKind(targetKind);
        // The effect lifetime is how long a mine waits before sinking and how long a rocket flies
        // off screen.
        bullet->SetEffectLifeTime(lifetime);
        this->server->Trigger();
        return bullet;
    }

    Game::ScNpcEntity* AddEnemy(const vector3& pos)
    {
        Game::ScNpcEntity* npc = this->Add<Game::ScNpcEntity>("NPC", "db:NPC:Luftmine", pos);
        // Enemies start at 100 hitpoints, so a single 25-power hit leaves 75.
        npc->SetHitpoints(100.0f);
        return npc;
    }

    static vector3 Pos(const Game::Entity* e) { return e->GetTransform().GetTranslation(); }
};

} // namespace

TEST(ScBulletKind, TypeTextsMapToKinds)
{
    const struct
    {
        const char* type;
        Game::ScBulletEntity::Kind kind;
    } cases[] = {
        { "rocket", Game::ScBulletEntity::Rocket },      { "rakete", Game::ScBulletEntity::Rakete },
        { "mine", Game::ScBulletEntity::Mine },          { "water", Game::ScBulletEntity::Water },
        { "petrovile", Game::ScBulletEntity::Petrovile }, { "bullet", Game::ScBulletEntity::Plain },
        { "", Game::ScBulletEntity::Plain },             { "Rocket", Game::ScBulletEntity::Plain },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.kind, Game::ScBulletEntity::KindOf(c.type)) << c.type;
    }
}

TEST_F(ScBulletTest, FliesAgainstItsDirectionInTheScreenPlane)
{
    // The direction (0, 0, -2) is normalised to length 1 when the bullet is attached.
    Game::ScBulletEntity* bullet = this->AddBullet("bullet", vector3(3, 0, 0), vector3(0, 0, -2));
    EXPECT_TRUE(bullet->IsActive());
    EXPECT_FLOAT_EQ(-1.0f, bullet->GetDirection().z) << "normalised at attach";
    this->Frame(0.1);
    // One standard frame: speed 1 along -direction; depth never changes.
    EXPECT_NEAR(1.0f, Pos(bullet).z, 1e-4f);
    EXPECT_FLOAT_EQ(3.0f, Pos(bullet).x);
    EXPECT_TRUE(Pos(bullet).IsEqual(bullet->GetCollideShape()->GetTransform().GetTranslation(), 1e-5f));
}

TEST_F(ScBulletTest, MineWaitsItsLifetimeThenSinks)
{
    // The mine is made at time 1 with a lifetime of 3, so it stays put until time 4 and then sinks
    // 0.1 in y for each 0.1 s frame.
    this->server->SetTime(1.0);
    Game::ScBulletEntity* mine = this->AddBullet("mine", vector3(0, 20, 20), vector3(0, 0, -1), "NPC", 3.0f);
    const float y = Pos(mine).y;
    // Frames run at 1.1, 1.6 and so on up to 3.6, all before the lifetime ends at 4.
    for (double t = 1.1; t < 3.95; t += 0.5) {
        this->Frame(t);
        EXPECT_FLOAT_EQ(y, Pos(mine).y) << "still at " << t;
        EXPECT_FLOAT_EQ(20.0f, Pos(mine).z);
    }
    this->Frame(4.0);
    EXPECT_NEAR(y - 0.1f, Pos(mine).y, 1e-5f);
    this->Frame(4.1);
    EXPECT_NEAR(y - 0.2f, Pos(mine).y, 1e-5f);
}

TEST_F(ScBulletTest, OnlyRocketsFlyOnOffScreen)
{
    const float e = this->server->GetScreenExtent();
    this->server->SetTime(1.0);
    // Both bullets start 4 inside the screen extent. The plain bullet counts as off screen at
    // once, while the rocket keeps flying until its lifetime of 2 runs out at time 3.
    Game::ScBulletEntity* rocket = this->AddBullet("rocket", vector3(0, 0, e - 4.0f), vector3(0, 0, -1), "NPC", 2.0f);
    Game::ScBulletEntity* plain = this->AddBullet("bullet", vector3(0, 0, e - 4.0f), vector3(0, 0, -1));
    // The references keep both bullets readable after they are marked for removal.
    const Ptr<Game::Entity> holdRocket(rocket), holdPlain(plain);
    this->Frame(1.1);
    EXPECT_TRUE(plain->IsMarkedForRemoval()) << "margin -5: already off screen";
    EXPECT_FALSE(rocket->IsMarkedForRemoval());
    const float z = Pos(rocket).z;
    this->Frame(2.0);
    EXPECT_GT(Pos(rocket).z, z) << "keeps flying";
    EXPECT_FALSE(rocket->IsMarkedForRemoval());
    this->Frame(3.0);
    EXPECT_TRUE(rocket->IsMarkedForRemoval()) << "its lifetime is over";
}

TEST_F(ScBulletTest, RocketChoosesItsTargetOnceAndTurnsOncePerStep)
{
    this->server->SetTime(1.0);
    Game::ScNpcEntity* enemy = this->AddEnemy(vector3(0, 20, 20));
    Game::ScNpcEntity* other = this->AddEnemy(vector3(0, -20, 10));
    Game::ScBulletEntity* rocket = this->AddBullet("rocket", vector3(0, 0, 0), vector3(0, 0, -1), "NPC", 5.0f);
    this->server->UpdateNearestEnemy(enemy);
    // On its first step the rocket takes the current nearest enemy as its target and keeps it.
    rocket->MoveStep(1.0f, 1.0);
    EXPECT_FALSE(rocket->NeedsTarget());
    EXPECT_EQ(enemy->GetUniqueId(), rocket->GetTargetId());
    // Turn rate: distance x 0.01 = 0.2828 radians a step, once per step.
    const vector3 d = rocket->GetDirection();
    // Worked: the enemy at (0, 20, 20) is sqrt(800) = 28.28 away, and 28.28 x 0.01 = 0.2828
    // radians of turn. acos(-d.z) gives the angle from the starting flight along +z.
    EXPECT_NEAR(0.28284f, std::acos(-d.z), 1e-3f);

    this->server->Trigger();
    // Changing the nearest enemy and stepping again leaves the first target in place.
    this->server->UpdateNearestEnemy(other);
    rocket->MoveStep(1.0f, 1.0);
    EXPECT_EQ(enemy->GetUniqueId(), rocket->GetTargetId()) << "the choice is made once";
}

TEST_F(ScBulletTest, RaketeTakesOnlyATargetAhead)
{
    // A bullet flies against its direction, so "ahead" is where
    // bullet - target lies within 90 degrees of the direction; the target
    // must also lie on the side of z the rakete flies to (lower z for a
    // direction with z of 0 or more).
    const struct
    {
        const char* what;
        vector3 direction;
        vector3 target;
        bool taken;
    } cases[] = {
        { "straight ahead", vector3(0, 0, 1), vector3(0, 0, -30), true },
        { "ahead and above", vector3(0, 0, 1), vector3(0, 10, -30), true },
        { "ahead, far below", vector3(0, 0, 1), vector3(0, -40, -10), true },
        { "behind", vector3(0, 0, 1), vector3(0, 0, 30), false },
        { "below, at a higher z", vector3(0, 0, 1), vector3(0, -40, 10), false },
        { "lower z but behind the flight", vector3(0, 1, 0), vector3(0, 40, -4), false },
        { "lower z and ahead of the flight", vector3(0, 1, 0), vector3(0, -40, -4), true },
        // The player's raketen fly to +z along the camera's scroll direction.
        { "player's: ahead at +z", vector3(0.447f, 0, -0.894f), vector3(0, 0, 30), true },
        { "player's: ahead and above", vector3(0.447f, 0, -0.894f), vector3(0, 12, 30), true },
        { "player's: behind at -z", vector3(0.447f, 0, -0.894f), vector3(0, 0, -30), false },
        { "to +z: below at a lower z", vector3(0, 0.6f, -0.8f), vector3(0, -40, -4), false },
    };
    for (const auto& c : cases) {
        // Each case uses a new enemy and rakete; both are removed and the server triggered, so no
        // case sees another case's entities.
        Game::ScNpcEntity* enemy = this->AddEnemy(c.target);
        Game::ScBulletEntity* rakete = this->AddBullet("rakete", vector3(0, 0, 0), c.direction);
        // The number of straight frames stays below 15, so the 20 moves of the loop reach the
        // search phase.
        EXPECT_LT(rakete->GetStraightFrames(), 15);
        // The straight frames first, then the search, frame by frame.
        for (int i = 0; i < 20 && rakete->NeedsTarget(); i++) {
            this->server->UpdateNearestEnemy(enemy);
            rakete->Move();
        }
        EXPECT_EQ(c.taken, !rakete->NeedsTarget()) << c.what;
        if (c.taken) {
            EXPECT_EQ(enemy->GetUniqueId(), rakete->GetTargetId()) << c.what;
        }
        this->level->RemoveEntity(rakete);
        this->level->RemoveEntity(enemy);
        this->server->Trigger();
    }
}

TEST_F(ScBulletTest, HitsFollowTheTargetKind)
{
    Game::ScPlayerEntity* player = this->server->GetPlayer();
    const vector3 at = Pos(player);

    // An enemy of the target kind is damaged; water only counts.
    Game::ScNpcEntity* enemy = this->AddEnemy(vector3(0, 20, 20));
    // The hit counts as 1 and the enemy drops from 100 to 75.
    EXPECT_EQ(1, this->AddBullet("bullet", vector3(0, 20, 20), vector3(0, 0, -1))->CheckCollisions());
    EXPECT_FLOAT_EQ(75.0f, enemy->GetHitpoints());
    // Water counts as a hit but does no damage.
    EXPECT_EQ(1, this->AddBullet("water", vector3(0, 20, 20), vector3(0, 0, -1))->CheckCollisions());
    EXPECT_FLOAT_EQ(75.0f, enemy->GetHitpoints());
    EXPECT_EQ(1, this->AddBullet("petrovile", vector3(0, 20, 20), vector3(0, 0, -1))->CheckCollisions());
    EXPECT_FLOAT_EQ(75.0f, enemy->GetHitpoints()) << "petrovile hurts only petrify-only enemies";
    // A bullet aimed at "PC" ignores enemies: no hit and no damage.
    EXPECT_EQ(0, this->AddBullet("bullet", vector3(0, 20, 20), vector3(0, 0, -1), "PC")->CheckCollisions())
        << "an enemy bullet passes through enemies";
    EXPECT_FLOAT_EQ(75.0f, enemy->GetHitpoints());

    // The player's own bullets pass through it; enemy bullets hurt.
    EXPECT_EQ(0, this->AddBullet("bullet", at, vector3(0, 0, -1))->CheckCollisions());
    EXPECT_FLOAT_EQ(300.0f, player->GetHitpoints());
    // Aimed at "PC", the bullet hits the player: 300 - 25 = 275.
    EXPECT_EQ(1, this->AddBullet("bullet", at, vector3(0, 0, -1), "PC")->CheckCollisions());
    EXPECT_FLOAT_EQ(275.0f, player->GetHitpoints());

    // Petrovile: no effect through the shield, petrifies without it.
    Game::ScItemEntity* shield = static_cast<Game::ScItemEntity*>(this->server->CreateEntity("Items"));
    shield->SetDbLocation("db:Items:Power");
    shield->SetTransform(At(0, -30, 40));
    shield->SetDbEntity(kNew(Db::Entity));
    kVariant type;
    type.SetString("Augenbinde");
    // The "Augenbinde" type set over the Power row makes this item a shield. The time is set
    // before pickup so the shield counts as active.
    shield->SetAttr("Type", type);
    this->level->AddEntity(shield);
    this->server->SetTime(1.0);
    ASSERT_TRUE(player->PickUpItem(shield));
    ASSERT_TRUE(player->IsShieldActive());
    // Through the shield, petrovile still counts as a hit but neither petrifies the player nor
    // lowers hitpoints.
    EXPECT_EQ(1, this->AddBullet("petrovile", at, vector3(0, 0, -1), "PC")->CheckCollisions());
    EXPECT_FALSE(player->IsPetrified());
    EXPECT_FLOAT_EQ(275.0f, player->GetHitpoints());

    // Falling stones take the power; items are pushed.
    Ptr<Game::ScFallingStones> stones = kNew(Game::ScFallingStones);
    stones->SetDbLocation("db:NPC:Luftmine");
    stones->SetTransform(At(0, -20, 20));
    this->level->AddEntity(stones);
    stones->SetHitpoints(60.0f);
    EXPECT_EQ(1, this->AddBullet("bullet", vector3(0, -20, 20), vector3(0, 0, -1))->CheckCollisions());
    // Falling stones take the bullet's power: 60 - 25 = 35.
    EXPECT_FLOAT_EQ(35.0f, stones->GetHitpoints());

    Game::ScItemEntity* item = this->Add<Game::ScItemEntity>("Items", "db:Items:Power", vector3(0, 20, -20));
    const float speedFactor = item->GetSpeedFactor();
    EXPECT_EQ(1, this->AddBullet("bullet", vector3(0, 20, -20), vector3(0, 0, -1))->CheckCollisions());
    // An item is not damaged; its speed factor rises by 0.02 from the bullet's push.
    EXPECT_NEAR(speedFactor + 0.02f, item->GetSpeedFactor(), 1e-5f) << "pushed by the bullet's speed";

    EXPECT_EQ(0, this->AddBullet("bullet", vector3(0, -40, -40), vector3(0, 0, -1))->CheckCollisions())
        << "nothing there";
    this->level->RemoveEntity(stones);
}

// A petrovile hit on an unshielded player petrifies and crashes it without any damage. It also
// swaps in the stone graphics, which sit in a graphics cell.
TEST_F(ScBulletTest, PetrovileTurnsAnUnshieldedPlayerToStone)
{
    Game::ScPlayerEntity* player = this->server->GetPlayer();
    Game::ScBulletEntity* bullet = this->AddBullet("petrovile", Pos(player), vector3(0, 0, -1), "PC");
    EXPECT_EQ(1, bullet->CheckCollisions());
    EXPECT_TRUE(player->IsPetrified());
    EXPECT_TRUE(player->IsCrashing());
    EXPECT_FLOAT_EQ(300.0f, player->GetHitpoints());
    Graphics::Entity* stone = player->GetMainGraphicsEntity();
    ASSERT_NE(nullptr, stone);
    EXPECT_EQ(kString("characters/copter_stone"), stone->GetResourceName());
    EXPECT_NE(nullptr, stone->GetCell());
    // A second Petrify keeps the same stone graphics entity rather than making a new one.
    player->Petrify();
    EXPECT_EQ(stone, player->GetMainGraphicsEntity()) << "once";
    bullet->Explode();
    EXPECT_TRUE(bullet->IsMarkedForRemoval());
    // The hit sound is played exactly once.
    EXPECT_EQ(1, int(std::count(this->server->sounds.begin(), this->server->sounds.end(), "petroville-treffer")));

    // The reference keeps the stone alive, so its cell can be checked after the player is removed.
    const Ptr<Graphics::Entity> hold(stone);
    this->level->RemoveEntity(player);
    EXPECT_EQ(nullptr, stone->GetCell()) << "the stone leaves the graphics level with the player";
}

TEST_F(ScBulletTest, BulletWithoutALocationFliesWithoutABox)
{
    this->log->Clear();
    // A bullet with no row location is still active but has no collide shape, so it can hit
    // nothing. The log names the empty row.
    Game::ScBulletEntity* bullet = this->server->NewBullet();
    this->server->Trigger();
    EXPECT_TRUE(bullet->IsActive());
    EXPECT_EQ(nullptr, bullet->GetCollideShape());
    EXPECT_EQ(0, bullet->CheckCollisions());
    EXPECT_NE(std::string::npos, this->log->GetText().find("no bullet row ''"));
}

TEST_F(ScBulletTest, EnemyHitsFollowTheBulletKindAndPetrifyOnly)
{
    struct Row
    {
        const char* type;
        bool petrifyOnly;
        float hitpointsAfter;
        bool mayShootAfter;
    };
    // A plain bullet hurts only enemies that are not petrify-only, and petrovile hurts only
    // petrify-only ones. Water never hurts but stops the enemy from shooting.
    const Row rows[] = {
        { "bullet", false, 75.0f, true },    { "bullet", true, 100.0f, true },
        { "petrovile", false, 100.0f, true }, { "petrovile", true, 75.0f, true },
        { "water", false, 100.0f, false },    { "water", true, 100.0f, false },
    };
    double t = 2.0;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type) + (row.petrifyOnly ? " petrify only" : ""));
        // Each row starts 10 s after the last one, far more than its bullet's 1.5 s lifetime.
        this->server->SetTime(t += 10.0);
        Game::ScNpcEntity* enemy = this->AddEnemy(vector3(0, 20, 20));
        enemy->SetPetrifyOnly(row.petrifyOnly);
        ASSERT_TRUE(enemy->MayShoot());
        EXPECT_EQ(1, this->AddBullet(row.type, vector3(0, 20, 20), vector3(0, 0, -1), "NPC", 1.5f)->CheckCollisions());
        EXPECT_FLOAT_EQ(row.hitpointsAfter, enemy->GetHitpoints());
        EXPECT_EQ(row.mayShootAfter, enemy->MayShoot());
        this->level->RemoveEntity(enemy);
        // The enemy is removed and the server triggered, so the next row starts with a fresh
        // enemy.
        this->server->Trigger();
    }
}

TEST_F(ScBulletTest, EachFrameABulletTouchesATriggerItsActionRunsAgain)
{
    Game::Entity* gate = this->server->CreateEntity("NPC");
    gate->SetDbLocation("db:NPC:g1_ballon");
    gate->SetName("gate");
    gate->SetTransform(At(0, 0, 10));
    this->level->AddEntity(gate);
    Game::ScTriggerEntity* trigger = this->Add<Game::ScTriggerEntity>("Trigger", "db:Trigger:Switch", vector3(0, 30, 20));
    double t = 1.0;
    this->Frame(t);
    // After one frame the trigger has found the NPC named "gate" as its target.
    ASSERT_EQ(gate, trigger->GetTarget());
    // The trigger's action is replaced by a parsed CreateGold(5).
    trigger->SetAction(Game::ScNpcEntity::ParseActionText("CreateGold(5)", "switch"));
    for (int frame = 1; frame <= 3; frame++) {
        Game::ScBulletEntity* bullet = this->AddBullet("bullet", vector3(0, 30, 20), vector3(0, 0, -1));
        this->Frame(t += 0.1);
        EXPECT_TRUE(bullet->IsMarkedForRemoval()) << "a hit: it explodes";
        // Each frame a bullet touches the trigger, the action runs again: the points go 5, 10, 15
        // over the three frames.
        EXPECT_EQ(5 * frame, this->server->GetPoints()) << frame;
    }
}
