/*
 * Tests the file handle layer on real files in a kTestTempDir. It covers opening with each access
 * mode, reading, writing, seeking, size, end-of-file and write time on open handles, plus
 * renaming, deleting and paths that must fail. ReadAll drains a handle from its current position,
 * so tests seek first where needed.
 */
#include "platform/os/osfile.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Reads in 16-byte chunks until ReadFile returns 0 or less, starting from the handle's current
// position.
std::string ReadAll(os::FileHandle h)
{
    std::string out;
    char buf[16];
    int n;
    while ((n = os::ReadFile(h, buf, sizeof(buf))) > 0) {
        out.append(buf, size_t(n));
    }
    return out;
}

} // namespace

TEST(osFile, AccessModes)
{
    kTestTempDir dir;
    const std::string path = dir / "a.txt";

    // Reading needs an existing file.
    EXPECT_EQ(os::InvalidFileHandle, os::OpenFile(path.c_str(), os::AccessRead));
    EXPECT_EQ(os::InvalidFileHandle, os::OpenFile(path.c_str(), os::AccessNone));

    os::FileHandle h = os::OpenFile(path.c_str(), os::AccessWrite);
    ASSERT_NE(os::InvalidFileHandle, h);
    EXPECT_EQ(5, os::WriteFile(h, "hello", 5));
    os::CloseFile(h);

    h = os::OpenFile(path.c_str(), os::AccessRead);
    ASSERT_NE(os::InvalidFileHandle, h);
    EXPECT_EQ("hello", ReadAll(h));
    // A handle opened for reading writes nothing and reports 0 instead of failing.
    EXPECT_EQ(0, os::WriteFile(h, "x", 1));
    os::CloseFile(h);

    // No access: the file opens but neither reads nor writes.
    h = os::OpenFile(path.c_str(), os::AccessNone);
    ASSERT_NE(os::InvalidFileHandle, h);
    char c;
    EXPECT_EQ(0, os::ReadFile(h, &c, 1));
    EXPECT_EQ(0, os::WriteFile(h, "x", 1));
    // No access does not truncate: the 5 bytes written earlier are still there.
    EXPECT_EQ(5, os::FileSize(h));
    os::CloseFile(h);

    // Write access truncates; both accesses together too.
    h = os::OpenFile(path.c_str(), os::AccessRead | os::AccessWrite);
    ASSERT_NE(os::InvalidFileHandle, h);
    EXPECT_EQ(0, os::FileSize(h));
    EXPECT_EQ(2, os::WriteFile(h, "ab", 2));
    // After the write the position is at 2, the end, so it must go back to the start before
    // reading.
    EXPECT_TRUE(os::SeekFile(h, 0, os::SeekStart));
    EXPECT_EQ("ab", ReadAll(h));
    os::CloseFile(h);
}

TEST(osFile, DirectoryNeverOpensAsFile)
{
    kTestTempDir dir;
    dir.MakeDir("sub");
    const std::string sub = dir / "sub";
    for (int access : {int(os::AccessNone), int(os::AccessRead), int(os::AccessWrite),
                       int(os::AccessRead | os::AccessWrite)}) {
        EXPECT_EQ(os::InvalidFileHandle, os::OpenFile(sub.c_str(), access)) << access;
    }
    // DeleteFile does not remove directories either.
    EXPECT_FALSE(os::DeleteFile(sub.c_str()));
}

TEST(osFile, SeekTellSizeEof)
{
    kTestTempDir dir;
    dir.Write("f", "0123456789");
    os::FileHandle h = os::OpenFile((dir / "f").c_str(), os::AccessRead);
    ASSERT_NE(os::InvalidFileHandle, h);
    EXPECT_EQ(10, os::FileSize(h));
    EXPECT_FALSE(os::FileEof(h));
    EXPECT_TRUE(os::SeekFile(h, 0, os::SeekEnd));
    EXPECT_EQ(10, os::TellFile(h));
    EXPECT_TRUE(os::FileEof(h));
    EXPECT_TRUE(os::SeekFile(h, -4, os::SeekCurrent));
    EXPECT_EQ(6, os::TellFile(h));
    // A negative absolute position fails and leaves the position where it was, at 6.
    EXPECT_FALSE(os::SeekFile(h, -1, os::SeekStart));
    EXPECT_EQ(6, os::TellFile(h));
    // Beyond the end is allowed and counts as the end.
    EXPECT_TRUE(os::SeekFile(h, 20, os::SeekStart));
    EXPECT_TRUE(os::FileEof(h));
    char buf[4];
    EXPECT_EQ(0, os::ReadFile(h, buf, 4));
    // ReadFileAt reads from offset 7, giving the 3 bytes left up to the end, and does not move the
    // position, which stays at 20.
    EXPECT_EQ(3, os::ReadFileAt(h, 7, buf, 4));
    EXPECT_EQ('7', buf[0]);
    EXPECT_EQ(20, os::TellFile(h));
    EXPECT_NE(0u, os::FileWriteTime(h));
    os::CloseFile(h);
}

TEST(osFile, WriteTimeCountsFrom1601)
{
    kTestTempDir dir;
    dir.Write("f", "x");
    os::FileHandle h = os::OpenFile((dir / "f").c_str(), os::AccessRead);
    ASSERT_NE(os::InvalidFileHandle, h);
    // 2020-01-01 in 100-ns steps since 1601 is about 1.3e17.
    EXPECT_GT(os::FileWriteTime(h), 132223104000000000ULL);
    os::CloseFile(h);
}

TEST(osFile, RenameReplacesTarget)
{
    kTestTempDir dir;
    dir.Write("new.tmp", "new");
    dir.Write("file", "old");
    // The target "file" already exists and is replaced.
    EXPECT_TRUE(os::RenameFile((dir / "new.tmp").c_str(), (dir / "file").c_str()));
    EXPECT_EQ("new", dir.Read("file"));
    EXPECT_FALSE(os::RenameFile((dir / "missing").c_str(), (dir / "file").c_str()));
    EXPECT_TRUE(os::DeleteFile((dir / "file").c_str()));
    // A second delete fails because the file is gone.
    EXPECT_FALSE(os::DeleteFile((dir / "file").c_str()));
}

TEST(osFile, OverlongPathFails)
{
    const std::string longPath = "/tmp/" + std::string(5000, 'a');
    // A path of 5005 characters is refused, as is the empty path.
    EXPECT_EQ(os::InvalidFileHandle, os::OpenFile(longPath.c_str(), os::AccessWrite));
    EXPECT_EQ(os::InvalidFileHandle, os::OpenFile("", os::AccessRead));
}
