#ifndef K_TYPES_H
#define K_TYPES_H
//------------------------------------------------------------------------------
/**
    Basic types and the kernel's free helpers: output and fatal errors through
    the kernel server's log handler, the always-on assertions, bounded string
    helpers, wildcard matching, four-character codes, sleeping, the engine's
    allocation functions and its one seedable 15-bit random generator.

    Assertions are never compiled out: a failed one prints the
    "*** KESTREL ASSERTION ***" banner through the log handler and aborts.
*/
#include <cstddef>
#include <cstdint>
#include <cstdarg>

typedef unsigned int uint;
typedef unsigned short ushort;
typedef unsigned char uchar;
typedef uint32_t kFourCC;

/// Longest path the engine handles, including the terminator.
const int K_MAXPATH = 512;

/// Four-character code, first character in the highest byte.
#define K_FOURCC(a, b, c, d) \
    ((kFourCC)(((uint)(uchar)(a) << 24) | ((uint)(uchar)(b) << 16) | ((uint)(uchar)(c) << 8) | (uint)(uchar)(d)))

#define K_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))

//--- output and errors --------------------------------------------------------
/// Output through the current log handler's Print; standard output without one.
void kPrintf(const char* format, ...) K_PRINTF_FORMAT(1, 2);
/// The same through the handler's Message.
void kMessage(const char* format, ...) K_PRINTF_FORMAT(1, 2);
/// The same through the handler's Error, then aborts.
[[noreturn]] void kError(const char* format, ...) K_PRINTF_FORMAT(1, 2);
/// The assertion banner through kError.
[[noreturn]] void kAssertFailed(const char* exp, const char* file, int line);
[[noreturn]] void kAssertFailedMsg(const char* exp, const char* msg, const char* file, int line);

#define k_assert(exp) \
    do { if (!(exp)) kAssertFailed(#exp, __FILE__, __LINE__); } while (0)
#define k_assert2(exp, msg) \
    do { if (!(exp)) kAssertFailedMsg(#exp, msg, __FILE__, __LINE__); } while (0)

//--- string helpers -----------------------------------------------------------
/// strncpy that always terminates at dest[size - 1]; size must be above 0.
char* kStrNCopy(char* dest, const char* src, size_t size);
/// Appends src; the result must stay below destSize - 1 characters.
char* kStrCat(char* dest, const char* src, size_t destSize);
/// A heap copy of the text (free it with kDeleteArray), null when out of memory.
char* kStrDup(const char* from);
/// Whole-string wildcard match, case-sensitive: "*", "?", "[a-z]" sets
/// (ranges in either order, no negation) and backslash escapes.
bool kStrMatch(const char* str, const char* pattern);
/// The code's four characters, lowest byte first, in a static buffer.
const char* kFourCCToString(kFourCC fourcc);

//--- time ---------------------------------------------------------------------
/// Sleeps the given seconds, truncated to whole milliseconds.
void kSleep(double seconds);

//--- random -------------------------------------------------------------------
/// Largest value of kRand(); code that divides by 32767 relies on it.
const int K_RAND_MAX = 32767;
/// Next value of the engine's 15-bit generator, 0 to K_RAND_MAX.
int kRand();
/// Restarts the generator, so runs can be reproduced.
void kSeedRand(uint seed);
/// The same generator on a state of the caller's, for values that must not
/// depend on what drew from the engine's state before.
int kRandFrom(uint& state);

//--- allocation ---------------------------------------------------------------
/// All engine allocation goes through these; they are plain heap allocation.
#define kNew(type) new type
#define kNewArray(type, count) new type[count]
#define kDelete(ptr) delete ptr
#define kDeleteArray(ptr) delete[] ptr

/// Heap statistics; the engine keeps none, so all three are 0.
void kMemoryStats(int& outHighWaterSize, int& outTotalSize, int& outTotalCount);

#endif
