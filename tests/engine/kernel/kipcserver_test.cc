/*
 * Tests the IPC buffer and the per-client mini server, which splits received bytes into
 * zero-terminated strings and queues them as messages on its server. Clients are added with an
 * invalid socket, so bytes are fed straight into HandleReceived and nothing reaches the network. A
 * client must first send a handshake string naming the server's port before its strings are
 * queued, and HandleReceived's result tells whether the connection is kept.
 */
#include "kernel/kipcbuffer.h"
#include "kernel/kipcminiserver.h"
#include "kernel/kipcserver.h"
#include "common/ktestkernel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// GetFirstString starts the walk and each GetNextString yields the next zero-terminated string
// until it returns null.
std::vector<std::string> Strings(kIpcBuffer& buf)
{
    std::vector<std::string> out;
    for (const char* s = buf.GetFirstString(); s; s = buf.GetNextString()) {
        out.push_back(s);
    }
    return out;
}

/// The queued messages of a server as texts; a broken one is marked.
std::vector<std::string> TakeMessages(kIpcServer& srv)
{
    std::vector<std::string> out;
    kIpcBuffer msg(kIpcMiniServer::BufferSize);
    // GetMessage fills id for each message; the tests compare only the texts.
    int id = -1;
    while (srv.GetMessage(msg, id)) {
        const char* s = msg.GetFirstString();
        // A message without a zero-terminated string has no first string, so its size is recorded
        // instead, as in <broken 4096>.
        out.push_back(s ? std::string(s) : "<broken " + std::to_string(msg.GetSize()) + ">");
    }
    return out;
}

bool Feed(kIpcMiniServer* client, const std::string& bytes)
{
    return client->HandleReceived(bytes.data(), int(bytes.size()));
}

} // namespace

// Only strings ending in a zero inside the stored size are handed out: a buffer of a, zero, b
// yields nothing at all, not even a, while a lone zero is one empty string.
TEST(kIpcBuffer, HandsOutOnlyWellFormedStrings)
{
    struct Case
    {
        std::string bytes;
        std::vector<std::string> strings;
    };
    const Case cases[] = {
        { std::string("a\0bc\0", 5), { "a", "bc" } },
        { std::string("abc\0", 4), { "abc" } },
        { std::string("\0", 1), { "" } },
        { std::string("\0\0", 2), { "", "" } },
        { "ab", {} },
        { std::string("a\0b", 3), {} },
        { "", {} },
    };
    for (const Case& c : cases) {
        kIpcBuffer buf(16);
        buf.Set(c.bytes.data(), int(c.bytes.size()));
        EXPECT_EQ(int(c.bytes.size()), buf.GetSize());
        EXPECT_EQ(c.strings, Strings(buf)) << c.bytes.size();
    }
}

TEST(kIpcBuffer, SizesStayInsideTheCapacity)
{
    // A buffer built from text holds the text and its zero, so hi gives size and capacity 3.
    kIpcBuffer text("hi");
    EXPECT_EQ(3, text.GetSize());
    EXPECT_EQ(3, text.GetMaxSize());
    EXPECT_STREQ("hi", text.GetFirstString());

    kIpcBuffer buf(4);
    // SetString cuts at the capacity and puts the zero in the last byte, so abcdef in 4 bytes
    // becomes abc; Set copies raw bytes up to the capacity without adding a zero, so 123456 leaves
    // 1234 and no string.
    buf.SetString("abcdef");
    EXPECT_EQ(4, buf.GetSize());
    EXPECT_EQ(0, buf.GetPointer()[3]);
    EXPECT_STREQ("abc", buf.GetFirstString());
    buf.SetString("ab");
    EXPECT_EQ(3, buf.GetSize());
    buf.Set("123456", 6);
    EXPECT_EQ(4, buf.GetSize());
    EXPECT_EQ(nullptr, buf.GetFirstString());
    buf.SetSize(3);
    EXPECT_EQ(3, buf.GetSize());
}

TEST(kIpcBufferDeathTest, SetSizeIsChecked)
{
    kIpcBuffer buf(4);
    // SetSize takes only sizes from 0 to below the capacity, so 4 dies in a buffer of 4 even
    // though Set and SetString may fill all 4 bytes; a null string also dies.
    EXPECT_DEATH(buf.SetSize(4), "");
    EXPECT_DEATH(buf.SetSize(-1), "");
    EXPECT_DEATH(buf.SetString(nullptr), "");
}

TEST(kIpcMiniServer, SplitsStringsAcrossPackets)
{
    kTestKernel kernel;
    kernel.log.Mute();
    kIpcServer srv(kString("port"));
    kIpcMiniServer* client = srv.AddClient(os::InvalidSocket);
    // Strings may span packets: ~hand and shake port join into the handshake, and ab and c join
    // into abc; nothing is queued until a zero ends a string.
    EXPECT_TRUE(Feed(client, "~hand"));
    EXPECT_FALSE(client->IsHandshakeDone());
    EXPECT_TRUE(Feed(client, std::string("shake port\0ab", 13)));
    EXPECT_TRUE(client->IsHandshakeDone());
    EXPECT_EQ(0, srv.GetNumMessages());
    EXPECT_TRUE(Feed(client, std::string("c\0d\0", 4)));
    EXPECT_EQ((std::vector<std::string>{ "abc", "d" }), TakeMessages(srv));
    // Without a socket nothing is sent, and nothing fails.
    EXPECT_FALSE(srv.Send(client->GetClientId(), kIpcBuffer("x")));
    // 99 names no client and fails in the same way.
    EXPECT_FALSE(srv.Send(99, kIpcBuffer("x")));
}

TEST(kIpcMiniServer, Handshake)
{
    kTestKernel kernel;
    kernel.log.Mute();
    struct Case
    {
        std::string packet;
        bool keep;
        std::vector<std::string> queued;
    };
    const Case cases[] = {
        { std::string("~handshake port\0psel\0", 21), true, { "psel" } },
        { std::string("  ~handshake  port extra\0psel\0", 30), true, { "psel" } },
        { std::string("psel\0~handshake port\0", 21), true, {} },
        { std::string("psel\0", 5), false, {} },
        { std::string("~handshake other\0psel\0", 22), false, {} },
        { std::string("~handshake porty\0psel\0", 22), false, {} },
        { std::string("~handshake\0psel\0", 16), false, {} },
        { std::string("~handshake port\0a\0~close\0b\0", 27), false, { "a" } },
        { std::string("~handshake port\0~handshake x\0a\0", 31), false, {} },
    };
    // Worked rows: leading spaces and words after the port still pass. psel sent before the
    // handshake is not queued but the client is kept, while psel with no handshake closes it. A
    // different port, a longer name such as porty, or no port closes it. ~close keeps what came
    // before it and drops b, and a second handshake closes the client too.
    for (const Case& c : cases) {
        kIpcServer srv(kString("port"));
        kIpcMiniServer* client = srv.AddClient(os::InvalidSocket);
        EXPECT_EQ(c.keep, Feed(client, c.packet)) << c.packet;
        EXPECT_EQ(c.queued, TakeMessages(srv)) << c.packet;
    }
}

TEST(kIpcMiniServer, OverlongStringIsOneBrokenMessage)
{
    kTestKernel kernel;
    kernel.log.Mute();
    kIpcServer srv(kString("port"));
    kIpcMiniServer* client = srv.AddClient(os::InvalidSocket);
    Feed(client, std::string("~handshake port\0", 16));
    // 6000 bytes without a zero become one message of 4096 bytes holding no string.
    EXPECT_TRUE(Feed(client, std::string(3000, 'x')));
    EXPECT_TRUE(Feed(client, std::string(3000, 'y')));
    // The rest of the long string is dropped, the next string counts again.
    EXPECT_TRUE(Feed(client, std::string("zzz\0ok\0", 7)));
    EXPECT_EQ((std::vector<std::string>{ "<broken 4096>", "ok" }), TakeMessages(srv));

    // A string that exactly fills the buffer with its zero still fits.
    const std::string fits = std::string(kIpcMiniServer::BufferSize - 1, 'f') + std::string(1, '\0');
    // A string of BufferSize - 1 characters plus its zero fills the buffer exactly and is queued
    // whole.
    EXPECT_TRUE(Feed(client, fits));
    const std::vector<std::string> msgs = TakeMessages(srv);
    ASSERT_EQ(1u, msgs.size());
    EXPECT_EQ(size_t(kIpcMiniServer::BufferSize - 1), msgs[0].size());
}

TEST(kIpcServer, ClientIdsCountUp)
{
    kTestKernel kernel;
    kernel.log.Mute();
    kIpcServer srv(kString("port"));
    // A server that was never told to listen reports port 0.
    EXPECT_FALSE(srv.IsListening());
    EXPECT_EQ(0, srv.GetPortNum());
    // Ids count up from 0 in the order clients are added, so with two clients FindClient(2) finds
    // nothing.
    EXPECT_EQ(0, srv.AddClient(os::InvalidSocket)->GetClientId());
    EXPECT_EQ(1, srv.AddClient(os::InvalidSocket)->GetClientId());
    EXPECT_EQ(2, srv.GetNumClients());
    EXPECT_NE(nullptr, srv.FindClient(1));
    EXPECT_EQ(nullptr, srv.FindClient(2));
    // Clients without a socket keep their place in a poll.
    EXPECT_FALSE(srv.Poll());
    EXPECT_EQ(2, srv.GetNumClients());
}
