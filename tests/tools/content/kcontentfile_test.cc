/*
 * kContentFile is expected to write to a ".tmp" file beside the target, and Commit then moves
 * those bytes onto the target name. A file destroyed without Commit leaves the old file as it was
 * and removes the ".tmp". Open is expected to create missing folders and to fail, naming the path
 * in the log, when a plain file stands where a folder must go.
 */
#include "tools/content/kcontentfile.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "kernel/kfileserver2.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

class kContentFileTest : public kKernelFixture
{
protected:
    kContentFileTest()
    {
        // The log is muted, yet it still records messages, which the last test searches with
        // Contains.
        this->kernel.log.Mute();
        // The "out:" assign points into the temp folder, so "out:a/old.bin" is written to
        // dir/a/old.bin.
        kFileServer2::Instance()->SetAssign("out", (this->dir.Path() + "/").c_str());
    }

    bool Exists(const std::string& rel) const { return std::filesystem::exists(this->dir / rel); }

    kTestTempDir dir;
};

} // namespace

TEST_F(kContentFileTest, OnlyACommittedFileTakesTheName)
{
    this->dir.Write("a/old.bin", "old");
    {
        kContentFile file;
        ASSERT_TRUE(file.Open("out:a/old.bin"));
        ASSERT_TRUE(file.Write("new!", 4));
        // Until the commit the old file stands and the new bytes wait aside.
        EXPECT_EQ("old", this->dir.Read("a/old.bin"));
        EXPECT_TRUE(this->Exists("a/old.bin.tmp"));
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ("new!", this->dir.Read("a/old.bin"));
    EXPECT_FALSE(this->Exists("a/old.bin.tmp"));
}

TEST_F(kContentFileTest, AFileLeftUncommittedLeavesNothingBehind)
{
    this->dir.Write("kept.bin", "kept");
    {
        kContentFile file;
        ASSERT_TRUE(file.Open("out:kept.bin"));
        ASSERT_TRUE(file.Write("half", 4));
    }
    EXPECT_EQ("kept", this->dir.Read("kept.bin"));
    EXPECT_FALSE(this->Exists("kept.bin.tmp"));
}

TEST_F(kContentFileTest, MakesMissingFoldersAndNamesAFileItCannotWrite)
{
    {
        kContentFile file;
        ASSERT_TRUE(file.Open("out:deep/er/x.bin"));
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_TRUE(this->Exists("deep/er/x.bin"));

    // A plain file stands where a folder would have to be.
    this->dir.Write("plain", "x");
    kContentFile blocked;
    EXPECT_FALSE(blocked.Open("out:plain/y.bin"));
    EXPECT_TRUE(this->kernel.log.Contains("plain/y.bin"));
}
