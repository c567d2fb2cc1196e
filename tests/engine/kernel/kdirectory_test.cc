/*
 * Checks directory listing through the file server's directory objects, on a temporary folder
 * assigned as "tmp:". After a successful Open the first entry is already current, so walks read an
 * entry before advancing. Entry names come back as full paths, and only the top level is listed.
 * The fixture closes a directory left open before deleting it, because deleting an open one logs a
 * warning.
 */
#include "kernel/kdirectory.h"
#include "kernel/kfileserver2.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

class DirectoryTest : public kKernelFixture
{
protected:
    DirectoryTest() : dirObj(kFileServer2::Instance()->NewDirectoryObject())
    {
        // Paths such as "tmp:a.txt" resolve into the temporary folder.
        kFileServer2::Instance()->SetAssign("tmp", this->dir.Path().c_str());
    }
    ~DirectoryTest() override
    {
        if (this->dirObj->IsOpen()) {
            this->dirObj->Close();
        }
        kDelete(this->dirObj);
    }

    kTestTempDir dir;
    kDirectory* dirObj;
};

} // namespace

TEST_F(DirectoryTest, WalksEntriesWithFullNames)
{
    dir.Write("a.txt", "a");
    dir.Write("sub/b.txt", "b");
    ASSERT_TRUE(dirObj->Open("tmp:"));
    EXPECT_FALSE(dirObj->IsEmpty());
    EXPECT_STREQ(dir.Path().c_str(), dirObj->GetPath().Get());
    std::set<std::string> files, dirs;
    // Open already points at the first entry, so each pass reads before SetToNextEntry.
    do {
        (dirObj->GetEntryType() == kDirectory::DIRECTORY ? dirs : files).insert(dirObj->GetEntryName());
    } while (dirObj->SetToNextEntry());
    // sub/b.txt is absent: the walk stays at the top level.
    EXPECT_EQ((std::set<std::string>{ dir / "a.txt" }), files);
    EXPECT_EQ((std::set<std::string>{ dir / "sub" }), dirs);
    // Again from the start.
    EXPECT_TRUE(dirObj->SetToFirstEntry());
    dirObj->Close();
    EXPECT_FALSE(dirObj->IsOpen());
}

TEST_F(DirectoryTest, EmptyFolderAndNonFolders)
{
    dir.MakeDir("empty");
    dir.Write("plain", "x");
    ASSERT_TRUE(dirObj->Open("tmp:empty"));
    EXPECT_TRUE(dirObj->IsEmpty());
    // An empty folder has no first entry.
    EXPECT_FALSE(dirObj->SetToFirstEntry());
    dirObj->Close();

    // A plain file or a missing path fails to open and leaves the object closed.
    EXPECT_FALSE(dirObj->Open("tmp:plain"));
    EXPECT_FALSE(dirObj->IsOpen());
    EXPECT_FALSE(dirObj->Open("tmp:missing"));
    EXPECT_FALSE(dirObj->IsOpen());
}

TEST_F(DirectoryTest, RootFolderNamesHaveOneSlash)
{
    ASSERT_TRUE(dirObj->Open("/"));
    ASSERT_FALSE(dirObj->IsEmpty());
    const std::string name = dirObj->GetEntryName();
    EXPECT_EQ('/', name[0]);
    // The root joins with entry names without doubling the slash.
    EXPECT_NE('/', name[1]);
}

TEST_F(DirectoryTest, DestroyedWhileOpenWarns)
{
    // Muting keeps the expected warning off the output while the log still records it.
    kernel.log.Mute();
    kDirectory* d = kFileServer2::Instance()->NewDirectoryObject();
    ASSERT_TRUE(d->Open("tmp:"));
    kDelete(d);
    EXPECT_TRUE(kernel.log.Contains("Warning: Directory destroyed before closing\n"));
}

TEST_F(DirectoryTest, ClosedDirectoryAsserts)
{
    // Close and SetToNextEntry need an open directory, and Open with an empty path dies too.
    EXPECT_DEATH(dirObj->Close(), "");
    EXPECT_DEATH(dirObj->SetToNextEntry(), "");
    EXPECT_DEATH(dirObj->Open(""), "");
}
