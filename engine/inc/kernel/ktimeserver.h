#ifndef K_TIMESERVER_H
#define K_TIMESERVER_H
//------------------------------------------------------------------------------
/**
    @class kTimeServer
    The time server: the engine's one clock in seconds. Singleton at
    "/sys/servers/time", created by the kernel server.

    Real time runs from a monotonic counter; it can be stopped and started
    again (the stopped span does not count), set, and reset to 0. A lock step
    makes the time advance by exactly that step per Trigger instead (for
    recording and reproducible runs); a wait step sleeps that long per
    Trigger; frame time freezes the time seen through GetFrameTime from one
    Trigger to the next. The application calls Trigger once per frame.
*/
#include "kernel/kroot.h"

#include <cstdint>

class kTimeServer : public kRoot
{
public:
    kTimeServer();
    ~kTimeServer() override;

    /// The server (asserts that it exists).
    static kTimeServer* Instance();

    //--- the clock ------------------------------------------------------------
    /// The locked time while a lock step is set, else the real time.
    double GetTime() const;
    /// Real time and locked time restart at 0.
    void ResetTime();
    /// The time becomes t seconds and runs on from there.
    void SetTime(double t);
    /// Freezes real time; a second stop only prints a message.
    void StopTime();
    /// Lets real time run on from where it stopped; when running, only
    /// prints a message.
    void StartTime();

    //--- frame stepping -------------------------------------------------------
    /// A step > 0 locks the time, which then advances by dt per Trigger from
    /// the current time; 0 unlocks, real time running on from the locked
    /// time. Negative steps assert.
    void LockDeltaT(double dt);
    double GetLockDeltaT() const;
    /// Sleeps dt seconds per Trigger (0: none); negative steps assert.
    void WaitDeltaT(double dt);
    double GetWaitDeltaT() const;
    /// GetFrameTime then holds the time of the last Trigger.
    void EnableFrameTime();
    void DisableFrameTime();
    /// The time of the last Trigger when frame time is enabled, else GetTime.
    double GetFrameTime() const;
    /// Once per frame: advances the locked time, sleeps the wait step and
    /// takes the frame time.
    void Trigger();

    /// The class module of ktimeserver.
    static const kClassModule Module;
    /// The script commands of ktimeserver.
    static void InitCmds(kClass* cl);

private:
    static kTimeServer* Singleton;

    bool stopped;
    bool frameTimeEnabled;
    double frameTime;
    double lockDeltaT;
    double waitDeltaT;
    double lockTime;
    /// Counter values of os::MonotonicTicks.
    int64_t baseTime;
    int64_t stopTime;
};

#endif
