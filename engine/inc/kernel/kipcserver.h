#ifndef K_IPCSERVER_H
#define K_IPCSERVER_H
//------------------------------------------------------------------------------
/**
    @class kIpcServer
    The listening side of the remote control transport: a socket bound to
    127.0.0.1 only, one kIpcMiniServer per connected client and a queue of
    the messages the clients sent. Nothing blocks: `Poll` accepts waiting
    clients and takes what their sockets hold. Client ids count up from 0 and
    are never reused.
*/
#include "kernel/kipcbuffer.h"
#include "kernel/kipcminiserver.h"
#include "util/karray.h"
#include "util/kstring.h"

class kIpcServer
{
public:
    /// A server for a port name; it listens only after Listen.
    explicit kIpcServer(const kString& portName);
    /// Closes every client socket and the listening socket, drops the queue.
    ~kIpcServer();
    kIpcServer(const kIpcServer&) = delete;
    kIpcServer& operator=(const kIpcServer&) = delete;

    /// Listens on 127.0.0.1 at a port (0 picks a free one); false when the
    /// port cannot be had.
    bool Listen(unsigned short portNum);
    bool IsListening() const;
    /// The port actually listened on, 0 while not listening.
    unsigned short GetPortNum() const;
    const kString& GetPortName() const;

    /// Accepts waiting clients and receives from every client; true when
    /// messages are queued.
    bool Poll();
    /// Takes the oldest queued message into a buffer; false when none is queued.
    bool GetMessage(kIpcBuffer& outMsg, int& outClientId);
    /// Sends a buffer to a client; false when there is no such client or
    /// the send failed.
    bool Send(int clientId, const kIpcBuffer& msg);

    /// Adds a client for a socket (InvalidSocket for one fed by hand).
    kIpcMiniServer* AddClient(os::SocketHandle socket);
    /// The client of an id, or null.
    kIpcMiniServer* FindClient(int clientId);
    /// Drops a client: its socket is closed; queued messages stay.
    void RemoveClient(int clientId);
    int GetNumClients() const;
    int GetNumMessages() const;

    /// Called by the mini servers: queues the bytes of one message; a
    /// terminated message keeps its zero.
    void QueueMessage(int clientId, const char* data, int numBytes);

private:
    struct Message
    {
        int clientId = -1;
        char* data = nullptr;
        int size = 0;
    };

    /// Destroys a client and removes it from the list.
    void DropClient(int index);

    kString portName;
    os::SocketHandle listenSocket;
    unsigned short portNum;
    int nextClientId;
    kArray<kIpcMiniServer*> clients;
    kArray<Message> messages;
};

//------------------------------------------------------------------------------
inline bool kIpcServer::IsListening() const
{
    return this->listenSocket != os::InvalidSocket;
}

inline unsigned short kIpcServer::GetPortNum() const
{
    return this->portNum;
}

inline const kString& kIpcServer::GetPortName() const
{
    return this->portName;
}

inline int kIpcServer::GetNumClients() const
{
    return this->clients.Size();
}

inline int kIpcServer::GetNumMessages() const
{
    return this->messages.Size();
}

#endif
