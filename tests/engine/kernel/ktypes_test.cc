/*
 * Tests kernel-level helpers. Log output routes through a single kLogHandler target. kPrintf and
 * kMessage go to stdout when no target is set. kError and the assertion macros abort after the
 * handler receives their text. Further tests cover handler open and close pairing, wildcard
 * matching and bounded string copies, fourcc text, sleep, the seedable random generator with its
 * skip and state functions, and memory statistics. The kLogRouting fixture clears the target after
 * each test.
 */
#include "kernel/ktypes.h"
#include "kernel/krandstate.h"
#include "kernel/kloghandler.h"
#include "platform/os/osclock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Keeps what reaches each channel, formatted.
class RecordingHandler : public kLogHandler
{
public:
    // Each channel appends to its own string, so a test can see which operation received which
    // text.
    void Print(const char* format, va_list args) override { this->printed += Format(format, args); }
    void Message(const char* format, va_list args) override { this->messages += Format(format, args); }
    void Error(const char* format, va_list args) override { this->errors += Format(format, args); }

    std::string printed;
    std::string messages;
    std::string errors;

private:
    static std::string Format(const char* format, va_list args)
    {
        // vsnprintf cuts longer text at 1023 characters and always terminates it.
        char buf[1024];
        vsnprintf(buf, sizeof(buf), format, args);
        return buf;
    }
};

// Sends errors to stderr, where death tests look.
class StderrHandler : public kLogHandler
{
public:
    // Only errors are overridden, and death tests match what the child process writes to stderr.
    void Error(const char* format, va_list args) override { vfprintf(stderr, format, args); }
};

class kLogRouting : public ::testing::Test
{
protected:
    // Handlers are locals of each test, so the target is cleared before they go out of scope, and
    // no later test routes output to them.
    void TearDown() override { kLogHandler::SetTarget(nullptr); }
};

} // namespace

//--- output and errors --------------------------------------------------------
TEST_F(kLogRouting, WithoutHandlerOutputGoesToStdout)
{
    kLogHandler::SetTarget(nullptr);
    ::testing::internal::CaptureStdout();
    // Both calls reach stdout unchanged, and kMessage adds no newline: "value 7\nnote!".
    kPrintf("value %d\n", 7);
    kMessage("%s!", "note");
    EXPECT_EQ("value 7\nnote!", ::testing::internal::GetCapturedStdout());
}

TEST_F(kLogRouting, EachChannelReachesItsOperation)
{
    RecordingHandler handler;
    kLogHandler::SetTarget(&handler);
    kPrintf("p%d", 1);
    kMessage("m%s", "2");
    EXPECT_EQ("p1", handler.printed);
    EXPECT_EQ("m2", handler.messages);
    // kMessage did not reach the error channel.
    EXPECT_EQ("", handler.errors);
}

TEST_F(kLogRouting, ErrorAbortsAfterTheHandlerHasTheText)
{
    // The handler is installed inside the death statement, so it is active in the child process.
    // Its stderr text must match before the abort. Without a handler kError still aborts.
    EXPECT_DEATH({
        StderrHandler handler;
        kLogHandler::SetTarget(&handler);
        kError("fatal %d", 42);
    }, "fatal 42");
    EXPECT_DEATH(kError("no handler"), "");
}

TEST_F(kLogRouting, AssertionBanner)
{
    // The banner has a header line, then the expression text, file and line. k_assert2 puts a
    // "programmer says" line before the expression.
    EXPECT_DEATH({
        StderrHandler handler;
        kLogHandler::SetTarget(&handler);
        const int two = 2;
        k_assert(two == 3);
    }, "\\*\\*\\* KESTREL ASSERTION \\*\\*\\*\nexpression: two == 3\nfile: .*ktypes_test.cc\nline: [0-9]+\n");
    EXPECT_DEATH({
        StderrHandler handler;
        kLogHandler::SetTarget(&handler);
        k_assert2(false, "must not happen");
    }, "\\*\\*\\* KESTREL ASSERTION \\*\\*\\*\nprogrammer says: must not happen\nexpression: false\nfile: ");
}

TEST(kLogHandler, OpenAndCloseAlternate)
{
    // A new handler is closed and has no line buffer. Opening twice or closing twice aborts, so
    // calls must alternate.
    kLogHandler handler;
    EXPECT_FALSE(handler.IsOpen());
    EXPECT_EQ(nullptr, handler.GetLineBuffer());
    EXPECT_TRUE(handler.Open());
    EXPECT_TRUE(handler.IsOpen());
    EXPECT_DEATH(handler.Open(), "");
    handler.Close();
    EXPECT_FALSE(handler.IsOpen());
    EXPECT_DEATH(handler.Close(), "");
}

//--- string helpers -----------------------------------------------------------
TEST(kStrMatch, Table)
{
    // Covers the match rules: * matches any run, ? matches exactly one character, and [..] is a
    // set whose ranges work in either direction, so [c-a] matches a. A backslash escapes the next
    // character, and matching is case-sensitive. For example, "axxbyy" fails "a*b*c" because no c
    // follows the second star.
    struct Case { const char* str; const char* pattern; bool match; };
    const Case cases[] = {
        {"abc", "a*c", true},
        {"abc", "a?c", true},
        {"abc", "[a-c]bc", true},
        {"abc", "[c-a]bc", true},
        {"abc", "*", true},
        {"abc", "a?", false},
        {"abc", "ab", false},
        {"abc", "a\\*c", false},
        {"a*c", "a\\*c", true},
        {"abc", "abc", true},
        {"ABC", "abc", false},
        {"", "", true},
        {"a", "", false},
        {"", "*", true},
        {"", "?", false},
        {"abc", "*c", true},
        {"abc", "*b", false},
        {"abc", "*b*", true},
        {"axxbyyc", "a*b*c", true},
        {"axxbyy", "a*b*c", false},
        {"a", "a**", true},
        {"abc", "a**", true},
        {"b", "a**", false},
        {"x", "[abc]", false},
        {"", "[abc]", false},
        {"b", "[abc]", true},
        {"m", "[a-fk-p]", true},
        {"h", "[a-fk-p]", false},
        {"b", "[abc", true},        // an unclosed set runs to the end
        {"b", "[a-c", true},
        {"bx", "[abc", false},      // and the string must end behind it
        {"a", "a\\", false},        // a trailing backslash fails
        {"a\\", "a\\", false},
        {"a\\", "a\\\\", true},
        {"a?", "a\\?", true},
        {"ab", "a\\?", false},
        {"[", "\\[", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.match, kStrMatch(c.str, c.pattern)) << '"' << c.str << "\" against \"" << c.pattern << '"';
    }
}

TEST(kStrNCopy, AlwaysTerminatesWithinSize)
{
    struct Case { const char* src; size_t size; const char* result; };
    const Case cases[] = {
        {"0123456789", 5, "0123"},
        {"abcd", 5, "abcd"},
        {"ab", 5, "ab"},
        {"abc", 1, ""},
    };
    for (const Case& c : cases) {
        char buf[8];
        // Filling the buffer with '#' shows that no byte at or past size is written. Size 5 copies
        // four characters plus the terminator, size 1 gives "", and size 0 aborts.
        memset(buf, '#', sizeof(buf));
        EXPECT_EQ(buf, kStrNCopy(buf, c.src, c.size));
        EXPECT_STREQ(c.result, buf) << c.src;
        for (size_t i = c.size; i < sizeof(buf); i++) {
            EXPECT_EQ('#', buf[i]) << "byte " << i << " written for " << c.src;
        }
    }
    char buf[4];
    EXPECT_DEATH(kStrNCopy(buf, "abc", 0), "");
}

TEST(kStrCat, RefusesAResultThatFillsTheBuffer)
{
    char buf[6] = "ab";
    // "abcd" plus its terminator fits in six bytes. The same result in a five-byte buffer aborts,
    // as does a longer one.
    EXPECT_EQ(buf, kStrCat(buf, "cd", sizeof(buf)));
    EXPECT_STREQ("abcd", buf);
    char full[5] = "ab";
    EXPECT_DEATH(kStrCat(full, "cd", sizeof(full)), "");
    EXPECT_DEATH(kStrCat(full, "cdefgh", sizeof(full)), "");
}

TEST(kStrDup, CopiesToTheHeap)
{
    const char* text = "duplicate me";
    // The copy is a separate heap block, freed with kDeleteArray. A null source aborts.
    char* copy = kStrDup(text);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(text, copy);
    EXPECT_STREQ(text, copy);
    kDeleteArray(copy);
    EXPECT_DEATH(kStrDup(nullptr), "");
}

TEST(kFourCCToString, LowestByteFirst)
{
    // The lowest byte is printed first, so the text reads reversed against K_FOURCC's arguments:
    // 'S','A','V','E' gives "EVAS".
    EXPECT_STREQ("EVAS", kFourCCToString(K_FOURCC('S', 'A', 'V', 'E')));
    const char* first = kFourCCToString(K_FOURCC('A', 'B', 'C', 'D'));
    EXPECT_STREQ("DCBA", first);
    // the buffer is shared between calls
    EXPECT_EQ(first, kFourCCToString(K_FOURCC('W', 'X', 'Y', 'Z')));
    // The later call rewrote the text that first points to.
    EXPECT_STREQ("ZYXW", first);
}

//--- time, random, memory -----------------------------------------------------
TEST(kSleep, SleepsAtLeastTheWholeMilliseconds)
{
    const double start = os::MonotonicSeconds();
    kSleep(0.02);
    // 0.019 leaves a millisecond of slack for reading the clock. Zero and negative durations
    // return without aborting.
    EXPECT_GE(os::MonotonicSeconds() - start, 0.019);
    kSleep(0.0);
    kSleep(-1.0);
}

TEST(kRand, FifteenBitsAndReproducible)
{
    // The first 16 draws are kept for replay. The highest draw must come within 100 of K_RAND_MAX.
    // Reseeding with 7 repeats the sequence, and seed 8 gives a different first draw.
    kSeedRand(7);
    std::vector<int> first;
    int highest = 0;
    for (int i = 0; i < 10000; i++) {
        const int r = kRand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, K_RAND_MAX);
        highest = r > highest ? r : highest;
        if (i < 16) {
            first.push_back(r);
        }
    }
    // the whole range is used, not a narrow part of it
    EXPECT_GT(highest, K_RAND_MAX - 100);
    kSeedRand(7);
    for (int expected : first) {
        EXPECT_EQ(expected, kRand());
    }
    kSeedRand(8);
    EXPECT_NE(first[0], kRand());
}

TEST(kRand, SkippingEqualsDrawingOneByOne)
{
    // kRandFrom advances a state in place. kSkipRand must reach the same state in one call, for
    // counts from 0 up to 1048575 and seeds up to 0xFFFFFFFF.
    const struct
    {
        uint seed;
        uint count;
    } cases[] = { { 1, 0 }, { 1, 1 }, { 7, 2 }, { 12345, 3 }, { 0xFFFFFFFFu, 1000 }, { 99, 1048575 } };
    for (const auto& c : cases) {
        uint drawn = c.seed;
        for (uint i = 0; i < c.count; i++) {
            kRandFrom(drawn);
        }
        uint skipped = c.seed;
        kSkipRand(skipped, c.count);
        EXPECT_EQ(drawn, skipped) << c.seed << " " << c.count;
    }
}

TEST(kRand, StateReadBackRestoresTheSequence)
{
    kSeedRand(5);
    kRand();
    // The state read after one draw, passed back to kSeedRand, makes the next draw repeat, so a
    // sequence can be saved and resumed.
    const uint state = kGetRandState();
    const int next = kRand();
    kSeedRand(state);
    EXPECT_EQ(next, kRand());
}

TEST(kMemoryStats, AllZero)
{
    // Starting at -1 shows that the call writes each output. All three report zero.
    int highWater = -1;
    int total = -1;
    int count = -1;
    kMemoryStats(highWater, total, count);
    EXPECT_EQ(0, highWater);
    EXPECT_EQ(0, total);
    EXPECT_EQ(0, count);
}
