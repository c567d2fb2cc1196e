#ifndef K_FAKECLOCK_H
#define K_FAKECLOCK_H
//------------------------------------------------------------------------------
/**
    A clock that only moves when a test advances it; sleeping advances it by
    the time slept. Construct it before the kernel, so the time server starts
    on it.
*/
#include "platform/os/osclock.h"

class kFakeClock
{
public:
    kFakeClock()
    {
        now = 1000.0;
        slept = 0.0;
        os::SetClockSource(&Read);
        os::SetSleepFunction(&Sleep);
    }
    ~kFakeClock()
    {
        os::SetClockSource(nullptr);
        os::SetSleepFunction(nullptr);
    }
    kFakeClock(const kFakeClock&) = delete;
    kFakeClock& operator=(const kFakeClock&) = delete;

    void Advance(double seconds)
    {
        now += seconds;
    }
    /// Seconds slept through the clock since construction.
    double Slept() const
    {
        return slept;
    }

private:
    static double Read()
    {
        return now;
    }
    static void Sleep(unsigned int milliseconds)
    {
        now += milliseconds / 1000.0;
        slept += milliseconds / 1000.0;
    }

    static inline double now = 0.0;
    static inline double slept = 0.0;
};

#endif
