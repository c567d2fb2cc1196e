/*
 * Tests the loopback socket wrappers: listening on a port chosen by the system, connecting,
 * accepting, and sending and receiving without blocking, plus how a closed peer, a port in use and
 * invalid handles are reported. Receive has three kinds of result: a byte count, ReceiveNothing
 * when no data is waiting, and ReceiveClosed when the peer has gone. Because the calls never
 * block, the helpers poll with short WaitReadable calls instead of relying on one call.
 */
#include "platform/os/ossocket.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Polls a non-blocking socket until it yields something other than "nothing".
int ReceiveWithin(os::SocketHandle s, char* buf, int size, int attempts = 200)
{
    // Any result other than ReceiveNothing, including ReceiveClosed, ends the polling at once;
    // after 200 short waits it gives up.
    for (int i = 0; i < attempts; i++) {
        os::WaitReadable(s, 10);
        const int n = os::Receive(s, buf, size);
        if (n != os::ReceiveNothing) {
            return n;
        }
    }
    return os::ReceiveNothing;
}

os::SocketHandle AcceptWithin(os::SocketHandle listener)
{
    for (int i = 0; i < 200; i++) {
        // AcceptClient is tried before waiting, so a connection already queued is taken without
        // delay.
        const os::SocketHandle s = os::AcceptClient(listener);
        if (s != os::InvalidSocket) {
            return s;
        }
        os::WaitReadable(listener, 10);
    }
    return os::InvalidSocket;
}

} // namespace

TEST(osSocket, LoopbackRoundTrip)
{
    unsigned short port = 0;
    // Port 0 asks for any free port; the one chosen is written back into port.
    const os::SocketHandle listener = os::ListenLoopback(0, port);
    ASSERT_NE(os::InvalidSocket, listener);
    EXPECT_NE(0, port);

    // Nobody waits yet: accepting and receiving never block.
    EXPECT_EQ(os::InvalidSocket, os::AcceptClient(listener));

    const os::SocketHandle client = os::ConnectLoopback(port);
    ASSERT_NE(os::InvalidSocket, client);
    // The connect can complete before the server side is accepted, so accepting is retried.
    const os::SocketHandle server = AcceptWithin(listener);
    ASSERT_NE(os::InvalidSocket, server);

    char buf[64];
    // A connected socket with nothing sent yet gives ReceiveNothing, not 0 or ReceiveClosed.
    EXPECT_EQ(os::ReceiveNothing, os::Receive(server, buf, sizeof(buf)));

    // The embedded null and the terminator make eight bytes, which checks that data is not cut at
    // a zero byte.
    const char msg[] = "abc\0def";
    EXPECT_EQ(int(sizeof(msg)), os::Send(client, msg, sizeof(msg)));
    int got = 0;
    // The bytes may arrive in several pieces, so reads are collected until all eight are in.
    while (got < int(sizeof(msg))) {
        const int n = ReceiveWithin(server, buf + got, int(sizeof(buf)) - got);
        ASSERT_GT(n, 0);
        got += n;
    }
    EXPECT_EQ(std::string(msg, sizeof(msg)), std::string(buf, size_t(got)));

    EXPECT_EQ(2, os::Send(server, "ok", 2));
    ASSERT_TRUE(os::WaitReadable(client, 2000));
    EXPECT_EQ(2, os::Receive(client, buf, sizeof(buf)));

    // The peer's close reads as ReceiveClosed, not as "nothing".
    os::CloseSocket(client);
    EXPECT_EQ(os::ReceiveClosed, ReceiveWithin(server, buf, sizeof(buf)));
    // Writing to a closed peer fails without a signal.
    int sent = 0;
    // Send may still succeed a few times after the peer closes before the failure shows, so it is
    // retried up to 50 times until it returns 0.
    for (int i = 0; i < 50; i++) {
        sent = os::Send(server, "x", 1);
        if (sent == 0) {
            break;
        }
    }
    EXPECT_EQ(0, sent);

    os::CloseSocket(server);
    os::CloseSocket(listener);
}

TEST(osSocket, PortInUseAndNoListener)
{
    unsigned short port = 0;
    const os::SocketHandle listener = os::ListenLoopback(0, port);
    ASSERT_NE(os::InvalidSocket, listener);
    // again starts nonzero to show that a failed listen resets the reported port to 0.
    unsigned short again = 1;
    EXPECT_EQ(os::InvalidSocket, os::ListenLoopback(port, again));
    EXPECT_EQ(0, again);
    os::CloseSocket(listener);

    // With the listener gone, connecting is refused.
    EXPECT_EQ(os::InvalidSocket, os::ConnectLoopback(port));
}

TEST(osSocket, InvalidHandles)
{
    char buf[4];
    // Each call takes InvalidSocket and answers with its usual failure value; closing it is
    // allowed as well.
    EXPECT_EQ(os::ReceiveNothing, os::Receive(os::InvalidSocket, buf, sizeof(buf)));
    EXPECT_EQ(0, os::Send(os::InvalidSocket, buf, sizeof(buf)));
    EXPECT_EQ(os::InvalidSocket, os::AcceptClient(os::InvalidSocket));
    EXPECT_FALSE(os::WaitReadable(os::InvalidSocket, 0));
    os::CloseSocket(os::InvalidSocket);
}
