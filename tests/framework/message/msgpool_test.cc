/*
 * Tests per-id pools through the factory: freed messages come back first, new messages start at
 * reference count zero, and each id is bounded by its registered pool size. Fill leaves the port
 * as the only holder of what it queues, so popping or discarding returns messages to their pool.
 * Death tests show that overrunning a pool, releasing at count zero, and destroying the factory
 * while messages are held all abort.
 */
#include "foundation/ptr.h"
#include "common/ktestlogcapture.h"
#include "message/msg.h"
#include "message/msgfactory.h"
#include "message/msgids.h"
#include "message/port.h"

#include <gtest/gtest.h>

#include <vector>

using Message::Msg;
using Message::MsgFactory;
using Message::Port;

namespace
{

class MsgPoolTest : public ::testing::Test
{
protected:
    void SetUp() override { this->factory.Create(); }
    void TearDown() override { this->factory = 0; }

    /// Queues count messages of an id in the port, each held only there.
    void Fill(Port* port, int id, int count)
    {
        for (int i = 0; i < count; i++) {
            Ptr<Msg> msg(this->factory->Create(id));
            port->Put(msg);
        }
    }

    kTestLogCapture log;
    Ptr<MsgFactory> factory;
};

} // namespace

//------------------------------------------------------------------------------
TEST_F(MsgPoolTest, ReleasedMessageIsTheNextOneHandedOut)
{
    Ptr<Port> port(kNew(Port));
    // Queues 128 messages, each held only by the port.
    this->Fill(port, Message::MoveLeft, 128);
    ASSERT_EQ(128, port->GetNumMsgs());

    Msg* oldest = port->GetMsgAt(0);
    port->PopMsg();
    // The port held the only reference, so popping drops the count to zero and frees the slot.
    EXPECT_EQ(0, oldest->GetRefCount());
    Ptr<Msg> again(this->factory->Create(Message::MoveLeft));
    // The slot just freed is reused first, ahead of any other free slot.
    EXPECT_EQ(oldest, again.get());
    again = 0;

    // Other ids have pools of their own.
    Ptr<Msg> other(this->factory->Create(Message::MoveRight));
    EXPECT_EQ(Message::MoveRight, other->GetId());
    other = 0;
    port->DiscardMsgs();
}

//------------------------------------------------------------------------------
TEST_F(MsgPoolTest, CreatedMessageStartsAtCountZero)
{
    // Kept as a raw pointer on purpose: Create returns the message without taking a reference.
    Msg* msg = this->factory->Create(Message::MoveJump);
    EXPECT_EQ(0, msg->GetRefCount());
    msg->AddRef();
    msg->AddRef();
    // Release returns the new count, so two AddRefs followed by two Releases go 2, 1, 0.
    EXPECT_EQ(1, msg->Release());
    EXPECT_EQ(0, msg->Release());
    // Back in its pool: handed out again first.
    Ptr<Msg> again(this->factory->Create(Message::MoveJump));
    EXPECT_EQ(msg, again.get());
}

//------------------------------------------------------------------------------
TEST_F(MsgPoolTest, EveryMessageOfALargePoolCanBeHeld)
{
    std::vector<Ptr<Msg>> held;
    // PlaySound's pool holds 512, so all of its messages can be held at once without exhaustion.
    for (int i = 0; i < 512; i++) {
        held.push_back(this->factory->Create(Message::PlaySound));
    }
    for (int i = 1; i < 512; i++) {
        // No two neighbouring entries are the same object, so no slot was handed out twice in a
        // row.
        ASSERT_NE(held[i - 1].get(), held[i].get());
    }
}

//------------------------------------------------------------------------------
using MsgPoolDeathTest = MsgPoolTest;

TEST_F(MsgPoolDeathTest, The129thHeldMessageOfAnIdIsFatal)
{
    Ptr<Port> port(kNew(Port));
    this->Fill(port, Message::MoveForward, 128);
    // MoveForward is id 0 with a pool of 128; the 129th request dies whether it is made directly
    // or through Fill.
    EXPECT_DEATH(this->factory->Create(Message::MoveForward), "MsgPool: pool exhausted, msg type '0'");
    EXPECT_DEATH(this->Fill(port, Message::MoveForward, 1), "MsgPool: pool exhausted, msg type '0'");
    port->DiscardMsgs();
}

TEST_F(MsgPoolDeathTest, PoolSizesBoundOtherIds)
{
    std::vector<Ptr<Msg>> held;
    for (int i = 0; i < 64; i++) {
        // AttachToJoint is id 146, whose pool holds 64.
        held.push_back(this->factory->Create(Message::AttachToJoint));
    }
    EXPECT_DEATH(this->factory->Create(Message::AttachToJoint), "MsgPool: pool exhausted, msg type '146'");
}

TEST_F(MsgPoolDeathTest, ReleaseAtCountZeroIsFatalNotLost)
{
    // A message straight from Create is at count zero, so even a single Release asserts.
    EXPECT_DEATH({
        Msg* msg = this->factory->Create(Message::MoveStop);
        msg->Release();
    }, "this->refCount > 0");
    // The Ptr holds one reference; the first raw Release drops it to zero, and the second asserts
    // before the Ptr's own release runs.
    EXPECT_DEATH({
        Ptr<Msg> msg(this->factory->Create(Message::MoveStop));
        Msg* raw = msg.get();
        raw->Release();
        raw->Release();
    }, "this->refCount > 0");
}

TEST_F(MsgPoolDeathTest, MessageHeldAtShutdownIsFatal)
{
    // Releasing the factory while one message is held reports the count and aborts.
    EXPECT_DEATH({
        Ptr<Msg> kept(this->factory->Create(Message::DebugKey));
        this->factory = 0;
    }, "MsgPool: Msgs \\(1\\) not released!\n\\(did you forget to call Release\\(\\) on the Msg\n"
       "after it has been sent\\?\\)");
    // A message that was created but never referenced still counts as unreleased, so the total is
    // 2.
    EXPECT_DEATH({
        Msg* forgotten = this->factory->Create(Message::PlaySound);
        (void)forgotten;
        Ptr<Msg> kept(this->factory->Create(Message::PlaySound));
        this->factory = 0;
    }, "MsgPool: Msgs \\(2\\) not released!");
}
