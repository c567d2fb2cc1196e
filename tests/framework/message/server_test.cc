/*
 * Tests the message server singleton, which owns the factory passed to Open, keeps registered
 * ports in registration order, broadcasts each message to all of them, and sends to a single port
 * on request. Each queue a message lands in adds one reference, so the message returns to its pool
 * only after the sender and every port or handler have let go. A Dispatcher is a port that passes
 * each message to every attached handler whose Accepts returns true, keeping nothing itself.
 * TracePort and RangeHandler record delivery order and handled ids. Death tests cover misuse of
 * ports and handlers and the server's open, close and singleton checks.
 */
#include "foundation/ptr.h"
#include "common/ktestlogcapture.h"
#include "message/dispatcher.h"
#include "message/handler.h"
#include "message/msg.h"
#include "message/msgfactory.h"
#include "message/msgids.h"
#include "message/port.h"
#include "message/server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Message::Dispatcher;
using Message::Handler;
using Message::Msg;
using Message::MsgFactory;
using Message::Port;

namespace
{

/// Records in a shared trace which port got which message, in order.
class TracePort : public Port
{
public:
    // trace is borrowed and must outlive the port; several ports share one vector, so their
    // entries interleave in delivery order.
    TracePort(const char* n, std::vector<std::string>* t) : name(n), trace(t) {}
    void Put(Msg* msg) override
    {
        // Recorded as "name:id" before forwarding, so the trace shows the order in which each port
        // was called.
        this->trace->push_back(this->name + ":" + std::to_string(msg->GetId()));
        Port::Put(msg);
    }

private:
    std::string name;
    std::vector<std::string>* trace;
};

/// Accepts the ids of one range and counts what it handled.
class RangeHandler : public Handler
{
public:
    RangeHandler(int f, int l) : first(f), last(l) {}
    // Both bounds are inclusive: RangeHandler(0, 32) accepts ids 0 and 32.
    bool Accepts(Msg* msg) override { return msg->GetId() >= this->first && msg->GetId() <= this->last; }
    void HandlePendingMsgs() override
    {
        // Drains the queue front to back, recording ids in arrival order; each pop drops this
        // handler's reference.
        while (this->GetNumMsgs() > 0) {
            this->handled.push_back(this->GetMsgAt(0)->GetId());
            this->PopMsg();
        }
    }
    std::vector<int> handled;

private:
    int first;
    int last;
};

class MessageServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        this->server.Create();
        // TearDown closes the server before releasing it, because releasing an open server is
        // fatal.
        this->server->Open(kNew(MsgFactory));
    }
    void TearDown() override
    {
        this->server->Close();
        this->server = 0;
    }

    Msg* Create(int id) { return this->server->GetMsgFactory()->Create(id); }

    kTestLogCapture log;
    Ptr<Message::Server> server;
};

} // namespace

//------------------------------------------------------------------------------
TEST_F(MessageServerTest, ServerIsTheSingleton)
{
    EXPECT_EQ(this->server.get(), Message::Server::Instance());
    EXPECT_TRUE(this->server->IsOpen());
    EXPECT_TRUE(this->server->GetMsgFactory()->IsA(MsgFactory::RTTI));
}

//------------------------------------------------------------------------------
TEST_F(MessageServerTest, BroadcastReachesPortsInRegistrationOrder)
{
    std::vector<std::string> trace;
    Ptr<Port> a(kNew(TracePort("a", &trace)));
    Ptr<Port> b(kNew(TracePort("b", &trace)));
    Ptr<Port> c(kNew(TracePort("c", &trace)));
    // Ports are registered as b, a, c rather than in creation order, so the trace shows that
    // broadcast follows registration.
    this->server->RegisterPort(b);
    this->server->RegisterPort(a);
    this->server->RegisterPort(c);

    Ptr<Msg> first(this->Create(Message::MoveForward));
    this->server->Broadcast(first);
    this->server->UnregisterPort(a);
    Ptr<Msg> second(this->Create(Message::MoveJump));
    this->server->Broadcast(second);
    // a is no longer registered, yet SendMsg still delivers to it.
    this->server->SendMsg(a, second);

    // MoveForward is id 0 and MoveJump is id 6; a misses the second broadcast and gets that
    // message last through SendMsg.
    const std::vector<std::string> expected = { "b:0", "a:0", "c:0", "b:6", "c:6", "a:6" };
    EXPECT_EQ(expected, trace);
    // Each count is the test's Ptr plus three queues: first sits in b, a and c, and second in b, c
    // and a.
    EXPECT_EQ(4, first->GetRefCount());
    EXPECT_EQ(4, second->GetRefCount());
    EXPECT_EQ(2, a->GetNumMsgs());
    EXPECT_EQ(2, b->GetNumMsgs());
    EXPECT_EQ(first.get(), b->GetMsgAt(0));
    EXPECT_EQ(second.get(), b->GetMsgAt(1));

    this->server->UnregisterPort(b);
    this->server->UnregisterPort(c);
    EXPECT_EQ(0, this->server->GetNumPorts());
}

//------------------------------------------------------------------------------
TEST_F(MessageServerTest, MessageReturnsWhenTheLastHolderLetsGo)
{
    // Nobody registered: dropping the sender's Ptr returns it at once.
    Msg* lonely = this->Create(Message::Use);
    {
        Ptr<Msg> msg(lonely);
        // With no ports registered, Broadcast adds no holder, so leaving the block drops the count
        // to zero.
        this->server->Broadcast(msg);
    }
    EXPECT_EQ(0, lonely->GetRefCount());
    // The temporary Ptr lives until the end of the statement, which is long enough for the
    // comparison.
    EXPECT_EQ(lonely, Ptr<Msg>(this->Create(Message::Use)).get());

    // Two ports: freed only after both popped it.
    Ptr<Port> p1(kNew(Port));
    Ptr<Port> p2(kNew(Port));
    this->server->RegisterPort(p1);
    this->server->RegisterPort(p2);
    Msg* shared = this->Create(Message::Use);
    {
        Ptr<Msg> msg(shared);
        this->server->Broadcast(msg);
    }
    // Each port's queue holds one reference.
    EXPECT_EQ(2, shared->GetRefCount());
    p1->PopMsg();
    EXPECT_EQ(1, shared->GetRefCount());
    // p2 still holds the message, so Create hands out a different one.
    EXPECT_NE(shared, Ptr<Msg>(this->Create(Message::Use)).get());
    p2->PopMsg();
    EXPECT_EQ(0, shared->GetRefCount());
    EXPECT_EQ(shared, Ptr<Msg>(this->Create(Message::Use)).get());

    // A port that goes away discards what it queued.
    Ptr<Msg> msg(this->Create(Message::Reload));
    this->server->Broadcast(msg);
    this->server->UnregisterPort(p1);
    this->server->UnregisterPort(p2);
    // Unregistering does not empty a port's queue, so the Ptr plus both ports give 3.
    EXPECT_EQ(3, msg->GetRefCount());
    p1 = 0;
    p2 = 0;
    // Releasing the ports destroys them and their queues let go, leaving only msg.
    EXPECT_EQ(1, msg->GetRefCount());
}

//------------------------------------------------------------------------------
TEST_F(MessageServerTest, RegisteringAPortNobodyHoldsKeepsItAlive)
{
    Port* port = kNew(Port);
    this->server->RegisterPort(port);
    // The server's reference is the only one, and it keeps the port alive.
    EXPECT_EQ(1, port->GetRefCount());
    Ptr<Msg> msg(this->Create(Message::ZoomIn));
    this->server->Broadcast(msg);
    EXPECT_EQ(1, port->GetNumMsgs());
    // Dropping the server's reference destroys the port, which releases its queued message.
    this->server->UnregisterPort(port);
    EXPECT_EQ(1, msg->GetRefCount());
}

//------------------------------------------------------------------------------
TEST_F(MessageServerTest, DispatcherOffersMessagesToAcceptingHandlers)
{
    Ptr<Dispatcher> dispatcher(kNew(Dispatcher));
    Ptr<RangeHandler> input(kNew(RangeHandler(0, 32)));
    Ptr<RangeHandler> motion(kNew(RangeHandler(64, 74)));
    Ptr<RangeHandler> wide(kNew(RangeHandler(0, 90)));
    Ptr<Handler> deaf(kNew(Handler));
    // The attach order is input, deaf, motion, wide, and the handler list keeps it.
    dispatcher->AttachHandler(input);
    dispatcher->AttachHandler(deaf);
    dispatcher->AttachHandler(motion);
    dispatcher->AttachHandler(wide);
    this->server->RegisterPort(dispatcher);

    // MoveForward (0) and MouseMove (20) fall in the ranges of input and wide, MotionStop (64) in
    // those of motion and wide, and PlaySound in none, so PlaySound goes back to its pool at the
    // end of its iteration.
    const int ids[] = { Message::MoveForward, Message::MotionStop, Message::PlaySound, Message::MouseMove };
    for (int id : ids) {
        Ptr<Msg> msg(this->Create(id));
        this->server->Broadcast(msg);
    }
    EXPECT_EQ(0, dispatcher->GetNumMsgs());
    // A plain Handler accepts none of these ids.
    EXPECT_EQ(0, deaf->GetNumMsgs());
    EXPECT_EQ(2, input->GetNumMsgs());
    EXPECT_EQ(1, motion->GetNumMsgs());
    EXPECT_EQ(3, wide->GetNumMsgs());
    // A message accepted twice goes back only after both handlers are done.
    Msg* moveForward = input->GetMsgAt(0);
    EXPECT_EQ(2, moveForward->GetRefCount());

    input->HandlePendingMsgs();
    EXPECT_EQ(std::vector<int>({ 0, 20 }), input->handled);
    EXPECT_EQ(1, moveForward->GetRefCount());
    wide->HandlePendingMsgs();
    // wide received its three ids in broadcast order.
    EXPECT_EQ(std::vector<int>({ 0, 64, 20 }), wide->handled);
    // Both accepting handlers have popped it, so it is back in its pool.
    EXPECT_EQ(0, moveForward->GetRefCount());
    motion->HandlePendingMsgs();

    // Removing keeps the order of the others.
    dispatcher->RemoveHandler(deaf);
    ASSERT_EQ(3, dispatcher->GetNumHandlers());
    EXPECT_EQ(input.get(), dispatcher->GetHandlerAt(0));
    EXPECT_EQ(motion.get(), dispatcher->GetHandlerAt(1));
    EXPECT_EQ(wide.get(), dispatcher->GetHandlerAt(2));
    // The dispatcher released its reference, so only the test's Ptr remains.
    EXPECT_EQ(1, deaf->GetRefCount());
    this->server->UnregisterPort(dispatcher);
}

//------------------------------------------------------------------------------
using MessageServerDeathTest = MessageServerTest;

TEST_F(MessageServerDeathTest, MisuseOfPortsAndHandlersIsFatal)
{
    Ptr<Port> port(kNew(Port));
    Ptr<Dispatcher> dispatcher(kNew(Dispatcher));
    Ptr<Handler> handler(kNew(Handler));
    this->server->RegisterPort(port);
    dispatcher->AttachHandler(handler);

    // Registering the same port twice asserts.
    EXPECT_DEATH(this->server->RegisterPort(port), "0 == this->portPtrArray.Find");
    EXPECT_DEATH(this->server->RegisterPort(nullptr), "port");
    // The dispatcher was never registered, so the lookup finds nothing.
    EXPECT_DEATH(this->server->UnregisterPort(dispatcher), "iter");
    EXPECT_DEATH(this->server->SendMsg(nullptr, nullptr), "port");
    EXPECT_DEATH(port->Put(nullptr), "msg");
    EXPECT_DEATH(dispatcher->Put(nullptr), "msg");
    EXPECT_DEATH(dispatcher->AttachHandler(handler), "0 == this->handlerPtrArray.Find\\(handler\\)");
    EXPECT_DEATH(dispatcher->AttachHandler(nullptr), "handler");
    // AttachHandler requires the caller to already hold a reference to the handler.
    EXPECT_DEATH({
        Handler* unheld = kNew(Handler);
        dispatcher->AttachHandler(unheld);
    }, "handler->GetRefCount\\(\\) > 0");
    Ptr<Handler> stranger(kNew(Handler));
    // stranger was never attached.
    EXPECT_DEATH(dispatcher->RemoveHandler(stranger), "iter");
    this->server->UnregisterPort(port);
}

TEST_F(MessageServerDeathTest, ServerLifecycleIsChecked)
{
    // A second Server cannot be constructed while the fixture's server exists.
    EXPECT_DEATH(kNew(Message::Server), "0 == Singleton");
    EXPECT_DEATH(this->server->Open(kNew(MsgFactory)), "!this->isOpen");
    // Releasing the server while it is open asserts; the death test runs in a child process, so
    // the fixture's server is still intact for TearDown.
    EXPECT_DEATH(this->server = 0, "!this->isOpen");
}

TEST(MessageServerDeath, ClosingWithAQueuedMessageIsFatal)
{
    kTestLogCapture log;
    // A stand-alone server in the child: Close runs while the port still queues the broadcast
    // message, and the pool check reports it as unreleased.
    EXPECT_DEATH({
        Ptr<Message::Server> server(kNew(Message::Server));
        server->Open(kNew(MsgFactory));
        Ptr<Port> port(kNew(Port));
        server->RegisterPort(port);
        {
            Ptr<Msg> msg(server->GetMsgFactory()->Create(Message::TogglePause));
            server->Broadcast(msg);
        }
        server->Close();
    }, "MsgPool: Msgs \\(1\\) not released!");
    // The block above ran in a child process, so no Server exists here and Instance asserts.
    EXPECT_DEATH(Message::Server::Instance(), "0 != Singleton");
}
