#ifndef PLATFORM_OS_OSCLOCK_H
#define PLATFORM_OS_OSCLOCK_H
//------------------------------------------------------------------------------
/**
    Monotonic clock and sleeping. Tests replace the clock with their own
    source so that time-dependent code runs deterministically.
*/
namespace os
{

/// Seconds since an arbitrary fixed point; never goes backwards.
double MonotonicSeconds();

/// The clock source; null restores the system's monotonic clock.
typedef double (*ClockSource)();
void SetClockSource(ClockSource source);

/// Blocks the calling thread for the given whole milliseconds.
void SleepMilliseconds(unsigned int milliseconds);

} // namespace os
#endif
