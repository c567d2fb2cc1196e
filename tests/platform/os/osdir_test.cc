/*
 * Tests the directory and path helpers against real files made in a kTestTempDir, which removes
 * them afterwards. Each test builds a small tree and checks path info, the read-only flag,
 * directory creation and removal, listing with rewind, and same-file comparison. Missing paths and
 * the empty path are expected to fail without side effects.
 */
#include "platform/os/osdir.h"
#include "platform/os/osfile.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(osDir, PathInfo)
{
    kTestTempDir dir;
    dir.Write("f.txt", "abc");
    dir.MakeDir("sub");
    os::PathInfo info;
    ASSERT_TRUE(os::GetPathInfo((dir / "f.txt").c_str(), info));
    EXPECT_TRUE(info.isFile);
    EXPECT_FALSE(info.isDirectory);
    // The size is the 3 bytes of "abc"; writeTime only has to be set, not equal to any given
    // value.
    EXPECT_EQ(3, info.size);
    EXPECT_NE(0u, info.writeTime);
    EXPECT_TRUE(os::IsDirectory((dir / "sub").c_str()));
    EXPECT_FALSE(os::IsFile((dir / "sub").c_str()));
    EXPECT_FALSE(os::PathExists((dir / "nothing").c_str()));
    EXPECT_FALSE(os::GetPathInfo("", info));
}

TEST(osDir, ReadOnlyBit)
{
    kTestTempDir dir;
    dir.Write("f", "x");
    const std::string f = dir / "f";
    bool ro = true;
    ASSERT_TRUE(os::GetReadOnly(f.c_str(), ro));
    EXPECT_FALSE(ro);
    EXPECT_TRUE(os::SetReadOnly(f.c_str(), true));
    ASSERT_TRUE(os::GetReadOnly(f.c_str(), ro));
    EXPECT_TRUE(ro);
    EXPECT_TRUE(os::SetReadOnly(f.c_str(), false));
    ASSERT_TRUE(os::GetReadOnly(f.c_str(), ro));
    EXPECT_FALSE(ro);
    // A missing file fails both queries and setting, and ro's value after a failure is not
    // checked.
    EXPECT_FALSE(os::GetReadOnly((dir / "missing").c_str(), ro));
    EXPECT_FALSE(os::SetReadOnly((dir / "missing").c_str(), true));
}

TEST(osDir, MakeAndRemove)
{
    kTestTempDir dir;
    const std::string a = dir / "a";
    EXPECT_TRUE(os::MakeDirectory(a.c_str()));
    // MakeDirectory creates one level only: an existing directory and a path whose parent "x" is
    // missing both fail.
    EXPECT_FALSE(os::MakeDirectory(a.c_str()));
    EXPECT_FALSE(os::MakeDirectory((dir / "x/y").c_str()));
    dir.Write("a/f", "x");
    // A directory that still holds a file is refused; it goes once the file is deleted.
    EXPECT_FALSE(os::RemoveDirectory(a.c_str()));
    EXPECT_TRUE(os::DeleteFile((dir / "a/f").c_str()));
    EXPECT_TRUE(os::RemoveDirectory(a.c_str()));
    EXPECT_FALSE(os::PathExists(a.c_str()));
}

TEST(osDir, ListingSkipsDotEntriesAndRewinds)
{
    kTestTempDir dir;
    dir.Write("one.txt", "1");
    dir.Write("two.bin", "2");
    dir.MakeDir("sub");
    os::DirHandle h = os::OpenDirectory(dir.Path().c_str());
    ASSERT_NE(nullptr, h);
    // The second pass runs after RewindDirectory and must see the same entries again. The sets are
    // compared exactly, so "." and ".." must never appear.
    for (int pass = 0; pass < 2; pass++) {
        std::set<std::string> files, dirs;
        bool isDir;
        while (const char* name = os::ReadDirectory(h, isDir)) {
            (isDir ? dirs : files).insert(name);
        }
        EXPECT_EQ((std::set<std::string>{"one.txt", "two.bin"}), files);
        EXPECT_EQ((std::set<std::string>{"sub"}), dirs);
        os::RewindDirectory(h);
    }
    os::CloseDirectory(h);

    EXPECT_EQ(nullptr, os::OpenDirectory((dir / "one.txt").c_str()));
    EXPECT_EQ(nullptr, os::OpenDirectory((dir / "missing").c_str()));

    os::DirHandle empty = os::OpenDirectory((dir / "sub").c_str());
    ASSERT_NE(nullptr, empty);
    bool isDir;
    // An empty directory gives null on the very first read.
    EXPECT_EQ(nullptr, os::ReadDirectory(empty, isDir));
    os::CloseDirectory(empty);
}

TEST(osDir, SameFile)
{
    kTestTempDir dir;
    dir.Write("a", "x");
    dir.Write("b", "x");
    EXPECT_TRUE(os::IsSameFile((dir / "a").c_str(), (dir / "a").c_str()));
    // "./a" names the same file by another spelling; two files with equal content are still
    // different files.
    EXPECT_TRUE(os::IsSameFile((dir / "a").c_str(), (dir / "./a").c_str()));
    EXPECT_FALSE(os::IsSameFile((dir / "a").c_str(), (dir / "b").c_str()));
    EXPECT_FALSE(os::IsSameFile((dir / "a").c_str(), (dir / "missing").c_str()));
}
