// Enemy groups: member counts by difficulty, the formation, the members'
// time offsets along the path, the item of the last member and leaving.
#include "scfixture.h"
#include "game/scanimmotioncontroller.h"
#include "game/scgroupnpcentity.h"
#include "game/scitementity.h"
#include "game/scnpcentity.h"

#include <vector>

namespace
{

// Fixture for the group tests. It builds groups from the "db:GroupNPC:Kraehe" row with chosen
// overrides, and it counts the items in the level so a test can compare the count before and after
// members die.
class ScGroupTest : public ScFixture
{
protected:
    // One int attribute written over the group's row: name is the attribute key, value the int
    // that replaces the row's value.
    struct Override
    {
        const char* name;
        int value;
    };

    /// The "Kraehe" group with some int attributes of its own.
    Game::ScGroupNpcEntity* AddGroup(std::initializer_list<Override> ints, bool rightToLeft = true,
                                     bool withPath = false)
    {
        // Created through the server's category factory, so the group is whatever class the server
        // makes for "GroupNPC". The static_cast at the end depends on that class being
        // ScGroupNpcEntity.
        Game::Entity* group = this->server->CreateEntity("GroupNPC");
        group->SetDbLocation("db:GroupNPC:Kraehe");
        // Every override below is set after CreateDbEntity and before AddEntity. So they are in
        // place when the group joins the level, and the tests read member counts straight after
        // AddGroup returns.
        group->CreateDbEntity();
        for (const Override& o : ints) {
            kVariant v;
            v.SetInt(o.value);
            group->SetAttr(o.name, v);
        }
        // FlyRightToLeft is written on every call, true by default, so each group has an explicit
        // direction that its members report through GetFlyRightToLeft.
        kVariant flag;
        flag.SetBool(rightToLeft);
        group->SetAttr("FlyRightToLeft", flag);
        // Only withPath gives the group an animation path. The staggering test needs it, because
        // only then does each member carry an ScAnimMotionController with a time offset.
        if (withPath) {
            kVariant anim;
            anim.SetString("anims:levels/scrollevel1_part1/flock_099.kanim2");
            group->SetAttr("anim", anim);
        }
        // z 30 is the group's origin. FormationRunsAlongYFirst expects each member at z = 30 + 2 ×
        // its formation z.
        group->SetTransform(At(0.0f, 0.0f, 30.0f));
        this->level->AddEntity(group);
        return static_cast<Game::ScGroupNpcEntity*>(group);
    }
    // Linear scan of the level for the item class. It is the same count as
    // AllOf<ScItemEntity>().size(), but as an int.
    int NumItems() const
    {
        int n = 0;
        for (int i = 0; i < this->level->GetNumEntities(); i++) {
            n += this->level->GetEntityAt(i)->IsA(Game::ScItemEntity::RTTI) ? 1 : 0;
        }
        return n;
    }
};

// Members fill y first. With 2 in y and 3 in z, member i sits at y = (i % 2) × 10 and z = (i / 2)
// × 20, so member 3 is at (0, 10, 20).
TEST_F(ScGroupTest, FormationRunsAlongYFirst)
{
    this->AddPlayerAndCamera();
    Game::ScGroupNpcEntity* group = this->AddGroup(
        { { "Level1YNumber", 2 }, { "Level1ZNumber", 3 }, { "DistanceVertical", 10 }, { "DistanceHorizontal", 20 } });
    ASSERT_EQ(6, group->GetNumMembers());
    const vector3 expected[] = { { 0, 0, 0 }, { 0, 10, 0 }, { 0, 0, 20 }, { 0, 10, 20 }, { 0, 0, 40 }, { 0, 10, 40 } };
    for (int i = 0; i < 6; i++) {
        Game::ScNpcEntity* member = group->GetMemberAt(i);
        EXPECT_EQ(expected[i].y, member->GetFormationOffset().y) << i;
        EXPECT_EQ(expected[i].z, member->GetFormationOffset().z) << i;
        EXPECT_TRUE(member->IsGroupMember());
        EXPECT_TRUE(this->InLevel(member));
        EXPECT_STREQ("db:NPC:Kraehe", member->GetDbLocation().Get());
        // Placed at the group, its offsets and the formation offset again.
        EXPECT_FLOAT_EQ(2.0f * expected[i].y, member->GetTransform().GetTranslation().y) << i;
        // For member 5 the test expects z = 30 + 2 × 40 = 110 and y = 2 × 10 = 20.
        EXPECT_FLOAT_EQ(30.0f + 2.0f * expected[i].z, member->GetTransform().GetTranslation().z) << i;
    }
    // The group's own events: its OnDeath gives 10 gold.
    ASSERT_EQ(1, group->GetMemberAt(0)->GetOnDeathActions().Size());
    // The members carry the group's OnDeath list: one action whose argument is 10.
    EXPECT_EQ(10, group->GetMemberAt(0)->GetOnDeathActions()[0].argument.GetInt());
}

TEST_F(ScGroupTest, MemberCountsFollowTheDifficultyUpToTwo)
{
    this->AddPlayerAndCamera();
    // The row: level 1 is 1 x 5, level 2 is 2 x 5.
    const int expected[] = { 5, 10, 10 };
    // A fresh group with no overrides is built at each difficulty. The expected 5, 10, 10 show
    // that difficulty 3 builds no more than difficulty 2.
    for (int d = 1; d <= 3; d++) {
        this->server->SetDifficultyLevel(d);
        Game::ScGroupNpcEntity* group = this->AddGroup({});
        EXPECT_EQ(expected[d - 1], group->GetNumMembers()) << d;
    }
}

TEST_F(ScGroupTest, MembersAreStaggeredAlongThePath)
{
    this->AddPlayerAndCamera();
    // Each case pairs a direction with the time offsets expected for members 0 to 3. Flying right
    // to left reverses the order, so the last member gets offset 0 and the first gets 15.
    const struct
    {
        bool rightToLeft;
        double offsets[4];
    } cases[] = { { false, { 0, 5, 10, 15 } }, { true, { 15, 10, 5, 0 } } };
    for (const auto& c : cases) {
        // Both groups stay in the level across the cases. Each one is checked only through its own
        // pointer.
        Game::ScGroupNpcEntity* group = this->AddGroup(
            { { "Level1YNumber", 1 }, { "Level1ZNumber", 4 }, { "DistanceHorizontal", 10 } }, c.rightToLeft, true);
        ASSERT_EQ(4, group->GetNumMembers());
        for (int i = 0; i < 4; i++) {
            Control::Motion* motion = group->GetMemberAt(i)->GetMotionController();
            // The ASSERT stops the case before the static_cast if the controller is missing or of
            // another class.
            ASSERT_TRUE(motion && motion->IsA(Control::ScAnimMotionController::RTTI));
            EXPECT_DOUBLE_EQ(c.offsets[i], static_cast<Control::ScAnimMotionController*>(motion)->GetTimeOffset())
                << c.rightToLeft << " " << i;
            EXPECT_TRUE(group->GetMemberAt(i)->GetFlyRightToLeft() == c.rightToLeft);
        }
    }
}

TEST_F(ScGroupTest, TheLastMemberDropsTheItemOnceAndTheGroupLeaves)
{
    this->AddPlayerAndCamera();
    // A first frame at t 1.0 sets the server's clock before the group joins.
    double t = 1.0;
    this->Frame(t);
    Game::ScGroupNpcEntity* group = this->AddGroup({ { "Level1YNumber", 1 }, { "Level1ZNumber", 3 } });
    const int items = this->NumItems();
    std::vector<Game::ScNpcEntity*> members;
    for (int i = 0; i < group->GetNumMembers(); i++) {
        members.push_back(group->GetMemberAt(i));
    }
    // The first death happens alone. After one frame the group has 2 members and the item count is
    // unchanged, so an early death drops nothing.
    members[0]->Die();
    this->Frame(t += 0.1);
    EXPECT_EQ(2, group->GetNumMembers());
    EXPECT_EQ(items, this->NumItems());
    // The last two members die without a frame between them. The later check still expects exactly
    // one new item, so the drop happens once.
    members[1]->Die();
    members[2]->Die();
    // A dead member loses its box; death counts once.
    EXPECT_EQ(nullptr, members[2]->GetCollideShape());
    EXPECT_TRUE(members[2]->IsDead());
    this->Frame(t += 0.1);
    // The group reports its drop after one frame. The new item and the group's removal from the
    // level are checked two frames later.
    EXPECT_TRUE(group->IsItemDropped());
    this->Frame(t += 0.1);
    this->Frame(t += 0.1);
    EXPECT_EQ(items + 1, this->NumItems());
    EXPECT_FALSE(this->InLevel(group));
    // Each member: its row's 75 points and the group's 10 gold, no twentieth.
    EXPECT_EQ(3 * (75 + 10), this->server->GetPoints());
}

} // namespace
