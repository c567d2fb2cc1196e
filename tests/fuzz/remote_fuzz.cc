// Fuzzes the remote control server's message handling: the bytes are fed to
// one client connection in pieces (the first byte chooses their size), as a
// socket would deliver them; the strings that pass the handshake are queued,
// and the server's Trigger answers them through a script server that only
// echoes, so nothing the bytes say is ever run as a script.
#include "kfuzzsupport.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kipcbuffer.h"
#include "kernel/kipcminiserver.h"
#include "kernel/kipcserver.h"
#include "kernel/kkernelserver.h"
#include "kernel/kloghandler.h"
#include "kernel/kremoteserver.h"
#include "kernel/kscriptserver.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{

using kfuzz::Check;


/// A script server whose result is the script text itself.
class kEchoServer : public kScriptServer
{
public:
    bool Run(const char* str, kString& outResult) override
    {
        Check(str != nullptr);
        // Every string handed over is a complete, terminated one.
        Check(strlen(str) < size_t(kIpcMiniServer::BufferSize));
        outResult = str;
        this->numRuns++;
        return true;
    }

    int numRuns = 0;
    static const kClassModule Module;
};

bool InitEcho(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kEchoServer");
    cl->SetInstanceSize(sizeof(kEchoServer));
    ks->AddClass("kscriptserver", cl);
    return true;
}

kRoot* NewEcho()
{
    return kNew(kEchoServer);
}

const kClassModule kEchoServer::Module = { "kechoserver", InitEcho, NewEcho };

struct Fuzzer
{
    Fuzzer()
    {
        this->ks = this->kernel.ks;
        this->ks->AddModule(kEchoServer::Module);
        this->echo = static_cast<kEchoServer*>(this->ks->New("kechoserver", "/sys/servers/script"));
        this->remote = kRemoteServer::Instance();
    }


    kfuzz::Kernel kernel;
    kKernelServer* ks;
    kEchoServer* echo;
    kRemoteServer* remote;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fuzzer* fz = kNew(Fuzzer);
    if (size < 1 || size > (1u << 16)) {
        return 0;
    }
    // Client contexts live until the server closes: a server of its own
    // per input keeps every input's allocations its own.
    Check(fz->remote->Open("fuzzport", 0));
    kIpcServer* ipc = fz->remote->GetIpcServer();
    kIpcMiniServer* client = ipc->AddClient(os::InvalidSocket);
    const int clientId = client->GetClientId();

    const size_t piece = size_t(data[0]) * 37 + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    size_t left = size - 1;
    bool keep = true;
    while (keep && left > 0) {
        const size_t n = left < piece ? left : piece;
        keep = client->HandleReceived(bytes, int(n));
        bytes += n;
        left -= n;
    }
    const int queued = ipc->GetNumMessages();
    if (!keep) {
        ipc->RemoveClient(clientId);
    }

    // Every queued string is answered; a broken message is answered too.
    const int runsBefore = fz->echo->numRuns;
    fz->remote->Trigger();
    Check(0 == ipc->GetNumMessages());
    Check(fz->echo->numRuns - runsBefore <= queued);
    Check(fz->ks->GetCwd() == fz->ks->GetRoot());
    Check(fz->echo->GetFailOnError());
    ipc->RemoveClient(clientId);
    Check(nullptr == ipc->FindClient(clientId));
    fz->remote->Close();
    return 0;
}
