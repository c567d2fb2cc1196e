/*
 * Gives the program one monotonic clock and one sleep, each routed through a function pointer that
 * tests may replace. By default, seconds and ticks come from CLOCK_MONOTONIC and sleeping uses
 * nanosleep. Ticks are always nanoseconds.
 */
#include "platform/os/osclock.h"

#include <cerrno>
#include <cmath>
#include <ctime>

namespace os
{
namespace
{

const int64_t NanosPerSecond = 1000000000;

double SystemSeconds()
{
    timespec ts;
    // Whole seconds plus the nanosecond part scaled to seconds.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1.0e-9;
}

void SystemSleep(unsigned int milliseconds)
{
    timespec req;
    // 2500 ms becomes 2 s and 500000000 ns.
    req.tv_sec = milliseconds / 1000;
    req.tv_nsec = long(milliseconds % 1000) * 1000000L;
    // On an interrupted sleep, nanosleep writes the remaining time into req, so each retry sleeps
    // only for what is left.
    while (nanosleep(&req, &req) == -1 && errno == EINTR) {
    }
}

ClockSource currentSource = &SystemSeconds;
SleepFunction currentSleep = &SystemSleep;

} // namespace

double MonotonicSeconds()
{
    return currentSource();
}

int64_t MonotonicTicks()
{
    // The pointer comparison picks the exact integer path only while the system clock is in use.
    if (currentSource == &SystemSeconds) {
        // Whole nanoseconds straight from the system, without a detour
        // through double.
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return int64_t(ts.tv_sec) * NanosPerSecond + int64_t(ts.tv_nsec);
    }
    // A replaced source is scaled and rounded: 1.5 s gives 1500000000 ticks.
    return int64_t(std::llround(currentSource() * double(NanosPerSecond)));
}

int64_t TicksPerSecond()
{
    return NanosPerSecond;
}

void SetClockSource(ClockSource source)
{
    currentSource = source ? source : &SystemSeconds;
}

void SleepMilliseconds(unsigned int milliseconds)
{
    currentSleep(milliseconds);
}

void SetSleepFunction(SleepFunction function)
{
    currentSleep = function ? function : &SystemSleep;
}

} // namespace os
