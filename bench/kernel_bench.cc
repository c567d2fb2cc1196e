// Script command dispatch against a plain virtual call doing the same work:
// a command found by id (as binary object files call them), a command found
// by name (as the Tcl server calls them) and a virtual call of the object.
// Prints the time ratios at the end; the goal for the call by id is at most
// 3 times the virtual call.
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kloghandler.h"
#include "kernel/kroot.h"

#include "kbenchreporter.h"

#include <benchmark/benchmark.h>

namespace
{

const kFourCC AddId = K_FOURCC('A', 'D', 'D', '_');

class kBenchObject : public kRoot
{
public:
    /// Adds to the total and returns it.
    virtual int Add(int n)
    {
        this->total += n;
        return this->total;
    }

    int total = 0;
};

/// A second implementation, so the compiler cannot assume which Add runs.
class kBenchOther : public kBenchObject
{
public:
    int Add(int n) override
    {
        this->total -= n;
        return this->total;
    }
};

void n_add(kRoot* o, kCmd* cmd)
{
    kBenchObject* self = static_cast<kBenchObject*>(o);
    const int n = cmd->In()->GetI();
    cmd->Out()->SetI(self->Add(n));
}

bool InitBench(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kBenchObject");
    cl->SetInstanceSize(sizeof(kBenchObject));
    ks->AddClass("kroot", cl);
    cl->BeginCmds();
    cl->AddCmd("i_add_i", AddId, n_add);
    cl->EndCmds();
    return true;
}

kRoot* NewBench()
{
    return kNew(kBenchObject);
}

const kClassModule benchModule = { "kbenchobject", InitBench, NewBench };

/// A kernel server with one bench object, for all runs.
struct BenchKernel
{
    BenchKernel()
    {
        this->ks = kNew(kKernelServer);
        this->ks->AddModule(benchModule);
        this->obj = static_cast<kBenchObject*>(this->ks->New("kbenchobject", "/bench"));
        this->other = kNew(kBenchOther);
    }
    ~BenchKernel()
    {
        this->other->Release();
        kDelete(this->ks);
    }

    kKernelServer* ks;
    kBenchObject* obj;
    kBenchObject* other;
};

BenchKernel* kernel = nullptr;

int RunCmd(kRoot* obj, kCmdProto* proto, int n)
{
    kCmd* cmd = proto->NewCmd();
    cmd->In()->SetI(n);
    obj->Dispatch(cmd);
    const int result = cmd->Out()->GetI();
    proto->RelCmd(cmd);
    return result;
}

void CommandById(benchmark::State& state)
{
    kRoot* obj = kernel->obj;
    for (auto _ : state) {
        kCmdProto* proto = obj->GetClass()->FindCmdById(AddId);
        benchmark::DoNotOptimize(RunCmd(obj, proto, 1));
    }
}

void CommandByName(benchmark::State& state)
{
    kRoot* obj = kernel->obj;
    for (auto _ : state) {
        kCmdProto* proto = obj->GetClass()->FindCmdByName("add");
        benchmark::DoNotOptimize(RunCmd(obj, proto, 1));
    }
}

void VirtualCall(benchmark::State& state)
{
    kBenchObject* objects[2] = { kernel->obj, kernel->other };
    // Hide which object is called, so the call stays virtual.
    int which = 0;
    benchmark::DoNotOptimize(which);
    kBenchObject* obj = objects[which];
    for (auto _ : state) {
        benchmark::DoNotOptimize(obj);
        benchmark::DoNotOptimize(obj->Add(1));
    }
}

BENCHMARK(CommandById);
BENCHMARK(CommandByName);
BENCHMARK(VirtualCall);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    kernel = kNew(BenchKernel);
    kBenchReporter reporter(kBenchReporter::Real, kBenchReporter::Last);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("command by id      / virtual call", "CommandById", "VirtualCall", 3.0);
    reporter.PrintRatio("command by name    / virtual call", "CommandByName", "VirtualCall");
    kDelete(kernel);
    benchmark::Shutdown();
    return 0;
}
