#include "platform/os/osclock.h"

#include <cerrno>
#include <ctime>

namespace os
{
namespace
{

double SystemSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1.0e-9;
}

ClockSource currentSource = &SystemSeconds;

} // namespace

double MonotonicSeconds()
{
    return currentSource();
}

void SetClockSource(ClockSource source)
{
    currentSource = source ? source : &SystemSeconds;
}

void SleepMilliseconds(unsigned int milliseconds)
{
    timespec req;
    req.tv_sec = milliseconds / 1000;
    req.tv_nsec = long(milliseconds % 1000) * 1000000L;
    while (nanosleep(&req, &req) == -1 && errno == EINTR) {
    }
}

} // namespace os
