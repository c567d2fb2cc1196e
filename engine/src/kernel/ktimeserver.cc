/*
 * The engine clock. A reading is the OS monotonic ticks since baseTime, converted to seconds.
 * While stopped the count is frozen at stopTime, and while lockDeltaT is above zero lockTime is
 * returned instead, which Trigger advances by lockDeltaT each call. Stopping and starting shift
 * baseTime by the paused span, and SetTime and ResetTime move baseTime to give the wanted reading.
 * Trigger also sleeps for waitDeltaT and, when frame time is enabled, latches frameTime so reads
 * within a frame agree. Script commands map onto methods, converting doubles to float.
 */
#include "kernel/ktimeserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "platform/os/osclock.h"

#include <cmath>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kTimeServer");
    cl->SetInstanceSize(sizeof(kTimeServer));
    ks->AddClass("kroot", cl);
    kTimeServer::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kTimeServer);
}

int64_t Now()
{
    return os::MonotonicTicks();
}

int64_t SecondsToTicks(double seconds)
{
    // Rounds to the nearest tick; at 1000 ticks per second, 1.2345 s becomes 1235 ticks.
    return int64_t(std::llround(seconds * double(os::TicksPerSecond())));
}

kTimeServer* Self(kRoot* o)
{
    return static_cast<kTimeServer*>(o);
}

void n_resettime(kRoot* o, kCmd*)
{
    Self(o)->ResetTime();
}

void n_stoptime(kRoot* o, kCmd*)
{
    Self(o)->StopTime();
}

void n_starttime(kRoot* o, kCmd*)
{
    Self(o)->StartTime();
}

void n_gettime(kRoot* o, kCmd* cmd)
{
    // Script values are floats, so long running times lose precision here.
    cmd->Out()->SetF(float(Self(o)->GetTime()));
}

void n_settime(kRoot* o, kCmd* cmd)
{
    Self(o)->SetTime(cmd->In()->GetF());
}

void n_lockdeltat(kRoot* o, kCmd* cmd)
{
    Self(o)->LockDeltaT(cmd->In()->GetF());
}

void n_waitdeltat(kRoot* o, kCmd* cmd)
{
    Self(o)->WaitDeltaT(cmd->In()->GetF());
}

void n_getlockdeltat(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetF(float(Self(o)->GetLockDeltaT()));
}

void n_getwaitdeltat(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetF(float(Self(o)->GetWaitDeltaT()));
}

void n_enableframetime(kRoot* o, kCmd*)
{
    Self(o)->EnableFrameTime();
}

void n_disableframetime(kRoot* o, kCmd*)
{
    Self(o)->DisableFrameTime();
}

void n_getframetime(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetF(float(Self(o)->GetFrameTime()));
}

} // namespace

const kClassModule kTimeServer::Module = { "ktimeserver", InitClass, NewObject };
kTimeServer* kTimeServer::Singleton = nullptr;

void kTimeServer::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_resettime_v", K_FOURCC('R', 'E', 'S', 'T'), n_resettime);
    cl->AddCmd("v_stoptime_v", K_FOURCC('S', 'T', 'O', 'P'), n_stoptime);
    cl->AddCmd("v_starttime_v", K_FOURCC('S', 'T', 'R', 'T'), n_starttime);
    cl->AddCmd("f_gettime_v", K_FOURCC('G', 'E', 'T', 'T'), n_gettime);
    cl->AddCmd("v_settime_f", K_FOURCC('S', 'E', 'T', 'T'), n_settime);
    cl->AddCmd("v_lockdeltat_f", K_FOURCC('L', 'D', 'L', 'T'), n_lockdeltat);
    cl->AddCmd("v_waitdeltat_f", K_FOURCC('W', 'T', 'D', 'T'), n_waitdeltat);
    cl->AddCmd("f_getlockdeltat_v", K_FOURCC('G', 'L', 'D', 'T'), n_getlockdeltat);
    cl->AddCmd("f_getwaitdeltat_v", K_FOURCC('G', 'W', 'D', 'T'), n_getwaitdeltat);
    cl->AddCmd("v_enableframetime_v", K_FOURCC('E', 'N', 'F', 'T'), n_enableframetime);
    cl->AddCmd("v_disableframetime_v", K_FOURCC('D', 'S', 'F', 'T'), n_disableframetime);
    cl->AddCmd("f_getframetime_v", K_FOURCC('G', 'T', 'F', 'T'), n_getframetime);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
kTimeServer::kTimeServer() :
    stopped(false),
    frameTimeEnabled(false),
    frameTime(0.0),
    lockDeltaT(0.0),
    waitDeltaT(0.0),
    lockTime(0.0),
    baseTime(Now()),
    stopTime(0)
{
    k_assert(0 == Singleton);
    Singleton = this;
}

kTimeServer::~kTimeServer()
{
    k_assert(0 != Singleton);
    Singleton = nullptr;
}

kTimeServer* kTimeServer::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

//------------------------------------------------------------------------------
double kTimeServer::GetTime() const
{
    // In locked mode neither the real clock nor the stopped state affects the reading.
    if (this->lockDeltaT > 0.0) {
        return this->lockTime;
    }
    const int64_t counter = this->stopped ? this->stopTime : Now();
    // Example: at 1000 ticks per second, with baseTime 1000 and counter 3500, the reading is 2.5
    // s.
    return double(counter - this->baseTime) / double(os::TicksPerSecond());
}

void kTimeServer::ResetTime()
{
    // lockTime is reset too, so locked mode also restarts from 0.
    this->lockTime = 0.0;
    this->baseTime = Now();
    // A stopped clock must read 0 too, and run on from 0 when started.
    this->stopTime = this->baseTime;
}

void kTimeServer::SetTime(double t)
{
    this->lockTime = t;
    if (this->frameTimeEnabled) {
        this->frameTime = t;
    }
    // stopTime is set to now as well, so a stopped clock also reads t.
    this->stopTime = Now();
    // Example: for t = 10 at 1000 ticks per second with now = 50000, baseTime becomes 40000 and
    // GetTime returns 10.
    this->baseTime = this->stopTime - SecondsToTicks(t);
}

void kTimeServer::StopTime()
{
    if (this->stopped) {
        kPrintf("Time already stopped!\n");
        return;
    }
    this->stopped = true;
    this->stopTime = Now();
}

void kTimeServer::StartTime()
{
    if (!this->stopped) {
        kPrintf("Time already started!\n");
        return;
    }
    this->stopped = false;
    // Example: stopped at tick 5000 and started at 8000, baseTime moves up 3000, so the reading
    // resumes at the value it had when stopped.
    this->baseTime += Now() - this->stopTime;
}

//------------------------------------------------------------------------------
void kTimeServer::LockDeltaT(double dt)
{
    k_assert(dt >= 0.0);
    // GetTime is read before lockDeltaT changes, so relocking an already locked clock keeps
    // lockTime. Unlocking with dt 0 sets the real clock to lockTime, so time runs on from the
    // locked reading instead of jumping.
    if (dt > 0.0) {
        this->lockTime = this->GetTime();
    } else {
        this->SetTime(this->lockTime);
    }
    this->lockDeltaT = dt;
}

double kTimeServer::GetLockDeltaT() const
{
    return this->lockDeltaT;
}

void kTimeServer::WaitDeltaT(double dt)
{
    k_assert(dt >= 0.0);
    this->waitDeltaT = dt;
}

double kTimeServer::GetWaitDeltaT() const
{
    return this->waitDeltaT;
}

void kTimeServer::EnableFrameTime()
{
    this->frameTimeEnabled = true;
    // Latched on enable, so GetFrameTime has a value before the first Trigger.
    this->frameTime = this->GetTime();
}

void kTimeServer::DisableFrameTime()
{
    this->frameTimeEnabled = false;
}

double kTimeServer::GetFrameTime() const
{
    return this->frameTimeEnabled ? this->frameTime : this->GetTime();
}

void kTimeServer::Trigger()
{
    // Locked time does not advance while the clock is stopped.
    if (this->lockDeltaT > 0.0 && !this->stopped) {
        this->lockTime += this->lockDeltaT;
    }
    if (this->waitDeltaT > 0.0) {
        // kSleep truncates to whole milliseconds.
        kSleep(this->waitDeltaT);
    }
    if (this->frameTimeEnabled) {
        // Latched after the lock step and the sleep, so the frame time includes both.
        this->frameTime = this->GetTime();
    }
}
