// Enemies: the event language, when each event runs, its gates, death and
// the air mines' chain.
#include "scfixture.h"
#include "game/sccharentity.h"
#include "game/scnpcentity.h"
#include "game/scitementity.h"
#include "game/scplayerentity.h"
#include "game/scweaponentity.h"

#include "character/kcharacter2.h"

#include <string>
#include <vector>

namespace
{

using Action = Game::ScNpcEntity::EventAction;

//------------------------------------------------------------------------------
struct ParseCase
{
    // Text to parse, the command constant expected, the expected variant type, and the argument as
    // text (turned into an int with std::stoi for Int cases).
    const char* text;
    int command;
    kVariant::Type type;
    const char* argument;
};

TEST(ScNpcParseTest, TextBecomesCommandAndArgument)
{
    // Int arguments keep a leading integer: "x" gives 0, "12abc" gives 12 and " -7" gives −7.
    // Nothing(0) gives a Void argument.
    const ParseCase cases[] = {
        { "Nothing(0)", Game::ScNpcEntity::CmdNothing, kVariant::Void, "" },
        { "CreateItem(db:Items:Health Item)", Game::ScNpcEntity::CmdCreateItem, kVariant::String,
          "db:Items:Health Item" },
        { "CreateItemAt(db:Items:Power)", Game::ScNpcEntity::CmdCreateItemAt, kVariant::String, "db:Items:Power" },
        { "MakeDamage(5)", Game::ScNpcEntity::CmdMakeDamage, kVariant::Int, "5" },
        { "CreateGold(150)", Game::ScNpcEntity::CmdCreateGold, kVariant::Int, "150" },
        { "CreateGold(x)", Game::ScNpcEntity::CmdCreateGold, kVariant::Int, "0" },
        { "CreateGold(12abc)", Game::ScNpcEntity::CmdCreateGold, kVariant::Int, "12" },
        { "CreateGold( -7)", Game::ScNpcEntity::CmdCreateGold, kVariant::Int, "-7" },
        { "PlaySound(crows)", Game::ScNpcEntity::CmdPlaySound, kVariant::String, "crows" },
        { "PlayAnimation(hit)", Game::ScNpcEntity::CmdPlayAnimation, kVariant::String, "hit" },
        { "KillYourself(1)", Game::ScNpcEntity::CmdKillYourself, kVariant::Int, "1" },
        { "CreatePlayerPoints(2000)", Game::ScNpcEntity::CmdCreatePlayerPoints, kVariant::Int, "2000" },
        { "CreateHealth(20)", Game::ScNpcEntity::CmdCreateHealth, kVariant::Int, "20" },
        { "MeleeAttack(3)", Game::ScNpcEntity::CmdMeleeAttack, kVariant::Int, "3" },
        { "StartLevel(next)", Game::ScNpcEntity::CmdStartLevel, kVariant::String, "next" },
        { "OnScreenText(The Zeppelin Baron rises!)", Game::ScNpcEntity::CmdOnScreenText, kVariant::String,
          "The Zeppelin Baron rises!" },
        { "OnScreenImage(Cloudlord)", Game::ScNpcEntity::CmdOnScreenImage, kVariant::String, "Cloudlord" },
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The second argument is the entity name that the error messages in the death test quote.
        const Action a = Game::ScNpcEntity::ParseActionText(c.text, "crow_1");
        EXPECT_EQ(c.command, a.command);
        // ASSERT on the type so that GetInt or GetString is only called on a matching variant.
        ASSERT_EQ(c.type, a.argument.GetType());
        if (kVariant::Int == c.type) {
            // std::stoi turns the expected text into the number, so "-7" becomes −7 and "12"
            // becomes 12.
            EXPECT_EQ(std::stoi(c.argument), a.argument.GetInt());
        } else if (kVariant::String == c.type) {
            EXPECT_STREQ(c.argument, a.argument.GetString());
        }
    }
}

// A text and the pattern that EXPECT_DEATH must find on standard error.
struct FatalCase
{
    const char* text;
    const char* message;
};

// Empty or missing parentheses and text after the closing parenthesis fail with value "Unknown".
// Command names must match exactly, including case and leading spaces.
TEST(ScNpcParseDeathTest, MalformedOrUnknownActionsAreFatalNamingTheEntity)
{
    const FatalCase cases[] = {
        { "PlaySound()", "Error, while parsing event \"PlaySound\" by entity \"crow_1\" with value \"Unknown\"" },
        { "PlaySound", "Error, while parsing event \"PlaySound\" by entity \"crow_1\" with value \"Unknown\"" },
        { "Nothing(0)x)", "Error, while parsing event \"Nothing\" by entity \"crow_1\" with value \"Unknown\"" },
        { "Explode(1)", "Unknown command \"Explode\" in entity \"crow_1\"" },
        { "nothing(0)", "Unknown command \"nothing\" in entity \"crow_1\"" },
        { " Nothing(0)", "Unknown command \" Nothing\" in entity \"crow_1\"" },
    };
    // Sends fatal errors to standard error.
    kTestLogCapture log;
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Each parse runs in a death-test child, so one fatal case does not end the loop.
        EXPECT_DEATH(Game::ScNpcEntity::ParseActionText(c.text, "crow_1"), c.message);
    }
}

//------------------------------------------------------------------------------
/// An enemy whose overlays run one second, as a character's would.
class TimedNpc : public Game::ScNpcEntity
{
protected:
    // "none" lasts 0 s and any other overlay 1 s, so the gating tests can use round times.
    float GetOverlayDuration(const kString& name) const override { return name == "none" ? 0.0f : 1.0f; }
};

class ScNpcTest : public ScFixture
{
protected:
    /// An enemy of a row at a position, in the level, path paused so that
    /// the test places it.
    template <class T = TimedNpc>
    T* AddNpc(const char* row, const vector3& pos, float hitpoints = -1.0f)
    {
        // Made with kNew rather than through a server category, so any ScNpcEntity subclass T can
        // be tested.
        T* npc = kNew(T);
        npc->SetDbLocation(kString("db:NPC:") + row);
        npc->SetName(kString(row) + "_test");
        npc->CreateDbEntity();
        kVariant anim;
        anim.SetString("anims:levels/scrollevel1_part1/camera_001.kanim2");
        npc->SetAttr("anim", anim);
        // A negative value, the default −1, keeps the row's own Hitpoints.
        if (hitpoints >= 0.0f) {
            kVariant h;
            h.SetFloat(hitpoints);
            npc->SetAttr("Hitpoints", h);
        }
        // The transform is set before the attach and again after pausing. The second call puts the
        // enemy back at pos in case attaching moved it along its path.
        npc->SetTransform(At(pos.x, pos.y, pos.z));
        this->level->AddEntity(npc);
        npc->SetPaused(true);
        npc->SetTransform(At(pos.x, pos.y, pos.z));
        return npc;
    }

    // Slot order of SetEvents as the tests use it: death, hit, enter, then a fourth list, shots
    // fifth, left sixth, near seventh and far eighth. Events fills death, hit, enter and left.
    void Events(Game::ScNpcEntity* npc, const char* onHit, const char* onDeath = "Nothing(0);",
                const char* onEnter = "Nothing(0);", const char* onLeft = "Nothing(0);")
    {
        npc->SetEvents(onDeath, onHit, onEnter, "Nothing(0);", "Nothing(0);", onLeft, "Nothing(0);",
                       "Nothing(0);");
    }

    // Counts exact matches among the sounds or images the test server recorded.
    int Count(const std::vector<std::string>& v, const char* what) const
    {
        int n = 0;
        for (const std::string& s : v) {
            n += s == what ? 1 : 0;
        }
        return n;
    }
};

TEST_F(ScNpcTest, ListSplitsAtSemicolonsAndSkipsEmptyPieces)
{
    this->AddPlayerAndCamera();
    TimedNpc* npc = this->AddNpc("g1_ballon", vector3(0, 0, 10));
    const auto list = npc->ParseActionList("Nothing(0);CreateItem(db:Items:Health);", true);
    ASSERT_EQ(2, list.Size());
    EXPECT_EQ(Game::ScNpcEntity::CmdNothing, list[0].command);
    EXPECT_EQ(Game::ScNpcEntity::CmdCreateItem, list[1].command);
    // Empty pieces between semicolons are skipped, and a last piece without a ";" is still parsed:
    // 3 actions.
    EXPECT_EQ(3, npc->ParseActionList(";;Nothing(0);;Nothing(0);Nothing(0)", true).Size());
    // The row's own columns are parsed at the attach.
    ASSERT_EQ(1, npc->GetOnDeathActions().Size());
    // The g1_ballon row's OnDeath column holds a single CreateItem.
    EXPECT_EQ(Game::ScNpcEntity::CmdCreateItem, npc->GetOnDeathActions()[0].command);
}

TEST_F(ScNpcTest, EachCommandActsOnTheServerThePlayerOrTheLevel)
{
    this->AddPlayerAndCamera();
    Game::ScPlayerEntity* player = this->server->GetPlayer();
    TimedNpc* npc = this->AddNpc("g1_ballon", vector3(0, 0, 10));
    // Expected change in points, in player hitpoints and in the number of items for each action.
    const struct
    {
        const char* text;
        int points;
        float hitpoints;
        int items;
    } cases[] = {
        { "Nothing(0)", 0, 0, 0 },           { "PlaySound(crows)", 0, 0, 0 },
        { "CreateGold(150)", 150, 0, 0 },    { "CreatePlayerPoints(20)", 20, 0, 0 },
        { "CreateHealth(20)", 0, 20, 0 },    { "MeleeAttack(3)", 0, -3, 0 },
        { "MakeDamage(5)", 0, -5, 0 },       { "CreateItem(db:Items:Power)", 0, 0, 1 },
        { "CreateItemAt(db:Items:Power)", 0, 0, 1 },
        { "OnScreenImage(Cloudlord)", 0, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Hitpoints are reset to 500 each case so each delta starts from the same base. Points and
        // items accumulate, so they are compared as deltas.
        player->SetHitpoints(500.0f);
        const int points = this->server->GetPoints();
        const size_t items = this->AllOf<Game::ScItemEntity>().size();
        npc->ExecuteAction(Game::ScNpcEntity::ParseActionText(c.text, "test"));
        EXPECT_EQ(points + c.points, this->server->GetPoints());
        EXPECT_FLOAT_EQ(500.0f + c.hitpoints, player->GetHitpoints());
        EXPECT_EQ(items + size_t(c.items), this->AllOf<Game::ScItemEntity>().size());
    }
    // Of all the cases only OnScreenImage recorded an image.
    ASSERT_EQ(1u, this->server->images.size());
    EXPECT_EQ("Cloudlord", this->server->images[0]);
    EXPECT_FALSE(npc->IsDying());
    npc->ExecuteAction(Game::ScNpcEntity::ParseActionText("KillYourself(1)", "test"));
    EXPECT_TRUE(npc->IsDying());
}

TEST_F(ScNpcTest, AnAnimationGatesTheRestOfItsHitList)
{
    this->AddPlayerAndCamera();
    // The clock stands at 1.0, so the gates below are counted from t 1.0.
    this->Frame(1.0);
    Game::ScPlayerEntity* player = this->server->GetPlayer();
    player->SetHitpoints(1000.0f);
    TimedNpc* npc = this->AddNpc("g1_ballon", vector3(0, 0, 10), 1000.0f);
    this->Events(npc, "MakeDamage(5);PlayAnimation(hit);MakeDamage(7)");
    const float before = player->GetHitpoints();
    // The first hit runs MakeDamage(5) and starts "hit", then the list stops. Only 5 is lost, not
    // 12.
    npc->TakeDamage(1);
    EXPECT_FLOAT_EQ(before - 5.0f, player->GetHitpoints());
    kString name;
    npc->GetAnimationName(name);
    EXPECT_STREQ("hit", name.Get());
    // Within the animation and the pause after the hit the list is skipped.
    this->Frame(1.0 + 1.0 + 0.3 - 0.01);
    npc->TakeDamage(1);
    EXPECT_FLOAT_EQ(before - 5.0f, player->GetHitpoints());
    // Just past the gate the list runs again from the start, giving another 5 for 10 in all.
    this->Frame(1.0 + 1.0 + 0.3 + 0.01);
    npc->TakeDamage(1);
    EXPECT_FLOAT_EQ(before - 10.0f, player->GetHitpoints());
    // Each TakeDamage(1) lowers the enemy's hitpoints whether or not the list ran: 3 hits leave
    // 997.
    EXPECT_FLOAT_EQ(1000.0f - 3.0f, npc->GetHitpoints());
}

TEST_F(ScNpcTest, EnteringAndLeavingTwiceFiresEachEventTwice)
{
    this->AddPlayerAndCamera();
    TimedNpc* npc = this->AddNpc("g1_ballon", vector3(0, 0, 500));
    this->Events(npc, "Nothing(0);", "Nothing(0);", "OnScreenImage(enter);", "OnScreenImage(leave);");
    double t = 1.0;
    // 500 is out of view and 10 in view. The order gives enter, nothing, leave, nothing, enter,
    // leave, and repeated positions fire nothing.
    const float zs[] = { 500, 10, 10, 500, 500, 10, 500 };
    for (float z : zs) {
        npc->SetTransform(At(0, 0, z));
        this->Frame(t += 0.1);
    }
    EXPECT_EQ(2, this->Count(this->server->images, "enter"));
    EXPECT_EQ(2, this->Count(this->server->images, "leave"));
}

TEST_F(ScNpcTest, HardGamesGiveAThirdMoreHitpoints)
{
    this->AddPlayerAndCamera();
    EXPECT_FLOAT_EQ(300.0f, this->AddNpc("g1_ballon", vector3(0, 0, 10), 300.0f)->GetHitpoints());
    this->server->SetDifficultyLevel(2);
    EXPECT_FLOAT_EQ(300.0f, this->AddNpc("g1_ballon", vector3(0, 0, 10), 300.0f)->GetHitpoints());
    this->server->SetDifficultyLevel(3);
    // At difficulty 3, 300 becomes 300 × 4 / 3 = 400. Difficulty 2 leaves it unchanged.
    EXPECT_FLOAT_EQ(400.0f, this->AddNpc("g1_ballon", vector3(0, 0, 10), 300.0f)->GetHitpoints());
}

TEST_F(ScNpcTest, ASingleEnemyDiesOnceWithItsPointsAndATwentieth)
{
    this->AddPlayerAndCamera();
    TimedNpc* npc = this->AddNpc("g1_ballon", vector3(0, 0, 10), 10.0f);
    // "Points" of the row is 150: 150 + 7.
    this->Events(npc, "Nothing(0);", "CreateGold(1000);KillYourself(0);");
    // 11 damage exceeds the 10 hitpoints. The OnDeath list's KillYourself does not start a second
    // death.
    npc->TakeDamage(11);
    EXPECT_TRUE(npc->IsDying());
    // A twentieth of 150 is 7.5; the test expects 7.
    EXPECT_EQ(150 + 1000 + 7, this->server->GetPoints());
    // Later hits and deaths change nothing.
    npc->TakeDamage(50);
    npc->Die();
    EXPECT_EQ(150 + 1000 + 7, this->server->GetPoints());
    // One Explosion sound for the one death, despite the later hit and Die.
    EXPECT_EQ(1, this->Count(this->server->sounds, "Explosion"));
}

/// An air mine that explodes as the game's enemy does: once its chain
/// delay has passed since the mark.
class ChainMine : public TimedNpc
{
public:
    // After the base frame work, a pending, not yet dying mine dies once the time reaches mark +
    // delay, and that time is recorded.
    void OnBeginFrame() override
    {
        TimedNpc::OnBeginFrame();
        const double t = Game::ScServer::Instance()->GetTime();
        if (this->IsChainExplosionPending() && !this->IsDying() &&
            t >= this->GetChainMarkTime() + this->GetChainDelay()) {
            this->Die();
            this->explodedAt.push_back(t);
        }
    }
    // Only the first Die counts, so repeated calls still leave deaths at 1.
    void Die() override
    {
        if (!this->IsDying()) {
            this->deaths++;
        }
        TimedNpc::Die();
    }
    std::vector<double> explodedAt;
    int deaths = 0;
};

TEST_F(ScNpcTest, MinesChainOnceEachTwoTenthsApart)
{
    this->AddPlayerAndCamera();
    // Three mines 5 apart in y at z 40. The crow is 8 further along z.
    ChainMine* a = this->AddNpc<ChainMine>("Luftmine", vector3(0, 0, 40));
    ChainMine* b = this->AddNpc<ChainMine>("Luftmine", vector3(0, 5, 40));
    ChainMine* c = this->AddNpc<ChainMine>("Luftmine", vector3(0, -5, 40));
    // A crow beside them takes 300 from each blast; the player is too far.
    TimedNpc* crow = this->AddNpc("Kraehe", vector3(0, 0, 48), 1000.0f);
    const float playerBefore = this->server->GetPlayer()->GetHitpoints();
    double t = 2.0;
    this->Frame(t);
    // Mine a's death marks b and c with a 0.2 s delay, and the crow takes 300 at once: 1000 → 700.
    a->Die();
    EXPECT_TRUE(b->IsChainExplosionPending());
    EXPECT_TRUE(c->IsChainExplosionPending());
    EXPECT_FLOAT_EQ(0.2f, b->GetChainDelay());
    EXPECT_FLOAT_EQ(700.0f, crow->GetHitpoints());
    // 60 frames of 0.01 s take the clock to 2.6, past both chain times.
    for (int i = 0; i < 60; i++) {
        this->Frame(t += 0.01);
    }
    EXPECT_EQ(1, a->deaths);
    EXPECT_EQ(1, b->deaths);
    EXPECT_EQ(1, c->deaths);
    ASSERT_EQ(1u, b->explodedAt.size());
    // 0.011 allows for the 0.01 s frame step around 2.2.
    EXPECT_NEAR(2.2, b->explodedAt[0], 0.011);
    ASSERT_EQ(1u, c->explodedAt.size());
    EXPECT_NEAR(2.2, c->explodedAt[0], 0.011);
    // A dying mine is not chained again.
    EXPECT_FALSE(a->IsChainExplosionPending());
    // Two more blasts of 300: 700 − 600 = 100.
    EXPECT_FLOAT_EQ(100.0f, crow->GetHitpoints());
    EXPECT_FLOAT_EQ(playerBefore, this->server->GetPlayer()->GetHitpoints());
}

TEST_F(ScNpcTest, AMineBlastHurtsThePlayerNearby)
{
    this->AddPlayerAndCamera();
    ChainMine* mine = this->AddNpc<ChainMine>("Luftmine", vector3(0, 0, 5));
    Game::ScPlayerEntity* player = this->server->GetPlayer();
    player->SetHitpoints(100.0f);
    mine->Die();
    // The player at the origin, 5 from the mine, loses 50 of 100.
    EXPECT_FLOAT_EQ(50.0f, player->GetHitpoints());
}

TEST_F(ScNpcTest, KillYourselfInsideOnDeathDoesNotRecurse)
{
    this->AddPlayerAndCamera();
    TimedNpc* npc = this->AddNpc("g1_ballon", vector3(0, 0, 10));
    this->Events(npc, "Nothing(0);", "KillYourself(0);CreateGold(1);KillYourself(0);");
    npc->Die();
    // CreateGold(1) runs once: row points 150 + 1 + 7. The inner KillYourself calls add no second
    // death.
    EXPECT_EQ(150 + 1 + 7, this->server->GetPoints());
}

TEST_F(ScNpcTest, ADeathAnimationSetsTheRemoveTime)
{
    this->AddPlayerAndCamera();
    this->Frame(3.0);
    TimedNpc* npc = this->AddNpc("g1_ballon", vector3(0, 0, 10));
    this->Events(npc, "Nothing(0);", "PlayAnimation(death);");
    npc->Die();
    // Death at t 3.0 with a 1 s TimedNpc overlay gives a remove time of 4.0.
    EXPECT_DOUBLE_EQ(4.0, npc->GetRemoveTime());
}

TEST_F(ScNpcTest, PlayerNearIsMeasuredInTheScreenPlane)
{
    this->AddPlayerAndCamera();
    TimedNpc* npc = this->AddNpc("Luftmine", vector3(50, 6, 8));
    // "EffectRadius" of the mine row is 18; depth does not count.
    EXPECT_EQ(18, npc->GetEffectRadius());
    // Worked: the player is at the origin. (50, 6, 8) is √(6² + 8²) = 10 in the y–z plane, under
    // 18 despite x 50.
    EXPECT_TRUE(npc->IsPlayerNear());
    npc->SetTransform(At(0, 12, 14));
    // At (0, 12, 14) the distance is √(144 + 196) ≈ 18.4, over 18.
    EXPECT_FALSE(npc->IsPlayerNear());
}

TEST_F(ScNpcTest, NextToFiresAgainOnlyAfterItsTime)
{
    this->AddPlayerAndCamera();
    // The mine row: effects surrounding on, radius 18, "NextToTime" 2.
    TimedNpc* npc = this->AddNpc("Luftmine", vector3(0, 5, 5));
    ASSERT_TRUE(npc->GetEffectsSurrounding());
    npc->SetEvents("Nothing(0);", "Nothing(0);", "Nothing(0);", "Nothing(0);", "Nothing(0);", "Nothing(0);",
                   "OnScreenImage(near);", "OnScreenImage(far);");
    double t = 1.0;
    for (int i = 0; i < 10; i++) {
        // Ten frames to t 2.0 fire "near" once. Twelve more to t 3.2 pass the 2 s wait and fire it
        // a second time.
        this->Frame(t += 0.1);
    }
    EXPECT_EQ(1, this->Count(this->server->images, "near"));
    for (int i = 0; i < 12; i++) {
        this->Frame(t += 0.1);
    }
    // Inactive again after 2 s; the frame after fires once more.
    EXPECT_EQ(2, this->Count(this->server->images, "near"));
    EXPECT_EQ(0, this->Count(this->server->images, "far"));
    // y 40 is about 40.3 away, so the far list fires on the next frame.
    npc->SetTransform(At(0, 40, 5));
    this->Frame(t += 0.1);
    EXPECT_EQ(1, this->Count(this->server->images, "far"));
}

TEST_F(ScNpcTest, ShotsAreGatedByTheirAnimationAndLeaveAheadOfTheEnemy)
{
    this->AddPlayerAndCamera();
    double t = 1.0;
    this->Frame(t);
    TimedNpc* npc = this->AddNpc("g1_ballon", vector3(0, 2, 10));
    npc->SetEvents("Nothing(0);", "Nothing(0);", "Nothing(0);", "Nothing(0);",
                   "CreateGold(1);PlayAnimation(shoot);CreateGold(100);", "Nothing(0);", "Nothing(0);",
                   "Nothing(0);");
    // Unpaused so that Shoot may act. The fifth list given just above is its shot list.
    npc->SetPaused(false);
    ASSERT_EQ(1, npc->GetNumWeapons());
    EXPECT_STREQ("Weapon6", npc->GetWeaponRowName().Get());
    // Aimed at the player, never out of munition, not in the level.
    Game::ScWeaponEntity* weapon = npc->GetWeaponAt(0);
    EXPECT_EQ(6, weapon->GetWeaponNumber());
    EXPECT_TRUE(weapon->HasInfiniteMunition());
    EXPECT_STREQ("PC", weapon->GetTargetKind().Get());
    EXPECT_FALSE(this->InLevel(weapon));
    npc->Shoot();
    EXPECT_EQ(1, this->server->GetPoints());
    // The muzzle stands 4 ahead of the enemy at z 10.
    EXPECT_FLOAT_EQ(14.0f, npc->GetWeaponAt(0)->GetTransform().GetTranslation().z);
    // Within the one-second animation nothing of the list runs.
    this->server->SetTime(t + 0.5);
    npc->Shoot();
    EXPECT_EQ(1, this->server->GetPoints());
    // At t + 1.0 the 1 s shoot overlay is over, so the list runs again: 2 points.
    this->server->SetTime(t + 1.0);
    npc->Shoot();
    EXPECT_EQ(2, this->server->GetPoints());
    // Flying right to left the muzzle turns about and stands behind.
    npc->SetFlyRightToLeft(true);
    npc->Shoot();
    const matrix44& m = npc->GetWeaponAt(0)->GetTransform();
    // Flying right to left the muzzle is 4 behind, at z 6, at the same y 2, and its z axis points
    // along −z.
    EXPECT_FLOAT_EQ(6.0f, m.GetTranslation().z);
    EXPECT_FLOAT_EQ(2.0f, m.GetTranslation().y);
    EXPECT_NEAR(-1.0f, m.GetRow(2).z, 1e-6f);
    // A paused enemy does not shoot.
    npc->SetPaused(true);
    // Even after 3 s, long past any animation, the paused enemy does not run the list.
    this->server->SetTime(t + 3.0);
    npc->Shoot();
    EXPECT_EQ(2, this->server->GetPoints());
}

TEST_F(ScNpcTest, DelayedShootingResumesAfterItsDelay)
{
    this->AddPlayerAndCamera();
    double t = 1.0;
    this->Frame(t);
    TimedNpc* npc = this->AddNpc("g1_ballon", vector3(0, 0, 10));
    EXPECT_TRUE(npc->MayShoot());
    // The 2 s delay ends at t 3.0. At 2.9 shooting is still forbidden, and at 3.1 it is allowed.
    npc->DelayShooting(2.0f);
    EXPECT_FALSE(npc->MayShoot());
    // A second delay while forbidden does not move the end.
    npc->DelayShooting(10.0f);
    this->Frame(t += 1.9);
    EXPECT_FALSE(npc->MayShoot());
    this->Frame(t += 0.2);
    EXPECT_TRUE(npc->MayShoot());
}

TEST_F(ScNpcTest, GroupMembersStandAtTheirFormationOffset)
{
    this->AddPlayerAndCamera();
    TimedNpc* npc = this->AddNpc("g1_ballon", vector3(0, 0, 10));
    npc->SetFormationOffset(vector3(0, 10, 20));
    npc->SetTransform(At(0, 1, 2));
    // (0, 1, 2) plus the offset (0, 10, 20) gives y 11 and z 22.
    EXPECT_FLOAT_EQ(11.0f, npc->GetTransform().GetTranslation().y);
    EXPECT_FLOAT_EQ(22.0f, npc->GetTransform().GetTranslation().z);
}

//------------------------------------------------------------------------------
TEST_F(ScNpcTest, OverlaysAndTheirLengthsComeFromTheEnemysOwnCharacter)
{
    this->AddPlayerAndCamera();
    this->Frame(1.0);
    Game::ScPlayerEntity* player = this->server->GetPlayer();
    player->SetHitpoints(1000.0f);
    // A plain ScNpcEntity, not TimedNpc, so overlay lengths come from the crow's character.
    auto* npc = this->AddNpc<Game::ScNpcEntity>("Kraehe", vector3(0, 0, 10), 1000.0f);
    Graphics::ScCharEntity* character = npc->GetCharEntity();
    ASSERT_NE(nullptr, character);
    EXPECT_EQ(character, npc->GetMainGraphicsEntity());
    EXPECT_EQ(npc, character->GetOwner());
    ASSERT_NE(nullptr, character->GetCharacter()) << "the crow's character is bound";

    this->Events(npc, "MakeDamage(5);PlayAnimation(hit)");
    const float before = player->GetHitpoints();
    npc->TakeDamage(1);
    kString name;
    npc->GetAnimationName(name);
    EXPECT_STREQ("hit", name.Get());
    EXPECT_STREQ("hit", character->GetOverlayAnimationName().Get());
    const double length = character->GetOverlayAnimationDuration();
    EXPECT_GT(length, 0.1);
    // A running overlay is not replaced.
    npc->PlayAnimation("death");
    npc->GetAnimationName(name);
    EXPECT_STREQ("hit", name.Get());

    // The pause after a hit adds to the overlay's length before the list may run again.
    const double pause = npc->GetPauseAfterHit();
    struct Case
    {
        double after;
        float damage;
        const char* name;
    };
    // Gated until the overlay's own length and the pause have passed; then
    // the list runs again and restarts the overlay.
    const Case cases[] = {
        { length - 0.01, 5.0f, "hit" },
        { length + pause - 0.01, 5.0f, "hit" },
        { length + pause + 0.01, 10.0f, "hit" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        this->Frame(1.0 + c.after);
        npc->TakeDamage(1);
        EXPECT_FLOAT_EQ(before - c.damage, player->GetHitpoints());
        npc->GetAnimationName(name);
        // A case counts as ended when the overlay is over but the gate still held the damage at 5;
        // it then expects "idle". In the third case the list reruns and "hit" starts again.
        const bool ended = c.after > length && c.damage == 5.0f;
        EXPECT_STREQ(ended ? "idle" : c.name, name.Get());
    }

    // A name the character has no state for plays nothing and holds nothing.
    this->Frame(5.0);
    npc->PlayAnimation("no_such_state");
    npc->GetAnimationName(name);
    EXPECT_STREQ("idle", name.Get());
    npc->PlayAnimation("hit");
    npc->GetAnimationName(name);
    EXPECT_STREQ("hit", name.Get());
}

//------------------------------------------------------------------------------
/// An enemy whose collide shape sits at a named joint.
class HardpointNpc : public Game::ScNpcEntity
{
public:
    // Sets the base class's protected fields so the collide shape follows the named joint.
    void UseHardpoint(const char* joint)
    {
        this->collideAtHardpoint = true;
        this->collideHardpoint = joint;
    }
};

TEST_F(ScNpcTest, TheCollideShapeStandsAtTheHardpointJointOfTheCharacter)
{
    this->AddPlayerAndCamera();
    this->Frame(1.0);
    const struct
    {
        const char* joint;
        bool known;
    } cases[] = { { "root", true }, { "head", true }, { "tail", true }, { "no_such_joint", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.joint);
        auto* npc = this->AddNpc<HardpointNpc>("Kraehe", vector3(3, 4, 10));
        npc->UseHardpoint(c.joint);
        const Graphics::ScCharEntity* character = npc->GetCharEntity();
        ASSERT_NE(nullptr, character);
        ASSERT_NE(nullptr, character->GetCharacter());
        const int joint = character->GetJointIndexByName(c.joint);
        EXPECT_EQ(c.known, joint >= 0);
        const matrix44& m = npc->GetTransform();
        // A known joint's translation, in the character's space, is carried through the entity's
        // transform to get the expected world position.
        const vector3 expected =
            c.known ? m.TransformCoord(character->GetJointMatrix(joint).GetTranslation()) : m.GetTranslation();
        const vector3 got = npc->GetCollideTransform().GetTranslation();
        EXPECT_NEAR(expected.x, got.x, 1e-5f);
        EXPECT_NEAR(expected.y, got.y, 1e-5f);
        EXPECT_NEAR(expected.z, got.z, 1e-5f);
    }
}

} // namespace
