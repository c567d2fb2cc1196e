/*
 * Tests the preferences file layer: how the file path is built from the environment, that a map of
 * strings is written and read back unchanged, and how missing and malformed files are reported.
 * The tests also check that a save goes through a temporary file beside the target, so an
 * interrupted or failing save leaves the previous file readable. Each test gets a fresh temporary
 * folder from the fixture, and every path used lives under it.
 */
#include "platform/os/osprefs.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{

class OsPrefsTest : public ::testing::Test
{
protected:
    // Declared before path so that it is constructed first, because path's initializer uses it.
    kTestTempDir dir;
    std::string path = dir / "Company/App.prefs";
};

TEST_F(OsPrefsTest, PathFollowsTheSettingsFolder)
{
    // With XDG_CONFIG_HOME set, the file sits directly under it as company folder and app file;
    // the variable is process-wide, so it is unset again below.
    setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    // Separators in a name are replaced, so "a/b" becomes the folder a_b and ".." becomes the file
    // _.prefs, as checked next.
    EXPECT_EQ(dir / "TamberWorks/Tumble.prefs", os::PrefFilePath("TamberWorks", "Tumble"));
    // A name is always one folder level.
    EXPECT_EQ(dir / "a_b/_.prefs", os::PrefFilePath("a/b", ".."));

    unsetenv("XDG_CONFIG_HOME");
    // Without XDG_CONFIG_HOME the path falls back to HOME/.config; HOME stays pointing at this
    // test's folder after the test.
    setenv("HOME", dir.Path().c_str(), 1);
    EXPECT_EQ(dir / ".config/C/A.prefs", os::PrefFilePath("C", "A"));
}

TEST_F(OsPrefsTest, ValuesRoundTripWithEveryAwkwardCharacter)
{
    // Keys and values hold '=', line feeds, CR LF, literal backslashes and bytes above 0x7f, so
    // the file format must escape all of them to read back equal.
    os::PrefValues values;
    values["plain"] = "0.500000";
    values["empty"] = "";
    values["a=b"] = "c=d";
    values["multi\nline"] = "one\ntwo\r\nthree";
    values["back\\slash"] = "\\n is not a line feed";
    // The literal is split so that the e is not taken as part of the preceding hex escape.
    values["latin1"] = "Gr\xf6\xdf" "e";
    ASSERT_TRUE(os::WritePrefFile(path, values));

    os::PrefValues read;
    std::string error;
    // The error text is printed only when the read does not report PrefsRead.
    ASSERT_EQ(os::PrefsRead, os::ReadPrefFile(path, read, error)) << error;
    EXPECT_EQ(values, read);
    // A successful save leaves no temporary file next to the target.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(OsPrefsTest, MissingFileReadsAsEmpty)
{
    os::PrefValues read;
    // A stale entry shows that ReadPrefFile clears the output map even when the file is absent.
    read["stale"] = "x";
    std::string error;
    EXPECT_EQ(os::PrefsMissing, os::ReadPrefFile(path, read, error));
    EXPECT_TRUE(read.empty());
}

TEST_F(OsPrefsTest, BrokenFilesAreReportedWithTheirLine)
{
    struct Case
    {
        const char* content;
        const char* errorPart;
    };
    // Each case pairs broken content with a fragment the error must contain: the first line must
    // be the header, the last line must end with a line feed, each line needs a separator and a
    // non-empty key, and an unknown escape such as \q or a backslash at the line end is refused.
    const Case cases[] = {
        {"", "empty"},
        {"key=value\n", "line 1"},
        {"# kestrel preferences\nkey=value", "line end"},
        {"# kestrel preferences\na=1\nno separator\n", "line 3"},
        {"# kestrel preferences\n=value\n", "empty key"},
        {"# kestrel preferences\nkey=bad \\q escape\n", "line 2"},
        {"# kestrel preferences\nkey=trailing\\\n", "line 2"},
    };
    for (const Case& c : cases) {
        dir.Write("Company/App.prefs", c.content);
        os::PrefValues read;
        std::string error;
        EXPECT_EQ(os::PrefsBroken, os::ReadPrefFile(path, read, error)) << c.content;
        EXPECT_NE(std::string::npos, error.find(c.errorPart)) << c.content << " -> " << error;
        EXPECT_TRUE(read.empty());
    }
}

TEST_F(OsPrefsTest, BrokenFileIsReplacedByTheNextWrite)
{
    // Content that fails to parse does not stop a save over it.
    dir.Write("Company/App.prefs", "garbage");
    os::PrefValues values;
    values["k"] = "v";
    ASSERT_TRUE(os::WritePrefFile(path, values));
    os::PrefValues read;
    std::string error;
    EXPECT_EQ(os::PrefsRead, os::ReadPrefFile(path, read, error));
    EXPECT_EQ(values, read);
}

TEST_F(OsPrefsTest, HalfWrittenTemporaryFileChangesNothing)
{
    os::PrefValues values;
    values["volume"] = "7";
    ASSERT_TRUE(os::WritePrefFile(path, values));
    // What a crash in the middle of a save leaves behind.
    dir.Write("Company/App.prefs.tmp", "# kestrel preferences\nvolume=9");

    // The leftover temporary holds a well-formed header and another volume; the read must ignore
    // it and take the real file.
    os::PrefValues read;
    std::string error;
    ASSERT_EQ(os::PrefsRead, os::ReadPrefFile(path, read, error));
    EXPECT_EQ("7", read["volume"]);

    values["volume"] = "8";
    // The next save must replace the stale temporary rather than fail on it.
    ASSERT_TRUE(os::WritePrefFile(path, values));
    ASSERT_EQ(os::PrefsRead, os::ReadPrefFile(path, read, error));
    EXPECT_EQ("8", read["volume"]);
}

TEST_F(OsPrefsTest, FailedWriteKeepsTheOldFile)
{
    os::PrefValues values;
    values["volume"] = "7";
    ASSERT_TRUE(os::WritePrefFile(path, values));
    // A folder where the temporary file should go makes the save fail.
    dir.MakeDir("Company/App.prefs.tmp");
    values["volume"] = "8";
    // The save reports false, and the read below shows that the old file was left as it was.
    EXPECT_FALSE(os::WritePrefFile(path, values));

    os::PrefValues read;
    std::string error;
    ASSERT_EQ(os::PrefsRead, os::ReadPrefFile(path, read, error));
    EXPECT_EQ("7", read["volume"]);
}

} // namespace
