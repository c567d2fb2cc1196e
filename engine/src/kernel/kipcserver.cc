/*
 * Accepts loopback socket connections and wraps each one in a kIpcMiniServer with its own id. It
 * collects the bytes that clients hand back through QueueMessage into a first-in first-out queue.
 * Poll drives everything: it accepts every waiting connection, polls each client, drops those
 * whose Poll fails, and reports whether messages are waiting. GetMessage then takes the messages
 * one at a time together with the sender's id, and Send answers a client by that id. The server
 * owns both the clients and each queued copy of the bytes.
 */
#include "kernel/kipcserver.h"

#include <cstring>

kIpcServer::kIpcServer(const kString& name) :
    portName(name),
    listenSocket(os::InvalidSocket),
    portNum(0),
    nextClientId(0),
    clients(4, 4),
    messages(16, 16)
{
}

kIpcServer::~kIpcServer()
{
    // Dropping from the back keeps the indices of the clients still to be dropped unchanged.
    while (this->clients.Size() > 0) {
        this->DropClient(this->clients.Size() - 1);
    }
    if (this->listenSocket != os::InvalidSocket) {
        os::CloseSocket(this->listenSocket);
        this->listenSocket = os::InvalidSocket;
    }
    for (int i = 0; i < this->messages.Size(); i++) {
        kDeleteArray(this->messages[i].data);
    }
    this->messages.Clear();
}

bool kIpcServer::Listen(unsigned short port)
{
    k_assert(!this->IsListening());
    this->listenSocket = os::ListenLoopback(port, this->portNum);
    return this->IsListening();
}

bool kIpcServer::Poll()
{
    if (this->listenSocket != os::InvalidSocket) {
        os::SocketHandle s;
        while ((s = os::AcceptClient(this->listenSocket)) != os::InvalidSocket) {
            this->AddClient(s);
        }
    }
    // i advances only when the client survives; after DropClient the next client has moved into
    // slot i, so it is polled at the same index.
    for (int i = 0; i < this->clients.Size();) {
        if (this->clients[i]->Poll()) {
            i++;
        } else {
            this->DropClient(i);
        }
    }
    return this->messages.Size() > 0;
}

bool kIpcServer::GetMessage(kIpcBuffer& outMsg, int& outClientId)
{
    if (this->messages.Size() == 0) {
        return false;
    }
    Message& msg = this->messages[0];
    // The queued bytes are freed right after Set, and the front entry is erased so the next call
    // returns the next message in arrival order.
    outMsg.Set(msg.data, msg.size);
    outClientId = msg.clientId;
    kDeleteArray(msg.data);
    this->messages.Erase(0);
    return true;
}

bool kIpcServer::Send(int clientId, const kIpcBuffer& msg)
{
    kIpcMiniServer* client = this->FindClient(clientId);
    return client && client->Send(msg);
}

kIpcMiniServer* kIpcServer::AddClient(os::SocketHandle socket)
{
    // Ids come from a counter that only grows, so a dropped client's id is not handed to a later
    // client and FindClient and Send simply miss it.
    kIpcMiniServer* client = kNew(kIpcMiniServer(this, this->nextClientId++, socket));
    this->clients.Append(client);
    return client;
}

kIpcMiniServer* kIpcServer::FindClient(int clientId)
{
    for (int i = 0; i < this->clients.Size(); i++) {
        if (this->clients[i]->GetClientId() == clientId) {
            return this->clients[i];
        }
    }
    return nullptr;
}

void kIpcServer::RemoveClient(int clientId)
{
    for (int i = 0; i < this->clients.Size(); i++) {
        if (this->clients[i]->GetClientId() == clientId) {
            this->DropClient(i);
            return;
        }
    }
}

void kIpcServer::QueueMessage(int clientId, const char* data, int numBytes)
{
    k_assert(data && numBytes > 0);
    Message msg;
    msg.clientId = clientId;
    // The caller's bytes are copied into a new array that the server owns until GetMessage or the
    // destructor frees it.
    msg.data = kNewArray(char, numBytes);
    memcpy(msg.data, data, size_t(numBytes));
    msg.size = numBytes;
    this->messages.Append(msg);
}

void kIpcServer::DropClient(int index)
{
    kIpcMiniServer* client = this->clients[index];
    this->clients.Erase(index);
    kDelete(client);
}
