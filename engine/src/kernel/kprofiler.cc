/*
 * Measures elapsed time with the time server's clock and publishes it in milliseconds to a kenv
 * under /sys/var, found or created by name in Initialize. Start records a start time. Stop
 * publishes that single interval. StopAccum adds the interval to a running total and publishes the
 * total, which ResetAccum clears. Calling Start on a running profiler stops it first, so the
 * running interval is published before the clock restarts.
 */
#include "kernel/kprofiler.h"
#include "kernel/ktimeserver.h"
#include "ksysvar.h"

kProfiler::kProfiler() :
    isStarted(false),
    startTime(0.0),
    accumTime(0.0)
{
}

kProfiler::kProfiler(const char* name) :
    isStarted(false),
    startTime(0.0),
    accumTime(0.0)
{
    this->Initialize(name);
}

void kProfiler::Initialize(const char* name)
{
    k_assert(name);
    bool created = false;
    // created is not read afterwards, so binding to an existing kenv of that name works the same
    // as creating a new one.
    this->watch = kFindOrCreateSysVar(name, created);
    this->isStarted = false;
    this->startTime = 0.0;
    this->accumTime = 0.0;
}

void kProfiler::Start()
{
    if (this->isStarted) {
        // Restarting publishes the running interval instead of dropping it.
        this->Stop();
    }
    this->startTime = kTimeServer::Instance()->GetTime();
    this->isStarted = true;
}

void kProfiler::Stop()
{
    if (!this->isStarted) {
        // Calling Stop without a matching Start does nothing and publishes nothing.
        return;
    }
    this->Publish(kTimeServer::Instance()->GetTime() - this->startTime);
    this->isStarted = false;
}

void kProfiler::StopAccum()
{
    // Unlike Stop, StopAccum asserts that the profiler is running.
    k_assert(this->isStarted);
    // Example: with accumTime 0.010 and an interval of 0.005 s, the total becomes 0.015 s and 15
    // ms is published.
    this->accumTime += kTimeServer::Instance()->GetTime() - this->startTime;
    this->Publish(this->accumTime);
    this->isStarted = false;
}

void kProfiler::ResetAccum()
{
    // isStarted is left as it is, so a running interval is still added at the next StopAccum.
    this->accumTime = 0.0;
}

void kProfiler::Publish(double seconds)
{
    // The kenv may have been removed from the tree; the measurement is then
    // simply not shown.
    if (this->watch.IsValid()) {
        // Example: 0.0125 s is written as 12.5.
        this->watch->SetF(float(seconds * 1000.0));
    }
}
