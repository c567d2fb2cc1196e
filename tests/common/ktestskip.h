#ifndef K_TESTSKIP_H
#define K_TESTSKIP_H
//------------------------------------------------------------------------------
/**
    A test that cannot run on this machine (no OpenGL 3.3 context, no
    decimal-comma locale) skips. Under CI (CI=true) the install step has set
    the machine up for every test, so the same test fails instead: a machine
    without GL cannot pass the pixel tests silently.

        if (!OpenGl(64, 64)) {
            K_TEST_NO_GL();
        }
        if (!found) {
            K_TEST_CANNOT_RUN() << "no locale with a decimal comma is installed";
        }
*/
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

/// True in a CI run: CI is set, and not to "false" or "0".
inline bool kTestUnderCi()
{
    const char* ci = getenv("CI");
    return ci && *ci && 0 != strcmp(ci, "false") && 0 != strcmp(ci, "0");
}

inline ::testing::TestPartResult::Type kTestCannotRunResult()
{
    return kTestUnderCi() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip;
}

inline const char* kTestCannotRunNote()
{
    return kTestUnderCi() ? "Failed: a CI run skips nothing, and this test cannot run here" : "";
}

/// Ends the test as GTEST_SKIP() does, or as GTEST_FAIL() does under CI;
/// the reason streams after it.
#define K_TEST_CANNOT_RUN() \
    return GTEST_MESSAGE_AT_(__FILE__, __LINE__, kTestCannotRunNote(), kTestCannotRunResult())

#define K_TEST_NO_GL() K_TEST_CANNOT_RUN() << "no OpenGL 3.3 core context can be made here"

#endif
