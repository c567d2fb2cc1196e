/*
 * Basic services for the engine. kPrintf, kMessage and kError route printf-style output to the
 * current kLogHandler, or to stdout when none is set; kError, and so the assertion reporters, then
 * abort. String helpers copy, append and duplicate with asserted bounds, and kStrMatch matches
 * glob patterns with *, ?, [sets] and backslash escapes. A linear congruential generator returns
 * 15-bit values from a shared state or a caller's state, and kSkipRand jumps ahead by count steps
 * in time logarithmic in count.
 */
#include "kernel/ktypes.h"
#include "kernel/krandstate.h"
#include "kernel/kloghandler.h"
#include "platform/os/osclock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{

enum class Channel { Print, Message, Error };

void Route(Channel channel, const char* format, va_list args)
{
    kLogHandler* handler = kLogHandler::GetTarget();
    if (!handler) {
        // With no handler, each output goes to stdout and is flushed at once.
        vfprintf(stdout, format, args);
        fflush(stdout);
        return;
    }
    switch (channel) {
        case Channel::Print:   handler->Print(format, args); break;
        case Channel::Message: handler->Message(format, args); break;
        case Channel::Error:   handler->Error(format, args); break;
    }
}

// Sets list characters and ranges; a range matches in either order, so [a-c] and [c-a] both accept
// 'b'. A range whose pattern ends right after the '-' fails.
bool MatchSet(const char*& pattern, char c)
{
    // pattern points behind the '['; on success it is left behind the set.
    const char* p = pattern;
    bool found = false;
    while (*p && *p != ']') {
        if (*p == c) {
            found = true;
            break;
        }
        if (p[1] == '-') {
            const char hi = p[2];
            if (hi == 0) {
                return false;
            }
            if ((*p <= c && c <= hi) || (hi <= c && c <= *p)) {
                found = true;
                break;
            }
            // Steps over "-hi" so the loop's p++ lands after the range.
            p += 2;
        }
        p++;
    }
    if (!found) {
        return false;
    }
    // After a match, the rest of the set up to its ']' is skipped.
    while (*p && *p != ']') {
        p++;
    }
    // With no closing ']', pattern is left at the terminator, so the remaining match then requires
    // the string to end.
    pattern = *p ? p + 1 : p;
    return true;
}

uint randState = 1;
/// The generator's step: state := state * RandMultiplier + RandIncrement.
const uint RandMultiplier = 214013u;
const uint RandIncrement = 2531011u;

} // namespace

void kPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Route(Channel::Print, format, args);
    va_end(args);
}

void kMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Route(Channel::Message, format, args);
    va_end(args);
}

void kError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Route(Channel::Error, format, args);
    va_end(args);
    // abort does not flush stdio buffers, so pending output is flushed first.
    fflush(stdout);
    abort();
}

void kAssertFailed(const char* exp, const char* file, int line)
{
    kError("*** KESTREL ASSERTION ***\nexpression: %s\nfile: %s\nline: %d\n", exp, file, line);
}

void kAssertFailedMsg(const char* exp, const char* msg, const char* file, int line)
{
    kError("*** KESTREL ASSERTION ***\nprogrammer says: %s\nexpression: %s\nfile: %s\nline: %d\n",
           msg, exp, file, line);
}

char* kStrNCopy(char* dest, const char* src, size_t size)
{
    k_assert(dest && src);
    k_assert(size > 0);
    strncpy(dest, src, size);
    // strncpy leaves no terminator when src is too long; example: size 4 with "hello" gives "hel".
    dest[size - 1] = 0;
    return dest;
}

char* kStrCat(char* dest, const char* src, size_t dest_size)
{
    k_assert(dest && src);
    // The result must leave room to spare: exactly filling the buffer is refused.
    const size_t l = strlen(dest) + strlen(src) + 1;
    // Example: dest "ab" plus src "cd" needs 5 bytes including the terminator, so a dest_size of 5
    // asserts and 6 passes.
    k_assert(l < dest_size);
    strcat(dest, src);
    return dest;
}

char* kStrDup(const char* from)
{
    k_assert(from);
    const size_t len = strlen(from) + 1;
    // Returns null on allocation failure; the copy is allocated with new[].
    char* copy = new (std::nothrow) char[len];
    if (copy) {
        memcpy(copy, from, len);
    }
    return copy;
}

bool kStrMatch(const char* str, const char* pattern)
{
    k_assert(str && pattern);
    for (;;) {
        const char p = *pattern++;
        switch (p) {
            case 0:
                return *str == 0;
            case '*':
                // A trailing '*' matches whatever is left, including nothing.
                if (*pattern == 0) {
                    return true;
                }
                // Every position, the end included, may start the rest.
                for (;; str++) {
                    // Backtracks by recursion; example: "abc" against "*c" tries "abc", "bc" and
                    // then "c", which matches.
                    if (kStrMatch(str, pattern)) {
                        return true;
                    }
                    if (*str == 0) {
                        return false;
                    }
                }
            case '?':
                if (*str == 0) {
                    return false;
                }
                str++;
                break;
            case '[':
                if (*str == 0 || !MatchSet(pattern, *str)) {
                    return false;
                }
                str++;
                break;
            case '\\':
                // A backslash matches the next pattern character literally; a pattern ending in a
                // backslash fails.
                if (*pattern == 0 || *pattern != *str) {
                    return false;
                }
                pattern++;
                str++;
                break;
            default:
                if (p != *str) {
                    return false;
                }
                str++;
                break;
        }
    }
}

const char* kFourCCToString(kFourCC fourcc)
{
    // The buffer is static, so each call overwrites the text returned by the previous call.
    static char buffer[5];
    for (int i = 0; i < 4; i++) {
        // Byte i takes bits 8*i to 8*i+7, lowest byte first.
        buffer[i] = char((fourcc >> (8 * i)) & 0xff);
    }
    buffer[4] = 0;
    return buffer;
}

void kSleep(double seconds)
{
    if (seconds <= 0.0) {
        return;
    }
    // Truncated to whole milliseconds; 0.0015 s sleeps 1 ms.
    os::SleepMilliseconds(static_cast<unsigned int>(seconds * 1000.0));
}

int kRandFrom(uint& state)
{
    state = state * RandMultiplier + RandIncrement;
    // Returns bits 16 to 30 of the state, a value from 0 to 32767.
    return int((state >> 16) & 0x7fff);
}

int kRand()
{
    return kRandFrom(randState);
}

void kSeedRand(uint seed)
{
    randState = seed;
}

uint kGetRandState()
{
    return randState;
}

void kSkipRand(uint& state, uint count)
{
    // Steps compose as affine maps: square the step map per bit of count.
    uint stepMul = RandMultiplier;
    uint stepAdd = RandIncrement;
    uint totalMul = 1u;
    uint totalAdd = 0u;
    for (; count; count >>= 1) {
        // Each set bit of count applies the map for 2^k steps after the total so far: x → m(Mx +
        // A) + a gives multiplier mM and increment mA + a. Example: count 3 applies 1 step and
        // then 2 steps; count 0 leaves state unchanged.
        if (count & 1u) {
            totalMul *= stepMul;
            totalAdd = totalAdd * stepMul + stepAdd;
        }
        // Squaring the step map, m(mx + a) + a, gives increment (m + 1)a, so stepAdd must be
        // updated before stepMul is squared.
        stepAdd = (stepMul + 1u) * stepAdd;
        stepMul *= stepMul;
    }
    // All arithmetic wraps modulo 2^32 just as in kRandFrom, so the result equals calling it count
    // times.
    state = totalMul * state + totalAdd;
}

void kMemoryStats(int& outHighWaterSize, int& outTotalSize, int& outTotalCount)
{
    // No allocation tracking is done; all three figures are reported as zero.
    outHighWaterSize = 0;
    outTotalSize = 0;
    outTotalCount = 0;
}
