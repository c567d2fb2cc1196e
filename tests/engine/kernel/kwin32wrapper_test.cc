/*
 * Checks how the wrapper finds user folders from XDG_DATA_HOME and XDG_DOCUMENTS_DIR, both set
 * before the test kernel starts. The create flag decides whether a missing data folder is made,
 * and a path below a plain file makes the lookup fail and leaves the result empty.
 */
#include "kernel/kwin32wrapper.h"
#include "common/ktestenv.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(kWin32Wrapper, FolderLookUp)
{
    kTestTempDir dir;
    const std::string data = dir / "xdg/data";
    const std::string docs = dir / "docs";
    kTestScopedEnv dataHome("XDG_DATA_HOME", data.c_str());
    kTestScopedEnv docsDir("XDG_DOCUMENTS_DIR", docs.c_str());
    kTestKernel kernel;
    const kWin32Wrapper* wrapper = kWin32Wrapper::Instance();
    EXPECT_EQ(1, wrapper->GetPlatform());

    kString path;
    EXPECT_TRUE(wrapper->GetFolderPath(kWin32Wrapper::LocalAppData, false, path));
    EXPECT_STREQ(data.c_str(), path.Get());
    // Without the create flag the path is only reported, and the folder is still missing.
    EXPECT_FALSE(std::filesystem::exists(data));
    EXPECT_TRUE(wrapper->GetFolderPath(kWin32Wrapper::LocalAppData, true, path));
    EXPECT_TRUE(std::filesystem::is_directory(data));

    // The file server's "user" assign is the documents folder, made when missing.
    EXPECT_TRUE(std::filesystem::is_directory(docs));
    EXPECT_TRUE(wrapper->GetFolderPath(kWin32Wrapper::Personal, false, path));
    EXPECT_STREQ(docs.c_str(), path.Get());

    dir.Write("file", "x");
    // No folder can be made below a plain file.
    kTestScopedEnv broken("XDG_DATA_HOME", (dir / "file/below").c_str());
    EXPECT_FALSE(wrapper->GetFolderPath(kWin32Wrapper::LocalAppData, true, path));
    EXPECT_TRUE(path.IsEmpty());
}
