// An engine object's script command called from Tcl (".add 1", found by
// the Tcl server like every engine command) against a bare Tcl command
// registered with Tcl_CreateObjCommand that does the same work: read an int,
// add it to the object, return the total. Both run 1000 times in a Tcl
// procedure per iteration. Prints the ratio at the end, also without the
// loop's own cost; the goal is at most 1.5.
#include "script/kscriptclasses.h"
#include "script/ktclserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kroot.h"

#include "kbenchreporter.h"

#include <benchmark/benchmark.h>
#include <tcl.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{

const int CallsPerIteration = 1000;

class kBenchObject : public kRoot
{
public:
    int Add(int n)
    {
        this->total += n;
        return this->total;
    }

    int total = 0;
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
    cl->AddCmd("i_add_i", K_FOURCC('A', 'D', 'D', '_'), n_add);
    cl->EndCmds();
    return true;
}

kRoot* NewBench()
{
    return kNew(kBenchObject);
}

const kClassModule benchModule = { "kbenchobject", InitBench, NewBench };

/// The same work as the engine command, as a plain Tcl command.
int BareAdd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    int n = 0;
    if (objc != 2 || TCL_OK != Tcl_GetIntFromObj(interp, objv[1], &n)) {
        return TCL_ERROR;
    }
    kBenchObject* obj = static_cast<kBenchObject*>(cd);
    Tcl_SetObjResult(interp, Tcl_NewIntObj(obj->Add(n)));
    return TCL_OK;
}

struct BenchKernel
{
    BenchKernel()
    {
        this->ks = kNew(kKernelServer);
        kAddModules(this->ks, kScriptClasses);
        this->ks->AddModule(benchModule);
        this->tcl = static_cast<kTclServer*>(this->ks->New("ktclserver", "/sys/servers/script"));
        this->obj = static_cast<kBenchObject*>(this->ks->New("kbenchobject", "/bench"));
        this->ks->SetCwd(this->obj);
        Tcl_CreateObjCommand(this->tcl->GetInterp(), "bare_add", BareAdd, this->obj, nullptr);
        kString result;
        this->tcl->Run("proc engine_loop {n} { for {set i 0} {$i < $n} {incr i} { .add 1 } }\n"
                       "proc bare_loop {n} { for {set i 0} {$i < $n} {incr i} { bare_add 1 } }\n"
                       "proc empty_loop {n} { for {set i 0} {$i < $n} {incr i} { } }\n",
                       result);
    }
    ~BenchKernel()
    {
        kDelete(this->ks);
    }

    kKernelServer* ks;
    kTclServer* tcl;
    kBenchObject* obj;
};

BenchKernel* kernel = nullptr;

void RunLoop(benchmark::State& state, const char* proc)
{
    Tcl_Interp* interp = kernel->tcl->GetInterp();
    Tcl_Obj* script = Tcl_NewStringObj(proc, -1);
    Tcl_AppendPrintfToObj(script, " %d", CallsPerIteration);
    Tcl_IncrRefCount(script);
    for (auto _ : state) {
        if (TCL_OK != Tcl_EvalObjEx(interp, script, 0)) {
            state.SkipWithError(Tcl_GetStringResult(interp));
            break;
        }
    }
    Tcl_DecrRefCount(script);
    state.SetItemsProcessed(state.iterations() * CallsPerIteration);
}

void EngineCommand(benchmark::State& state)
{
    RunLoop(state, "engine_loop");
}

void BareCommand(benchmark::State& state)
{
    RunLoop(state, "bare_loop");
}

void EmptyLoop(benchmark::State& state)
{
    RunLoop(state, "empty_loop");
}

BENCHMARK(EngineCommand);
BENCHMARK(BareCommand);
BENCHMARK(EmptyLoop);

// The engine command against the bare command, also without the loop's cost.
void PrintRatios(const kBenchReporter& reporter, double goal)
{
    reporter.PrintRatio("engine command / bare Tcl command", "EngineCommand", "BareCommand", goal);
    double engine, bare, loop;
    if (reporter.GetTime("EngineCommand", engine) && reporter.GetTime("BareCommand", bare) &&
        reporter.GetTime("EmptyLoop", loop) && bare > loop) {
        printf("without the loop's own cost = %.2f\n", (engine - loop) / (bare - loop));
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    kernel = kNew(BenchKernel);
    kBenchReporter reporter(kBenchReporter::Real, kBenchReporter::Fastest);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter, 1.5);
    kDelete(kernel);
    benchmark::Shutdown();
    return 0;
}
