/*
 * Tests the folder lookups, which follow the XDG base-directory conventions. kTestScopedEnv sets
 * an environment variable, or unsets it with nullptr, and restores it when its scope ends, so
 * inner blocks can test each case in isolation. The lookups are expected to read the environment
 * and the user-dirs file each time they are called.
 */
#include "platform/os/osfolders.h"
#include "common/ktestenv.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>


TEST(osFolders, ProgramPathIsThisTest)
{
    const std::string exe = os::ProgramPath();
    // The path must be absolute, must name an existing regular file, and must be this test binary.
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ('/', exe[0]);
    EXPECT_TRUE(std::filesystem::is_regular_file(exe));
    EXPECT_NE(std::string::npos, exe.find("test_platform_os"));
}

TEST(osFolders, XdgVariablesAndFallbacks)
{
    kTestScopedEnv home("HOME", "/home/someone");
    {
        kTestScopedEnv data("XDG_DATA_HOME", "/data/here/");
        kTestScopedEnv config("XDG_CONFIG_HOME", "/cfg");
        kTestScopedEnv tmp("TMPDIR", "/scratch");
        // The trailing slash of XDG_DATA_HOME is dropped.
        EXPECT_EQ("/data/here", os::LocalAppDataFolder());
        EXPECT_EQ("/cfg", os::ConfigFolder());
        EXPECT_EQ("/scratch", os::TempFolder());
    }
    {
        // Relative values are not valid XDG folders.
        kTestScopedEnv data("XDG_DATA_HOME", "relative");
        kTestScopedEnv config("XDG_CONFIG_HOME", nullptr);
        kTestScopedEnv tmp("TMPDIR", nullptr);
        kTestScopedEnv docs("XDG_DOCUMENTS_DIR", nullptr);
        // With the variables unset or not absolute, each folder falls back to a path under HOME,
        // and the temp folder falls back to /tmp.
        EXPECT_EQ("/home/someone/.local/share", os::LocalAppDataFolder());
        EXPECT_EQ("/home/someone/.config", os::ConfigFolder());
        EXPECT_EQ("/tmp", os::TempFolder());
        EXPECT_EQ("/home/someone/Documents", os::DocumentsFolder());
        EXPECT_EQ("/home/someone", os::HomeFolder());
    }
}

TEST(osFolders, DocumentsFromUserDirsFile)
{
    kTestTempDir dir;
    dir.Write("cfg/user-dirs.dirs",
              "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    kTestScopedEnv home("HOME", "/home/someone");
    kTestScopedEnv docs("XDG_DOCUMENTS_DIR", nullptr);
    kTestScopedEnv config("XDG_CONFIG_HOME", (dir / "cfg").c_str());
    EXPECT_EQ("/home/someone/Papers", os::DocumentsFolder());

    // Rewritten after the first lookup, so DocumentsFolder must read the file again. A value that
    // is just the home folder is not taken, and the Documents fallback is used.
    dir.Write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n");
    EXPECT_EQ("/home/someone/Documents", os::DocumentsFolder());
    {
        // The variable wins over the file.
        kTestScopedEnv direct("XDG_DOCUMENTS_DIR", "/elsewhere/docs");
        EXPECT_EQ("/elsewhere/docs", os::DocumentsFolder());
    }
}

TEST(osFolders, EnsureFolderCreatesParents)
{
    kTestTempDir dir;
    // Creates every missing parent, and succeeds again when the folder already exists.
    EXPECT_TRUE(os::EnsureFolder(dir / "a/b/c"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
    EXPECT_TRUE(os::EnsureFolder(dir / "a/b/c"));
    dir.Write("file", "x");
    // Fails when the path is a file, lies below a file, or is empty.
    EXPECT_FALSE(os::EnsureFolder(dir / "file"));
    EXPECT_FALSE(os::EnsureFolder(dir / "file/below"));
    EXPECT_FALSE(os::EnsureFolder(""));
}
