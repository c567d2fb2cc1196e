#ifndef K_REMOTESERVER_H
#define K_REMOTESERVER_H
//------------------------------------------------------------------------------
/**
    @class kRemoteServer
    The remote control server: lets outside tools run script commands over a
    socket connection. Singleton at "/sys/servers/remote", created by the
    kernel server, and closed unless someone opens it (the program never
    does). Open, it listens on 127.0.0.1 only; a client first identifies
    itself with "~handshake <port name>", then every zero-terminated string
    it sends runs through the script server as one interactive command (a
    script error is printed, not fatal) in a working object kept per
    client, and the result text goes back to it.
*/
#include "kernel/kroot.h"
#include "kernel/kautoref.h"
#include "kernel/kref.h"
#include "util/karray.h"

class kIpcBuffer;
class kIpcServer;
class kScriptServer;

class kRemoteServer : public kRoot
{
public:
    kRemoteServer();
    ~kRemoteServer() override;

    /// The server (asserts that it exists).
    static kRemoteServer* Instance();

    /// Starts listening on 127.0.0.1 at a port (0 picks a free one) for
    /// clients that name portName in their handshake.
    bool Open(const char* portName, unsigned short portNum);
    /// Drops every client and stops listening.
    void Close();
    bool IsOpen() const;
    /// Runs the commands the clients sent since the last call; does nothing
    /// while closed. Always false.
    bool Trigger();
    /// The transport while open, else null.
    kIpcServer* GetIpcServer() const;

    /// The class module of kremoteserver.
    static const kClassModule Module;

private:
    struct ClientContext
    {
        int clientId = -1;
        kRef<kRoot> cwd;
    };

    /// The context of a client, created on its first message.
    ClientContext* GetClientContext(int clientId);
    /// Runs every string of one received message for its client.
    void HandleMessage(kScriptServer* scriptServer, kIpcBuffer& msg, int clientId);

    static kRemoteServer* Singleton;

    kAutoRef<kScriptServer> refScriptServer;
    bool isOpen;
    kIpcServer* ipcServer;
    kArray<ClientContext*> clientContexts;
};

//------------------------------------------------------------------------------
inline bool kRemoteServer::IsOpen() const
{
    return this->isOpen;
}

inline kIpcServer* kRemoteServer::GetIpcServer() const
{
    return this->ipcServer;
}

#endif
