/*
 * Tests Port as a first-in, first-out queue that holds one reference to each queued message.
 * PutNumbered tags each MouseMove message with a running number in its first float, so the queue
 * can be compared against a deque model after every round. Destroying the port must give every
 * queued message back, and popping or reading outside the queue is fatal.
 */
#include "foundation/ptr.h"
#include "common/ktestlogcapture.h"
#include "message/msg.h"
#include "message/msgfactory.h"
#include "message/msgids.h"
#include "message/port.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

using Message::Msg;
using Message::MsgFactory;
using Message::Port;

namespace
{

class PortTest : public ::testing::Test
{
protected:
    void SetUp() override { this->factory.Create(); }
    void TearDown() override { this->factory = 0; }

    /// Puts a MouseMove message numbered by its first argument.
    void PutNumbered(Port* port, int number)
    {
        Ptr<Msg> msg(this->factory->Create(Message::MouseMove));
        msg->SetFloat(0, float(number));
        port->Put(msg);
    }

    kTestLogCapture log;
    Ptr<MsgFactory> factory;
};

} // namespace

TEST_F(PortTest, QueueKeepsArrivalOrderThroughPartialPops)
{
    Ptr<Port> port(kNew(Port));
    std::deque<int> expected;
    int next = 0;
    // Uneven put and pop rounds, so the queue is drained partly, fully and
    // across its compaction points.
    const int rounds[][2] = { { 40, 20 }, { 5, 3 }, { 30, 45 }, { 7, 14 }, { 100, 1 }, { 1, 90 }, { 3, 0 } };
    for (const auto& round : rounds) {
        for (int i = 0; i < round[0]; i++) {
            this->PutNumbered(port, next);
            expected.push_back(next++);
        }
        for (int i = 0; i < round[1]; i++) {
            Msg* oldest = port->GetMsgAt(0);
            ASSERT_EQ(float(expected.front()), oldest->GetFloat(0));
            // PutNumbered dropped its Ptr, so the port is the only holder.
            ASSERT_EQ(1, oldest->GetRefCount());
            port->PopMsg();
            EXPECT_EQ(0, oldest->GetRefCount());
            expected.pop_front();
        }
        ASSERT_EQ(int(expected.size()), port->GetNumMsgs());
        for (int i = 0; i < port->GetNumMsgs(); i++) {
            ASSERT_EQ(float(expected[i]), port->GetMsgAt(i)->GetFloat(0)) << "index " << i;
        }
    }
    // Thirteen messages were still queued; if the destroyed port had kept any of them, the 128
    // creates below would exhaust the pool.
    port = 0;
    // The port's destruction gave every queued message back.
    std::vector<Ptr<Msg>> all;
    for (int i = 0; i < 128; i++) {
        all.push_back(this->factory->Create(Message::MouseMove));
    }
}

using PortDeathTest = PortTest;

TEST_F(PortDeathTest, PoppingOrReadingAnEmptyQueueIsFatal)
{
    Ptr<Port> port(kNew(Port));
    // An empty pattern accepts any death message.
    EXPECT_DEATH(port->PopMsg(), "");
    this->PutNumbered(port, 1);
    // With one message queued, 0 is the only valid index.
    EXPECT_DEATH(port->GetMsgAt(1), "index < this->GetNumMsgs");
    EXPECT_DEATH(port->GetMsgAt(-1), "index >= 0");
    port->PopMsg();
    EXPECT_DEATH(port->PopMsg(), "");
}
