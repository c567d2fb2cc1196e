#ifndef PLATFORM_OS_OSCLOCK_H
#define PLATFORM_OS_OSCLOCK_H
//------------------------------------------------------------------------------
/**
    Monotonic clock and sleeping. Tests replace the clock with their own
    source, and sleeping with their own function (which may advance that
    clock), so that time-dependent code runs deterministically.
*/
#include <cstdint>

namespace os
{

/// Seconds since an arbitrary fixed point; never goes backwards.
double MonotonicSeconds();

/// The same clock as a 64-bit counter of TicksPerSecond() ticks.
int64_t MonotonicTicks();
int64_t TicksPerSecond();

/// The clock source; null restores the system's monotonic clock.
typedef double (*ClockSource)();
void SetClockSource(ClockSource source);

/// Blocks the calling thread for the given whole milliseconds.
void SleepMilliseconds(unsigned int milliseconds);

/// What SleepMilliseconds does; null restores real sleeping.
typedef void (*SleepFunction)(unsigned int milliseconds);
void SetSleepFunction(SleepFunction function);

} // namespace os
#endif
