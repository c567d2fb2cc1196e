#include "kernel/kremoteserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kipcbuffer.h"
#include "kernel/kipcserver.h"
#include "kernel/kkernelserver.h"
#include "kernel/kscriptserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kRemoteServer");
    cl->SetInstanceSize(sizeof(kRemoteServer));
    // Registers the class as a subclass of kroot.
    ks->AddClass("kroot", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kRemoteServer);
}

/// Capacity of received messages and of replies.
const int MessageSize = 4096;

} // namespace

const kClassModule kRemoteServer::Module = { "kremoteserver", InitClass, NewObject };
kRemoteServer* kRemoteServer::Singleton = nullptr;

kRemoteServer::kRemoteServer() :
    refScriptServer("/sys/servers/script"),
    isOpen(false),
    ipcServer(nullptr),
    clientContexts(4, 4)
{
    // Only one instance may exist; Instance returns it.
    k_assert(0 == Singleton);
    Singleton = this;
}

kRemoteServer::~kRemoteServer()
{
    // Closing here lets the following assert on ipcServer hold.
    if (this->isOpen) {
        this->Close();
    }
    k_assert(0 == this->ipcServer);
    k_assert(0 != Singleton);
    Singleton = nullptr;
}

kRemoteServer* kRemoteServer::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

bool kRemoteServer::Open(const char* portName, unsigned short portNum)
{
    k_assert(portName);
    k_assert(!this->isOpen);
    this->ipcServer = kNew(kIpcServer(kString(portName)));
    if (!this->ipcServer->Listen(portNum)) {
        kPrintf("kRemoteServer::Open(): could not listen on port %d!\n", int(portNum));
        // On a failed listen the IPC server is freed and isOpen stays false, so Trigger does
        // nothing and Close must not be called.
        kDelete(this->ipcServer);
        this->ipcServer = nullptr;
        return false;
    }
    this->isOpen = true;
    return true;
}

void kRemoteServer::Close()
{
    k_assert(this->isOpen);
    k_assert(this->ipcServer);
    // Client contexts are owned by the server and freed here.
    for (int i = 0; i < this->clientContexts.Size(); i++) {
        kDelete(this->clientContexts[i]);
    }
    this->clientContexts.Clear();
    kDelete(this->ipcServer);
    this->ipcServer = nullptr;
    this->isOpen = false;
}

kRemoteServer::ClientContext* kRemoteServer::GetClientContext(int clientId)
{
    // -1 is the value Trigger holds before GetMessage fills in a real id.
    k_assert(-1 != clientId);
    for (int i = 0; i < this->clientContexts.Size(); i++) {
        if (this->clientContexts[i]->clientId == clientId) {
            return this->clientContexts[i];
        }
    }
    // A client seen for the first time starts at the kernel's current object.
    kPrintf("kRemoteServer: creating new client context!\n");
    ClientContext* context = kNew(ClientContext);
    context->clientId = clientId;
    context->cwd = kKernelServer::Instance()->GetCwd();
    this->clientContexts.Append(context);
    return context;
}

bool kRemoteServer::Trigger()
{
    if (!this->isOpen) {
        return false;
    }
    k_assert(this->ipcServer);
    kScriptServer* scriptServer = this->refScriptServer.Get();
    // Remote commands run with fail-on-error off; the caller's setting is saved and restored after
    // the message loop.
    const bool failOnError = scriptServer->GetFailOnError();
    scriptServer->SetFailOnError(false);
    if (this->ipcServer->Poll()) {
        // One buffer is reused for every message received in this call.
        kIpcBuffer msg(MessageSize);
        int clientId = -1;
        while (this->ipcServer->GetMessage(msg, clientId)) {
            this->HandleMessage(scriptServer, msg, clientId);
            // A command may have closed the server.
            if (!this->isOpen) {
                break;
            }
        }
    }
    scriptServer->SetFailOnError(failOnError);
    // The return value is false whether or not messages were handled.
    return false;
}

void kRemoteServer::HandleMessage(kScriptServer* scriptServer, kIpcBuffer& msg, int clientId)
{
    // A message can hold several strings, and each is run as its own command with its own reply.
    const char* str = msg.GetFirstString();
    if (!str) {
        kPrintf("kRemoteServer: BROKEN MESSAGE RECEIVED!\n");
        // A message with no string gets a fixed error reply, and nothing is run.
        const kIpcBuffer reply("### comm error!");
        this->ipcServer->Send(clientId, reply);
        return;
    }
    kKernelServer* ks = kKernelServer::Instance();
    kIpcBuffer reply(MessageSize);
    for (; str; str = msg.GetNextString()) {
        ClientContext* context = this->GetClientContext(clientId);
        // If the client's object has been released, its reference is no longer valid, so the
        // client falls back to the kernel's current object.
        if (!context->cwd.IsValid()) {
            context->cwd = ks->GetCwd();
        }
        // The push and pop leave the kernel's own current object unchanged after each client
        // command.
        ks->PushCwd(context->cwd.Get());
        kString result;
        scriptServer->Run(str, result);
        reply.SetString(result.Get());
        // "sel" in one command holds for the client's next ones.
        context->cwd = ks->GetCwd();
        ks->PopCwd();
        // A command that closed the server freed the IPC server and the contexts, so nothing more
        // may be sent or looked up.
        if (!this->isOpen) {
            return;
        }
        this->ipcServer->Send(clientId, reply);
    }
}
