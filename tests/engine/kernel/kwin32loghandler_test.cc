#include "kernel/kwin32loghandler.h"
#include "kernel/kenv.h"
#include "kernel/klinebuffer.h"
#include "platform/os/osmessagebox.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

/// A kernel whose local application data folder is a temp folder.
class kWin32LogHandlerTest : public kKernelFixture
{
protected:
    void SetUp() override
    {
        // A death test's child runs the test again; it must log where the
        // parent looks, so the folder is handed down in the environment.
        const char* inherited = getenv("KESTREL_LOGHANDLER_TEST_DIR");
        dataFolder = inherited ? inherited : dir.Path();
        setenv("KESTREL_LOGHANDLER_TEST_DIR", dataFolder.c_str(), 1);
        setenv("XDG_DATA_HOME", dataFolder.c_str(), 1);
        setenv("KESTREL_NONINTERACTIVE", "1", 1);
    }
    void TearDown() override
    {
        unsetenv("KESTREL_LOGHANDLER_TEST_DIR");
        // The kernel must not keep a handler that dies with the test.
        kernel->SetLogHandler(&kernel.log);
        handlers.clear();
    }

    /// A new handler for the application, installed (and so opened).
    kWin32LogHandler& Install(const char* app = "Demo")
    {
        handlers.emplace_back(new kWin32LogHandler(app));
        kernel->SetLogHandler(handlers.back().get());
        return *handlers.back();
    }

    std::string Log(const char* app = "Demo") const
    {
        return kTestTempDir::ReadFile(dataFolder + "/TamberWorks/Kestrel2/" + app + ".log");
    }
    /// The non-empty lines of the ring, oldest first, joined.
    static std::string Ring(kLogHandler& handler)
    {
        const char* lines[K_NUM_LINES];
        const int n = handler.GetLineBuffer()->GetLines(lines, K_NUM_LINES);
        std::string text;
        for (int i = n - 1; i >= 0; i--) {
            text += lines[i];
        }
        return text;
    }

    kTestTempDir dir;
    std::string dataFolder;
    std::vector<std::unique_ptr<kWin32LogHandler>> handlers;
};

TEST_F(kWin32LogHandlerTest, LogFileIsRewrittenAtEveryStart)
{
    kWin32LogHandler& first = Install();
    EXPECT_TRUE(first.IsOpen());
    kPrintf("first run %d\n", 1);
    kPrintf("%s", "no line end");
    kernel->SetLogHandler(&kernel.log);
    EXPECT_FALSE(first.IsOpen());
    EXPECT_EQ("first run 1\nno line end", Log());

    Install();
    kPrintf("second run\n");
    EXPECT_EQ("second run\n", Log());
    // Each line is in the file at once, not only when the log is closed.
    kPrintf("more\n");
    EXPECT_EQ("second run\nmore\n", Log());
}

TEST_F(kWin32LogHandlerTest, LinesGoToFileAndRingButNotToStandardOutput)
{
    kWin32LogHandler& handler = Install();
    testing::internal::CaptureStdout();
    kPrintf("to the log\n");
    kMessage("a message %d\n", 5);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ("to the log\na message 5\n", Log());
    EXPECT_EQ("to the loga message 5", Ring(handler));
}

TEST_F(kWin32LogHandlerTest, LongLinesAreCutInTheFile)
{
    kWin32LogHandler& handler = Install();
    const std::string longText(3000, 'x');
    kPrintf("%s\n", longText.c_str());
    EXPECT_EQ(std::string(1023, 'x'), Log());
    // The ring keeps up to 2047 characters of it, wrapped into its lines.
    EXPECT_EQ(std::string(2047, 'x'), Ring(handler));
}

TEST_F(kWin32LogHandlerTest, LogThatCannotBeOpenedStopsNothing)
{
    dir.Write("blocked", "a file where the data folder should be");
    setenv("XDG_DATA_HOME", (dir / "blocked").c_str(), 1);
    kWin32LogHandler& handler = Install();
    EXPECT_TRUE(handler.IsOpen());
    kPrintf("still %s\n", "working");
    kMessage("and messages too\n");
    EXPECT_EQ("still workingand messages too", Ring(handler));
}

TEST_F(kWin32LogHandlerTest, NoBoxWaitsWithoutADisplay)
{
    unsetenv("KESTREL_NONINTERACTIVE");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(os::MessageBoxesInteractive());
    Install();
    // Would wait for a click if a box were shown.
    kMessage("only in the log\n");
    EXPECT_EQ("only in the log\n", Log());

    setenv("DISPLAY", ":0", 1);
    setenv("KESTREL_NONINTERACTIVE", "1", 1);
    EXPECT_FALSE(os::MessageBoxesInteractive());
}

using kWin32LogHandlerDeathTest = kWin32LogHandlerTest;

TEST_F(kWin32LogHandlerDeathTest, FatalErrorReachesTheLogFile)
{
    // The window id the window handler publishes; minimizing finds no window.
    static_cast<kEnv*>(kernel->New("kenv", "/sys/env/hwnd"))->SetI(3);
    EXPECT_DEATH(
        {
            kWin32LogHandler* handler = kNew(kWin32LogHandler)("Crash");
            kernel->SetLogHandler(handler);
            kPrintf("before\n");
            kError("fatal error %d\n", 7);
        },
        "");
    EXPECT_EQ("before\nfatal error 7\n", Log("Crash"));
}

// A player who started the program from a terminal reads the fatal text
// there once, also when no box is shown; a text without a line end gets
// one, so that nothing runs on behind it.
TEST_F(kWin32LogHandlerDeathTest, FatalErrorReachesStandardErrorOnce)
{
    EXPECT_DEATH(
        {
            kernel->SetLogHandler(kNew(kWin32LogHandler)("Crash"));
            kError("fatal error %d in '%s'\n", 7, "a/file");
        },
        "^fatal error 7 in 'a/file'\n$");
    EXPECT_DEATH(
        {
            kernel->SetLogHandler(kNew(kWin32LogHandler)("Crash"));
            kError("no line end");
        },
        "^no line end\n$");
}

} // namespace
