/*
 * Drives kRemoteServer over loopback sockets. Each message is a zero-terminated string, and a
 * client's first string must be "~handshake <port name>" or the client is dropped. After that each
 * string runs as a script in the client's own context, with its own working object, and the result
 * goes back zero-terminated. The fixture's Connect opens the server on port 0 and dials the port
 * the IPC server reports. Reply pumps Trigger and reads until a whole reply has arrived, keeping
 * any bytes past it for the next call.
 */
#include "kernel/kclassmodule.h"
#include "kernel/kipcserver.h"
#include "kernel/kkernelserver.h"
#include "kernel/kremoteserver.h"
#include "script/kscriptclasses.h"
#include "script/ktclserver.h"
#include "platform/os/osclock.h"
#include "platform/os/ossocket.h"
#include "common/ktestkernel.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

class RemoteServerTest : public ::testing::Test
{
protected:
    RemoteServerTest()
    {
        this->kernel.log.Mute();
        kAddModules(this->kernel.Get(), kScriptClasses);
        this->tcl = static_cast<kTclServer*>(this->kernel->New("ktclserver", "/sys/servers/script"));
        this->remote = kRemoteServer::Instance();
    }

    ~RemoteServerTest() override
    {
        // Closes every client socket the test did not close itself.
        for (os::SocketHandle s : this->clients) {
            os::CloseSocket(s);
        }
    }

    /// Opens the server on a free port and connects a client.
    os::SocketHandle Connect()
    {
        if (!this->remote->IsOpen()) {
            EXPECT_TRUE(this->remote->Open("testport", 0));
        }
        const os::SocketHandle s = os::ConnectLoopback(this->remote->GetIpcServer()->GetPortNum());
        EXPECT_NE(os::InvalidSocket, s);
        this->clients.push_back(s);
        return s;
    }

    void Send(os::SocketHandle s, const std::string& text)
    {
        // The zero byte ends the string for the server.
        const std::string msg = text + std::string(1, '\0');
        ASSERT_EQ(int(msg.size()), os::Send(s, msg.data(), int(msg.size())));
    }

    /// Triggers the server until the client has a whole reply; "<closed>"
    /// when the server dropped the client, "<none>" when nothing came.
    std::string Reply(os::SocketHandle s)
    {
        // A reference into the map, so bytes after one reply stay there for the next call.
        std::string& got = this->pending[s];
        // Up to 300 rounds of Trigger plus a 10 ms wait. A reply already in the buffer is returned
        // before the server is triggered again.
        for (int i = 0; i < 300; i++) {
            const size_t zero = got.find('\0');
            if (zero != std::string::npos) {
                const std::string reply = got.substr(0, zero);
                got.erase(0, zero + 1);
                return reply;
            }
            this->remote->Trigger();
            if (!os::WaitReadable(s, 10)) {
                continue;
            }
            char buf[8192];
            const int n = os::Receive(s, buf, sizeof(buf));
            // The server closed the connection.
            if (n == os::ReceiveClosed) {
                return "<closed>";
            }
            if (n > 0) {
                got.append(buf, size_t(n));
            }
        }
        return "<none>";
    }

    kTestKernel kernel;
    kTclServer* tcl = nullptr;
    kRemoteServer* remote = nullptr;
    std::vector<os::SocketHandle> clients;
    /// Received bytes behind the last reply, per client.
    std::map<os::SocketHandle, std::string> pending;
};

} // namespace

TEST_F(RemoteServerTest, ClosedServerIsInert)
{
    EXPECT_FALSE(this->remote->IsOpen());
    EXPECT_EQ(nullptr, this->remote->GetIpcServer());
    EXPECT_FALSE(this->remote->Trigger());
    // Closing a server that was never opened aborts, and so does creating a second kremoteserver
    // object.
    EXPECT_DEATH(this->remote->Close(), "");
    EXPECT_DEATH(this->kernel->New("kremoteserver", "/remote2"), "");
}

TEST_F(RemoteServerTest, RunsCommandsForAClient)
{
    const os::SocketHandle c = this->Connect();
    this->Send(c, "~handshake testport");
    this->Send(c, "psel");
    EXPECT_EQ("/", this->Reply(c));
    this->Send(c, "new kroot /made");
    EXPECT_EQ("/made", this->Reply(c));
    // "sel" holds for the client's next commands, not for the program.
    this->Send(c, "sel /sys/servers");
    EXPECT_EQ("/sys/servers", this->Reply(c));
    EXPECT_EQ(this->kernel->GetRoot(), this->kernel->GetCwd());
    this->Send(c, "psel");
    EXPECT_EQ("/sys/servers", this->Reply(c));
    // A script error is answered, not fatal, and the flag is restored.
    this->Send(c, "error oops");
    EXPECT_EQ("oops", this->Reply(c));
    EXPECT_TRUE(this->tcl->GetFailOnError());
    this->Send(c, "set x \"\"");
    EXPECT_EQ("", this->Reply(c));
    EXPECT_TRUE(this->kernel.log.Contains("kRemoteServer: creating new client context!\n"));
}

TEST_F(RemoteServerTest, SeveralStringsInOnePacket)
{
    const os::SocketHandle c = this->Connect();
    // The lengths count the zero bytes: 19 + 1, 7 + 1 and 6 + 1. The handshake sends no reply, so
    // the two replies are "1" and "2".
    const std::string packet = std::string("~handshake testport\0", 20) + std::string("set a 1\0", 8) +
                               std::string("incr a\0", 7);
    ASSERT_EQ(int(packet.size()), os::Send(c, packet.data(), int(packet.size())));
    EXPECT_EQ("1", this->Reply(c));
    EXPECT_EQ("2", this->Reply(c));
}

TEST_F(RemoteServerTest, ClientsKeepTheirOwnObject)
{
    const os::SocketHandle a = this->Connect();
    const os::SocketHandle b = this->Connect();
    this->Send(a, "~handshake testport");
    this->Send(b, "~handshake testport");
    this->Send(a, "sel /sys");
    EXPECT_EQ("/sys", this->Reply(a));
    this->Send(b, "psel");
    EXPECT_EQ("/", this->Reply(b));
    this->Send(a, "psel");
    EXPECT_EQ("/sys", this->Reply(a));
}

TEST_F(RemoteServerTest, WrongPortNameIsDropped)
{
    const os::SocketHandle c = this->Connect();
    // 38 bytes is the 20-character handshake, its zero byte and the 17-character command. The
    // wrong port name closes the client before the command after it can run.
    this->Send(c, std::string("~handshake otherport\0new kroot /hacked", 38));
    EXPECT_EQ("<closed>", this->Reply(c));
    EXPECT_EQ(nullptr, this->kernel->Lookup("/hacked"));
    EXPECT_EQ(0, this->remote->GetIpcServer()->GetNumClients());
}

TEST_F(RemoteServerTest, CommandsBeforeTheHandshakeNeverRun)
{
    const os::SocketHandle c = this->Connect();
    this->Send(c, "new kroot /hacked");
    EXPECT_EQ("<closed>", this->Reply(c));
    EXPECT_EQ(nullptr, this->kernel->Lookup("/hacked"));
}

TEST_F(RemoteServerTest, CloseEndsTheSession)
{
    const os::SocketHandle c = this->Connect();
    this->Send(c, "~handshake testport");
    this->Send(c, "psel");
    EXPECT_EQ("/", this->Reply(c));
    this->Send(c, "~close");
    EXPECT_EQ("<closed>", this->Reply(c));
}

TEST_F(RemoteServerTest, OverlongCommandGetsACommError)
{
    const os::SocketHandle c = this->Connect();
    this->Send(c, "~handshake testport");
    // A 5006-character command gets an error reply and a log line, but the connection stays
    // usable.
    this->Send(c, "set x " + std::string(5000, 'x'));
    EXPECT_EQ("### comm error!", this->Reply(c));
    EXPECT_TRUE(this->kernel.log.Contains("kRemoteServer: BROKEN MESSAGE RECEIVED!\n"));
    this->Send(c, "psel");
    EXPECT_EQ("/", this->Reply(c));
}

TEST_F(RemoteServerTest, LongResultIsCut)
{
    const os::SocketHandle c = this->Connect();
    this->Send(c, "~handshake testport");
    this->Send(c, "string repeat a 5000");
    // A 5000-character result is sent back cut to 4095 characters.
    EXPECT_EQ(std::string(4095, 'a'), this->Reply(c));
}

TEST_F(RemoteServerTest, ClientThatLeavesIsRemoved)
{
    const os::SocketHandle c = this->Connect();
    this->Send(c, "~handshake testport");
    this->Send(c, "psel");
    EXPECT_EQ("/", this->Reply(c));
    EXPECT_EQ(1, this->remote->GetIpcServer()->GetNumClients());
    os::CloseSocket(c);
    // Cleared so the destructor does not close the socket a second time.
    this->clients.clear();
    // Up to 200 rounds of 5 ms for the server to notice the closed client and remove it.
    for (int i = 0; i < 200 && this->remote->GetIpcServer()->GetNumClients() > 0; i++) {
        this->remote->Trigger();
        os::SleepMilliseconds(5);
    }
    EXPECT_EQ(0, this->remote->GetIpcServer()->GetNumClients());
    EXPECT_TRUE(this->kernel.log.Contains("kIpcMiniServer: connection closed!\n"));
    this->remote->Close();
    EXPECT_FALSE(this->remote->IsOpen());
}
