#ifndef K_IPCMINISERVER_H
#define K_IPCMINISERVER_H
//------------------------------------------------------------------------------
/**
    @class kIpcMiniServer
    One client connection of a kIpcServer. It splits what the client sends
    into zero-terminated strings, even when a string arrives in several
    pieces. "~handshake <port name>" identifies the client and "~close" ends
    its session; every other string is handed to the server as a message,
    but only while the client has passed the handshake. A string too long for
    the receive buffer is handed on as one broken (unterminated) message.
*/
#include "kernel/kipcbuffer.h"
#include "platform/os/ossocket.h"

class kIpcServer;

class kIpcMiniServer
{
public:
    /// Receive buffer capacity in bytes.
    static constexpr int BufferSize = 4096;

    /// Takes over an accepted socket (InvalidSocket for a client fed by hand).
    kIpcMiniServer(kIpcServer* server, int clientId, os::SocketHandle socket);
    ~kIpcMiniServer();
    kIpcMiniServer(const kIpcMiniServer&) = delete;
    kIpcMiniServer& operator=(const kIpcMiniServer&) = delete;

    /// Reads what the socket has; false when the client must be dropped
    /// (it closed the connection or sent strings without a valid handshake).
    bool Poll();
    /// Handles one packet of received bytes; false when the client must be dropped.
    bool HandleReceived(const char* data, int numBytes);
    /// Sends a buffer's bytes when the socket is open and the handshake passed.
    bool Send(const kIpcBuffer& msg);

    int GetClientId() const;
    bool IsHandshakeDone() const;
    bool IsSocketOpen() const;

private:
    /// Handles one complete string.
    void HandleString(const char* str);

    kIpcServer* ipcServer;
    int clientId;
    os::SocketHandle sock;
    kIpcBuffer rcvBuffer;
    bool handshake;
    /// Set after an overlong string: bytes are dropped up to the next zero.
    bool discarding;
};

//------------------------------------------------------------------------------
inline int kIpcMiniServer::GetClientId() const
{
    return this->clientId;
}

inline bool kIpcMiniServer::IsHandshakeDone() const
{
    return this->handshake;
}

inline bool kIpcMiniServer::IsSocketOpen() const
{
    return this->sock != os::InvalidSocket;
}

#endif
