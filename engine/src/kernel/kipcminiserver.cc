/*
 * Serves one client connection of a kIpcServer. Poll reads from the socket, and HandleReceived
 * cuts the bytes into zero-terminated strings, keeping an unfinished one in rcvBuffer until later
 * packets complete it. HandleString treats "~handshake <port>" and "~close" as control words and
 * passes other strings to the server's message queue, but only while handshake is set; Send
 * likewise refuses until then. discarding records that the tail of an overlong string is still
 * being dropped across packets.
 */
#include "kernel/kipcminiserver.h"
#include "kernel/kipcserver.h"

#include <cstring>

namespace
{

const char* const Blanks = " \t";

/// The blank-separated word at or after str: its start and length.
const char* NextWord(const char* str, int& outLength)
{
    // Leading spaces and tabs are skipped, and the word runs to the next blank or to the end; an
    // empty text gives length 0.
    str += strspn(str, Blanks);
    outLength = int(strcspn(str, Blanks));
    return str;
}

bool WordIs(const char* word, int length, const char* text)
{
    // The lengths must match first, so a longer word that merely starts with text does not count.
    return int(strlen(text)) == length && 0 == memcmp(word, text, size_t(length));
}

} // namespace

kIpcMiniServer::kIpcMiniServer(kIpcServer* server, int id, os::SocketHandle socket) :
    ipcServer(server),
    clientId(id),
    sock(socket),
    rcvBuffer(BufferSize),
    handshake(false),
    discarding(false)
{
    k_assert(server);
    k_assert(-1 != id);
}

kIpcMiniServer::~kIpcMiniServer()
{
    kPrintf("-> ~kIpcMiniServer\n");
    if (this->sock != os::InvalidSocket) {
        os::CloseSocket(this->sock);
        this->sock = os::InvalidSocket;
    }
    kPrintf("<- ~kIpcMiniServer\n");
}

bool kIpcMiniServer::Poll()
{
    // A connection that is already closed is not polled again and reports no problem.
    if (this->sock == os::InvalidSocket) {
        return true;
    }
    char data[BufferSize];
    const int n = os::Receive(this->sock, data, BufferSize);
    if (n == os::ReceiveClosed) {
        kPrintf("kIpcMiniServer: connection closed!\n");
        os::CloseSocket(this->sock);
        this->sock = os::InvalidSocket;
        return false;
    }
    // Negative results other than ReceiveClosed leave the connection open and the buffer
    // unchanged.
    if (n < 0) {
        return true;
    }
    return this->HandleReceived(data, n);
}

bool kIpcMiniServer::HandleReceived(const char* data, int numBytes)
{
    k_assert(data || numBytes == 0);
    char* buf = this->rcvBuffer.GetPointer();
    const int capacity = this->rcvBuffer.GetMaxSize();
    // The bytes of an unfinished string wait in the buffer for the next packet.
    int pending = this->rcvBuffer.GetSize();
    int numStrings = 0;
    int i = 0;
    // Example with capacity 8 and nothing pending: the packet "ab\0cd" handles "ab" and keeps "cd"
    // with pending 2. A following packet "e\0" completes "cde", which is then handled.
    while (i < numBytes) {
        const char* zero = static_cast<const char*>(memchr(data + i, 0, size_t(numBytes - i)));
        const int end = zero ? int(zero - data) + 1 : numBytes;
        // While discarding, bytes up to and including the next zero are skipped; the string after
        // that zero is handled normally.
        if (this->discarding) {
            this->discarding = (zero == nullptr);
            i = end;
            continue;
        }
        const int take = end - i;
        const int room = capacity - pending;
        // A take equal to room without a zero would fill the buffer with no space left for a
        // terminator, so it counts as overlong too. This keeps pending below capacity, which
        // SetSize requires.
        if (take > room || (take == room && !zero)) {
            // Longer than the buffer: handed on unterminated, so the client
            // hears of the broken message; the rest of it is dropped.
            memcpy(buf + pending, data + i, size_t(room));
            if (this->handshake) {
                this->ipcServer->QueueMessage(this->clientId, buf, capacity);
            }
            numStrings++;
            pending = 0;
            this->discarding = (zero == nullptr);
            i = end;
            continue;
        }
        memcpy(buf + pending, data + i, size_t(take));
        pending += take;
        i = end;
        if (zero) {
            this->HandleString(buf);
            numStrings++;
            pending = 0;
        }
    }
    this->rcvBuffer.SetSize(pending);
    // Returns false only when at least one string, overlong ones included, arrived and handshake
    // is unset after the packet; Poll passes this result on.
    return this->handshake || numStrings == 0;
}

void kIpcMiniServer::HandleString(const char* str)
{
    int len = 0;
    const char* word = NextWord(str, len);
    if (WordIs(word, len, "~handshake")) {
        int nameLen = 0;
        const char* name = NextWord(word + len, nameLen);
        const kString& portName = this->ipcServer->GetPortName();
        // The port name must match exactly; a wrong name clears a handshake made earlier.
        // Handshake and close strings themselves are never queued.
        this->handshake = (nameLen == portName.Length()) &&
                          0 == memcmp(name, portName.Get(), size_t(nameLen));
    } else if (WordIs(word, len, "~close")) {
        this->handshake = false;
    } else if (this->handshake) {
        // The length passed on includes the terminator.
        this->ipcServer->QueueMessage(this->clientId, str, int(strlen(str)) + 1);
    }
}

bool kIpcMiniServer::Send(const kIpcBuffer& msg)
{
    if (this->sock == os::InvalidSocket || !this->handshake) {
        return false;
    }
    // The whole message goes out in one call, and a partial send counts as failure.
    const int sent = os::Send(this->sock, msg.GetPointer(), msg.GetSize());
    if (sent != msg.GetSize()) {
        kPrintf("kIpcMiniServer::Send() failed!\n");
        return false;
    }
    return true;
}
