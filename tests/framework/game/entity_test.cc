/*
 * Game entity tests on GameFixture, whose trace collects hook calls as entries of the form
 * name:Hook. Each case makes a Probe with NewProbe and adds it to the fixture's level. It then
 * drives frames or broadcasts, or removes the entity again, and compares the trace, entity time,
 * attributes or resource set with the expected values. The death tests check the assertions on
 * attribute access without a database entity, on double attach or detach, on camera calls, and on
 * an unknown database location.
 */
#include "gamefixture.h"
#include "message/handler.h"
#include "message/msgids.h"

#include <gtest/gtest.h>

namespace
{

using EntityTest = GameFixture;

TEST_F(EntityTest, ComponentsAreMadeAndCleanedUpInOrder)
{
    struct Case
    {
        const char* what;
        const char* location;
        bool presetDbEntity;
        Trace expected;
    };
    // Component creation order, which follows the database set-up in every case.
    const Trace creates = {"e:CreatePhysicsEntity", "e:CreateAudioEntity", "e:CreateGraphicsEntities",
                           "e:CreateInputController", "e:CreateMotionController", "e:CreateCameraController",
                           "e:CreateAudioController", "e:CreateGraphicsController", "e:CreateFsmController"};
    const Trace removal = {"e:OnRemoveFromLevel", "e:CleanupDbEntity", "e:CleanupGraphicsEntities"};
    // Builds a full expected trace: the given head, then every create step, then the removal
    // steps.
    const auto join = [&](Trace head) {
        head.insert(head.end(), creates.begin(), creates.end());
        head.insert(head.end(), removal.begin(), removal.end());
        return head;
    };
    // A preset database entity skips CreateDbEntity; an empty location still gets a database
    // entity, but an inactive one.
    const Case cases[] = {
        {"with a location", "db:NPC:Luftmine", false, join({"e:CreateDbEntity", "e:SetupDbEntity"})},
        {"without a location", "", false, join({"e:CreateDbEntity", "e:SetupDbEntity"})},
        {"with a database entity from the level file", "db:NPC:Kraehe", true, join({"e:SetupDbEntity"})},
    };
    for (const Case& c : cases) {
        // trace is shared fixture state, so it is cleared for each row.
        trace.clear();
        Ptr<Probe> e = NewProbe("e", c.location);
        if (c.presetDbEntity) {
            e->SetDbEntity(kNew(Db::Entity));
        }
        level->AddEntity(e);
        // Only an entity with a location has an active database entity.
        ASSERT_NE(nullptr, e->GetDbEntity()) << c.what;
        // c.location[0] != 0 is true only for a non-empty location string.
        EXPECT_EQ(c.location[0] != 0, e->GetDbEntity()->IsActive()) << c.what;
        level->RemoveEntity(e);
        EXPECT_EQ(c.expected, trace) << c.what;
        // Removal drops both the database entity and the level.
        EXPECT_EQ(nullptr, e->GetDbEntity()) << c.what;
        EXPECT_EQ(nullptr, e->GetLevel()) << c.what;
    }
}

TEST_F(EntityTest, AttachedEntityHasAnIdAndReceivesBroadcasts)
{
    /// Keeps every move message it is given.
    class MoveHandler : public Message::Handler
    {
    public:
        // Accepts decides which messages the handler keeps; only MoveForward passes.
        bool Accepts(Message::Msg* msg) override { return msg->GetId() == Message::MoveForward; }
    };
    const int portsBefore = msgServer->GetNumPorts();
    Ptr<Probe> e = NewProbe("e", "db:NPC:Luftmine");
    Ptr<MoveHandler> handler = kNew(MoveHandler);
    e->GetDispatcher()->AttachHandler(handler);
    const auto broadcast = [&]() {
        Ptr<Message::Msg> msg = msgServer->GetMsgFactory()->Create(Message::MoveForward);
        msg->SetFloat(0, 1.0f);
        msgServer->Broadcast(msg);
    };

    level->AddEntity(e);
    EXPECT_EQ(level.get(), e->GetLevel());
    EXPECT_EQ(1, e->GetUniqueId());
    // Attaching registers one port with the message server and gives unique id 1; removing takes
    // the port away again.
    EXPECT_EQ(portsBefore + 1, msgServer->GetNumPorts());
    broadcast();
    EXPECT_EQ(1, handler->GetNumMsgs());

    level->RemoveEntity(e);
    EXPECT_EQ(portsBefore, msgServer->GetNumPorts());
    broadcast();
    // After removal the broadcast no longer reaches the entity, so the count stays at 1.
    EXPECT_EQ(1, handler->GetNumMsgs());
    // The kept messages are dropped and the handler detached before the test ends.
    handler->DiscardMsgs();
    e->GetDispatcher()->RemoveHandler(handler);
}

TEST_F(EntityTest, PausedEntityTimeStandsStillWhileOtherPhasesRun)
{
    gameServer->SetTime(10.0);
    Ptr<Probe> e = NewProbe("e");
    level->AddEntity(e);
    Frame(10.5);
    // Entity time is game time minus attach time: 10.5 - 10.0 = 0.5.
    EXPECT_DOUBLE_EQ(0.5, e->GetEntityTime());

    e->SetPaused(true);
    trace.clear();
    Frame(11.5);
    EXPECT_DOUBLE_EQ(0.5, e->GetEntityTime());
    const Trace phases = {"e:OnBeginFrame", "e:OnUpdateFsm", "e:OnMoveBefore", "e:OnMoveAfter",
                          "e:OnUpdateGraphics", "e:OnUpdateAudio", "e:OnEndFrame"};
    // A paused entity still receives these phase hooks, but its time stays at 0.5.
    EXPECT_EQ(phases, trace);

    // The entity time is measured from the attachment, pause or not.
    e->SetPaused(false);
    Frame(12.0);
    // 12.0 - 10.0 = 2.0, so the paused second is counted as well.
    EXPECT_DOUBLE_EQ(2.0, e->GetEntityTime());
}

TEST_F(EntityTest, TimeRunningBackwardsRestartsAtZero)
{
    gameServer->SetTime(10.0);
    Ptr<Probe> e = NewProbe("e");
    level->AddEntity(e);
    Frame(12.0);
    EXPECT_DOUBLE_EQ(2.0, e->GetEntityTime());
    Frame(3.0);
    // Game time 3.0 lies before the attach time, so the entity time restarts at 0 and counts from
    // there: 4.0 gives 1.0.
    EXPECT_DOUBLE_EQ(0.0, e->GetEntityTime());
    Frame(4.0);
    EXPECT_DOUBLE_EQ(1.0, e->GetEntityTime());
}

TEST_F(EntityTest, FirstAttributeSetWinsAndOutlivesAReattach)
{
    Ptr<Probe> e = NewProbe("e", "db:NPC:Luftmine");
    // Before attaching there is no database entity, so no attribute is found.
    EXPECT_EQ(nullptr, e->GetAttr("Health"));
    level->AddEntity(e);
    kVariant health;
    health.SetInt(50);
    e->SetAttr("Health", health);
    health.SetInt(20);
    // The second SetAttr, with 20, has no effect; the first value, 50, stays.
    e->SetAttr("Health", health);
    ASSERT_NE(nullptr, e->GetAttr("Health"));
    EXPECT_EQ(50, e->GetAttr("Health")->GetInt());
    // The row is the database entity's to search, not the entity's.
    EXPECT_EQ(nullptr, e->GetAttr("ResourceSet"));
    EXPECT_EQ(50, e->GetDbEntity()->GetAttr("Health").GetInt());

    level->RemoveEntity(e);
    level->AddEntity(e);
    EXPECT_EQ(1, e->GetUniqueId());
    ASSERT_NE(nullptr, e->GetAttr("Health"));
    EXPECT_EQ(50, e->GetAttr("Health")->GetInt());
    // The number of own attributes is still 2 after the reattach, so nothing was added a second
    // time.
    EXPECT_EQ(2, e->GetDbEntity()->GetNumOwnAttrs());
}

TEST_F(EntityTest, ResourceSetComesFromTheRow)
{
    Ptr<Probe> mine = NewProbe("mine", "db:NPC:Luftmine");
    Ptr<Probe> crow = NewProbe("crow", "db:NPC:Kraehe");
    EXPECT_EQ(nullptr, mine->GetResource("Graphics"));
    level->AddEntity(mine);
    level->AddEntity(crow);
    ASSERT_NE(nullptr, mine->GetResourceSet());
    // The mine's row names MineSet, whose Graphics resource is mine_a. The crow's row has no set,
    // so both crow calls return null.
    EXPECT_STREQ("MineSet", mine->GetResourceSet()->GetId().Get());
    EXPECT_STREQ("mine_a", mine->GetResource("Graphics"));
    EXPECT_EQ(nullptr, crow->GetResourceSet());
    EXPECT_EQ(nullptr, crow->GetResource("Graphics"));
}

using EntityDeathTest = EntityTest;

TEST_F(EntityDeathTest, MisuseIsFatal)
{
    Ptr<Probe> e = NewProbe("e");
    // Without a database entity, SetAttr stops on its check.
    EXPECT_DEATH(e->SetAttr("Health", kVariant()), "dbentity");
    EXPECT_DEATH(e->OnRemoveFromLevel(), "this->level != 0");
    level->AddEntity(e);
    EXPECT_DEATH(e->OnAttachToLevel(level), "this->level == 0");
    // The entity has no camera focus and cannot control the camera, so both calls fail their
    // checks.
    EXPECT_DEATH(e->OnUpdateCamera(), "this->HasCameraFocus\\(\\)");
    EXPECT_DEATH(e->OnObtainCameraFocus(), "this->CanControlCamera\\(\\)");
}

TEST_F(EntityDeathTest, InvalidLocationIsFatalOnAttach)
{
    Ptr<Probe> e = NewProbe("e", "db:NPC:luftmine");
    // The location lookup is case-sensitive, so lower-case luftmine is an unknown entry.
    EXPECT_DEATH(level->AddEntity(e), "Invalid database entry 'db:NPC:luftmine'");
}

} // namespace
