// Pooled framework messages against plain heap-allocated structs: 100,000
// messages are created, broadcast to four ports, read and released, in
// batches that stay below the pool size of one id.
#include "foundation/ptr.h"
#include "message/msg.h"
#include "message/msgfactory.h"
#include "message/msgids.h"
#include "message/port.h"
#include "message/server.h"

#include "kbenchreporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{

// 100,000 is not a multiple of 64, so each iteration runs 1,563 batches and sends 100,032
// messages; both benchmarks share these constants and so do equal work.
const int NumMessages = 100000;
const int BatchSize = 64;
const int NumPorts = 4;

//------------------------------------------------------------------------------
void PooledMessages(benchmark::State& state)
{
    // The server, factory and ports are built outside the timed loop, so only the message traffic
    // is timed.
    Ptr<Message::Server> server(kNew(Message::Server));
    server->Open(kNew(Message::MsgFactory));
    Message::MsgFactory* factory = server->GetMsgFactory();
    Ptr<Message::Port> ports[NumPorts];
    for (Ptr<Message::Port>& port : ports) {
        port = kNew(Message::Port);
        server->RegisterPort(port);
    }

    for (auto _ : state) {
        float sum = 0.0f;
        for (int sent = 0; sent < NumMessages; sent += BatchSize) {
            for (int i = 0; i < BatchSize; i++) {
                Ptr<Message::Msg> msg(factory->Create(Message::MoveForward));
                msg->SetFloat(0, float(i));
                server->Broadcast(msg);
            }
            for (Ptr<Message::Port>& port : ports) {
                // Reads and pops at index 0 until the port is empty, as the plain queues erase
                // from the front.
                while (port->GetNumMsgs() > 0) {
                    sum += port->GetMsgAt(0)->GetFloat(0);
                    port->PopMsg();
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }

    // Ports are unregistered before Close.
    for (Ptr<Message::Port>& port : ports) {
        server->UnregisterPort(port);
    }
    server->Close();
}

//------------------------------------------------------------------------------
struct PlainMsg
{
    int id;
    // Counts the queues still holding the message; the last queue to drop it deletes it.
    int refCount;
    float amount;
};

void PlainQueues(benchmark::State& state)
{
    std::vector<PlainMsg*> queues[NumPorts];

    for (auto _ : state) {
        float sum = 0.0f;
        for (int sent = 0; sent < NumMessages; sent += BatchSize) {
            for (int i = 0; i < BatchSize; i++) {
                PlainMsg* msg = new PlainMsg{ Message::MoveForward, 0, float(i) };
                for (std::vector<PlainMsg*>& queue : queues) {
                    // One count per queue, so four queues leave refCount at 4.
                    msg->refCount++;
                    queue.push_back(msg);
                }
            }
            for (std::vector<PlainMsg*>& queue : queues) {
                while (!queue.empty()) {
                    PlainMsg* msg = queue.front();
                    sum += msg->amount;
                    // Erasing the front shifts the remaining pointers down, the plain cost of
                    // popping the oldest entry.
                    queue.erase(queue.begin());
                    if (0 == --msg->refCount) {
                        delete msg;
                    }
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

BENCHMARK(PooledMessages)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainQueues)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // CPU time is steadier than wall time on a busy machine.
    kBenchReporter reporter(kBenchReporter::Cpu, kBenchReporter::Last);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ratio = 0.0;
    // The arguments are swapped against the other programs, plain over pooled, so 1.00 or more
    // means the pooled messages are at least as fast.
    if (reporter.GetRatio("PlainQueues", "PooledMessages", ratio)) {
        printf("message traffic: plain vector queue / pooled messages = %.2f (goal >= 1.00)\n", ratio);
    }
    benchmark::Shutdown();
    return 0;
}
