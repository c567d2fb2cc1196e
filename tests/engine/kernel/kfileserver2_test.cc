/*
 * Exercises the file server through the tmp assign, which the fixture binds to a fresh temporary
 * folder for each test. The tests cover the expansion of assign prefixes, the assigns kept as kEnv
 * children of /sys/share/assigns, the default assigns taken from the program path and the
 * environment, CRC checksums, folder creation, copying, deletion, read-only flags, listings, file
 * nodes and paths too long for the system. Fatal cases are checked with death tests whose messages
 * must match.
 */
#include "kernel/kdirectory.h"
#include "kernel/kenv.h"
#include "kernel/kfile.h"
#include "kernel/kfilenode.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "common/ktestenv.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// dir is declared after fs, so it is built after fs is set but before the constructor body reads
// its path.
class FileServerTest : public kKernelFixture
{
protected:
    FileServerTest() : fs(kFileServer2::Instance())
    {
        this->fs->SetAssign("tmp", this->dir.Path().c_str());
    }

    // Copies the names into std::string and sorts them, so the comparisons do not depend on the
    // order the server lists entries in.
    std::vector<std::string> Sorted(const kArray<kString>& names)
    {
        std::vector<std::string> out;
        for (int i = 0; i < names.Size(); i++) {
            out.push_back(names[i].Get());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    kFileServer2* fs;
    kTestTempDir dir;
};

} // namespace

TEST_F(FileServerTest, ManglePathTable)
{
    fs->SetAssign("base", "/game/");
    fs->SetAssign("nested", "base:levels\\");
    fs->SetAssign("deep", "nested:one");
    fs->SetAssign("loopa", "loopb:x/");
    fs->SetAssign("loopb", "loopa:y/");
    // The unknown and cyclic assigns produce warnings; muting silences them while the log still
    // records them for the check at the end.
    kernel.log.Mute();
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        { "c:/data/x.txt", "c:/data/x.txt" },
        { "c:\\data\\x.txt", "c:/data/x.txt" },
        { "x:", "x:" },
        { ":abc", ":abc" },
        { "base:", "/game" },
        { "base:data/", "/game/data" },
        { "base:/x", "/game//x" },
        { "nosuch:file", "<unknown_assign>file" },
        { "nested:a.txt", "/game/levels/a.txt" },
        { "deep:z", "/game/levels/one/z" },
        { "relative/path/", "relative/path" },
        { "/", "/" },
        { "", "" },
        // A colon inside a folder name of a real path.
        { "/home/u/my:dir/f", "/home/u/my:dir/f" },
        { "rel/a:b", "rel/a:b" },
        { "loopa:f", nullptr },
    };
    for (const Case& c : cases) {
        const kString out = fs->ManglePath(c.in);
        if (c.out) {
            EXPECT_STREQ(c.out, out.Get()) << c.in;
        } else {
            // A cycle of assigns ends in a path that names no file.
            EXPECT_EQ(0, strncmp(out.Get(), "<unknown_assign>", 16)) << out.Get();
        }
    }
    EXPECT_TRUE(kernel.log.Contains("lead back to themselves"));
}

TEST_F(FileServerTest, AssignsLiveInTheTree)
{
    EXPECT_TRUE(fs->SetAssign("proj", "/p/q\\"));
    EXPECT_STREQ("/p/q/", fs->GetAssign("proj").Get());
    EXPECT_TRUE(fs->SetAssign("proj", "/p/r//"));
    EXPECT_STREQ("/p/r//", fs->GetAssign("proj").Get());
    EXPECT_TRUE(fs->SetAssign("proj", "/p/s"));
    EXPECT_STREQ("/p/s/", fs->GetAssign("proj").Get());
    EXPECT_STREQ("<unknown_assign>", fs->GetAssign("nothing").Get());

    kRoot* assigns = kernel->Lookup("/sys/share/assigns");
    ASSERT_NE(nullptr, assigns);
    // Setting proj three times must update one entry rather than add siblings, so exactly one
    // child bears that name.
    int numProj = 0;
    for (kRoot* c = assigns->GetHead(); c; c = c->GetSucc()) {
        numProj += (0 == strcmp(c->GetName(), "proj")) ? 1 : 0;
    }
    EXPECT_EQ(1, numProj);
    kEnv* env = static_cast<kEnv*>(kernel->Lookup("/sys/share/assigns/proj"));
    ASSERT_NE(nullptr, env);
    EXPECT_STREQ("/p/s/", env->GetS());

    // The defaults, in their order.
    const char* order[] = { "home", "bin", "user", "temp" };
    kRoot* c = assigns->GetHead();
    for (const char* name : order) {
        ASSERT_NE(nullptr, c);
        EXPECT_STREQ(name, c->GetName());
        const kString value = fs->GetAssign(name);
        EXPECT_EQ('/', value[value.Length() - 1]) << name;
        c = c->GetSucc();
    }

    kernel.log.Mute();
    // Empty names and names containing a slash are refused and logged, which is why the log is
    // muted first.
    EXPECT_FALSE(fs->SetAssign("", "/x"));
    EXPECT_FALSE(fs->SetAssign("a/b", "/x"));
}

TEST_F(FileServerTest, ReplacementKeepsAssigns)
{
    fs->SetAssign("proj", "/somewhere");
    // The replacement destroys the old server, yet the fresh one still finds proj, because the
    // entry lives in the object tree; the stored value keeps its added slash.
    kernel->ReplaceFileServer("kfileserver2");
    kFileServer2* fresh = kFileServer2::Instance();
    EXPECT_STREQ("/somewhere/", fresh->GetAssign("proj").Get());
    EXPECT_STREQ("/somewhere/x", fresh->ManglePath("proj:x").Get());
}

TEST_F(FileServerTest, DefaultAssignsFollowTheProgram)
{
    // /proc/self/exe is the Linux link to the running program; bin is its folder with the trailing
    // slash kept. home equals bin here, which by the rule tested below holds when that folder is
    // not named linux.
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string bin = exe.substr(0, exe.rfind('/') + 1);
    EXPECT_STREQ(bin.c_str(), fs->GetAssign("bin").Get());
    EXPECT_STREQ(bin.c_str(), fs->GetAssign("home").Get());
    EXPECT_EQ('/', fs->GetAssign("temp")[0]);
    EXPECT_EQ('/', fs->GetAssign("user")[0]);
}

TEST(kFileServer2Static, HomeRule)
{
    struct Case
    {
        const char* program;
        const char* home;
        const char* bin;
    } cases[] = {
        { "/repo/bin/linux/tumblerun", "/repo/", "/repo/bin/linux/" },
        { "/repo/bin/LINUX/tumblerun", "/repo/", "/repo/bin/LINUX/" },
        { "/repo/build/game", "/repo/build/", "/repo/build/" },
        { "c:\\games\\bin\\Linux\\game.exe", "c:/games/", "c:/games/bin/Linux/" },
        { "/linux/prog", "/", "/linux/" },
        { "/opt/linuxes/prog", "/opt/linuxes/", "/opt/linuxes/" },
    };
    // Worked example: for /repo/bin/linux/tumblerun, bin is the program's folder and, since it is
    // named linux in any letter case, home goes two levels up to /repo/. /linux/prog stops at the
    // root, a folder only starting with linux, as linuxes, leaves home equal to bin, and
    // backslashes come back as slashes.
    for (const Case& c : cases) {
        kString home, bin;
        kFileServer2::ProgramFolders(c.program, home, bin);
        EXPECT_STREQ(c.home, home.Get()) << c.program;
        EXPECT_STREQ(c.bin, bin.Get()) << c.program;
    }
}

TEST(kFileServer2Static, CrcOfKnownData)
{
    // Checksum on a file holding abc must give this same value in the next test.
    EXPECT_EQ(0x2C17398Cu, kFileServer2::Crc("abc", 3));
    EXPECT_EQ(0u, kFileServer2::Crc("", 0));
    // The plain MSB-first CRC-32 without inversion of "123456789".
    EXPECT_EQ(0x89A1897Fu, kFileServer2::Crc("123456789", 9));
}

TEST_F(FileServerTest, Checksum)
{
    dir.Write("abc.txt", "abc");
    dir.Write("empty.txt", "");
    // crc is set to 1 before each call so the test sees Checksum overwrite it; a missing file or a
    // folder makes it fail and leaves 0.
    uint crc = 1;
    EXPECT_TRUE(fs->Checksum("tmp:abc.txt", crc));
    EXPECT_EQ(0x2C17398Cu, crc);
    crc = 1;
    EXPECT_TRUE(fs->Checksum("tmp:empty.txt", crc));
    EXPECT_EQ(0u, crc);
    crc = 1;
    EXPECT_FALSE(fs->Checksum("tmp:missing.txt", crc));
    EXPECT_EQ(0u, crc);
    crc = 1;
    dir.MakeDir("folder");
    EXPECT_FALSE(fs->Checksum("tmp:folder", crc));
    EXPECT_EQ(0u, crc);
}

TEST_F(FileServerTest, MakePath)
{
    // MakePath succeeds when the folders already exist, creates each missing level, and accepts
    // backslashes and a trailing slash; tmp: alone names the temporary folder itself.
    EXPECT_TRUE(fs->MakePath("tmp:"));
    EXPECT_TRUE(fs->MakePath("tmp:a/b/c"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
    EXPECT_TRUE(fs->MakePath("tmp:a/b/c/"));
    EXPECT_TRUE(fs->MakePath("tmp:a\\x\\y"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/x/y"));
    EXPECT_FALSE(fs->MakePath(""));
    // No folder of a relative path exists: nothing is created.
    EXPECT_FALSE(fs->MakePath("kestrel-no-such-folder/b"));
    EXPECT_FALSE(std::filesystem::exists("kestrel-no-such-folder"));
    // A file in the way.
    dir.Write("file", "x");
    // file is a regular file, so no folder can be made below it.
    EXPECT_FALSE(fs->MakePath("tmp:file/below"));
}

TEST_F(FileServerTest, CopyFile)
{
    // The source holds a zero byte and a newline, so the copy must go byte for byte and neither
    // stop at the zero nor change the line end.
    dir.Write("src.bin", std::string("a\0b\nc", 5));
    EXPECT_TRUE(fs->CopyFile("tmp:src.bin", "tmp:dst.bin"));
    EXPECT_EQ(std::string("a\0b\nc", 5), dir.Read("dst.bin"));

    // A read-only target is replaced.
    dir.Write("src.bin", "new content");
    fs->SetFileReadOnly("tmp:dst.bin", true);
    EXPECT_TRUE(fs->IsFileReadOnly("tmp:dst.bin"));
    EXPECT_TRUE(fs->CopyFile("tmp:src.bin", "tmp:dst.bin"));
    EXPECT_EQ("new content", dir.Read("dst.bin"));
    // The replaced target does not keep the read-only flag it had before the copy.
    EXPECT_FALSE(fs->IsFileReadOnly("tmp:dst.bin"));

    dir.Write("empty", "");
    EXPECT_TRUE(fs->CopyFile("tmp:empty", "tmp:empty2"));
    EXPECT_TRUE(std::filesystem::exists(dir / "empty2"));
}

TEST_F(FileServerTest, CopyFileOntoItselfKeepsTheFile)
{
    dir.Write("self.txt", "precious");
    // sub must exist so that sub/../self.txt resolves to the source file.
    dir.MakeDir("sub");
    kernel.log.Mute();
    // Each target names the source: through the same assign, as an absolute path with ./, and by a
    // detour through sub. Every copy is refused and logged, and the content stays intact.
    EXPECT_FALSE(fs->CopyFile("tmp:self.txt", "tmp:self.txt"));
    EXPECT_FALSE(fs->CopyFile("tmp:self.txt", (dir / "./self.txt").c_str()));
    EXPECT_FALSE(fs->CopyFile("tmp:self.txt", "tmp:sub/../self.txt"));
    EXPECT_EQ("precious", dir.Read("self.txt"));
    EXPECT_TRUE(kernel.log.Contains("same file"));
}

TEST_F(FileServerTest, CopyFileWithoutSourceIsFatal)
{
    // A missing source, or a target in a missing folder, ends the process with the matched message
    // instead of returning false.
    EXPECT_DEATH(fs->CopyFile("tmp:missing", "tmp:target"), "could not open source file");
    dir.Write("src", "x");
    EXPECT_DEATH(fs->CopyFile("tmp:src", "tmp:nofolder/target"), "could not open target file");
}

TEST_F(FileServerTest, DeleteAndReadOnly)
{
    dir.Write("f", "x");
    dir.MakeDir("d");
    EXPECT_FALSE(fs->IsFileReadOnly("tmp:f"));
    fs->SetFileReadOnly("tmp:f", true);
    EXPECT_TRUE(fs->IsFileReadOnly("tmp:f"));
    fs->SetFileReadOnly("tmp:f", false);
    EXPECT_FALSE(fs->IsFileReadOnly("tmp:f"));
    // A file that does not exist reports itself as read-only.
    EXPECT_TRUE(fs->IsFileReadOnly("tmp:missing"));

    // DeleteFile refuses a folder, and a second delete of the same file fails.
    EXPECT_FALSE(fs->DeleteFile("tmp:d"));
    EXPECT_TRUE(fs->DeleteFile("tmp:f"));
    EXPECT_FALSE(fs->DeleteFile("tmp:f"));
    dir.Write("d/inner", "x");
    // A folder still holding a file is not removed; it goes once it is empty.
    EXPECT_FALSE(fs->DeleteDirectory("tmp:d"));
    EXPECT_TRUE(fs->DeleteFile("tmp:d/inner"));
    EXPECT_TRUE(fs->DeleteDirectory("tmp:d"));
    EXPECT_FALSE(fs->DirectoryExists("tmp:d"));
}

TEST_F(FileServerTest, ExistsAndListing)
{
    dir.Write("one.txt", "1");
    dir.Write("two.txt", "2");
    dir.MakeDir("sub1");
    dir.Write("sub2/inner.txt", "3");

    EXPECT_TRUE(fs->FileExists("tmp:one.txt"));
    EXPECT_FALSE(fs->FileExists("tmp:sub1"));
    EXPECT_FALSE(fs->FileExists("tmp:nothing"));
    EXPECT_TRUE(fs->DirectoryExists("tmp:sub1"));
    EXPECT_TRUE(fs->DirectoryExists("tmp:"));
    EXPECT_FALSE(fs->DirectoryExists("tmp:one.txt"));
    EXPECT_FALSE(fs->DirectoryExists(""));

    // Listings return full paths in the real folder rather than tmp: paths, with files and folders
    // listed apart; sub2 counts even though it was made only by writing a file into it.
    const std::string base = dir.Path();
    EXPECT_EQ((std::vector<std::string>{ base + "/one.txt", base + "/two.txt" }),
              Sorted(fs->ListFiles("tmp:")));
    EXPECT_EQ((std::vector<std::string>{ base + "/sub1", base + "/sub2" }),
              Sorted(fs->ListDirectories("tmp:")));
    // An empty folder and a missing one both list as nothing.
    EXPECT_EQ(0, fs->ListFiles("tmp:sub1").Size());
    EXPECT_EQ(0, fs->ListFiles("tmp:nothing").Size());
}

TEST_F(FileServerTest, FileNodes)
{
    kFileNode* node = fs->CreateFileNode("log");
    ASSERT_NE(nullptr, node);
    // File nodes are named children of /sys/share/files, and a second node with the same name is
    // fatal.
    EXPECT_EQ(node, kernel->Lookup("/sys/share/files/log"));
    EXPECT_DEATH(fs->CreateFileNode("log"), "file node 'log' exists");
}

TEST_F(FileServerTest, OverlongPathsFailCleanly)
{
    // A 70000-character name is far beyond any path length the system accepts, so each call must
    // report failure; ManglePath alone still returns the whole expanded text.
    const std::string longName(70000, 'n');
    const kString path = (std::string("tmp:") + longName).c_str();
    EXPECT_FALSE(fs->FileExists(path));
    EXPECT_FALSE(fs->DirectoryExists(path));
    EXPECT_FALSE(fs->MakePath(path));
    uint crc = 0;
    EXPECT_FALSE(fs->Checksum(path, crc));
    kFile* f = fs->NewFileObject();
    EXPECT_FALSE(f->Open(path.Get(), "w"));
    // The file object is released even though its open failed.
    f->Release();
    EXPECT_STREQ((dir.Path() + "/" + longName).c_str(), fs->ManglePath(path).Get());
}

TEST(kFileServer2User, AssignIsTheDocumentsFolder)
{
    kTestTempDir dir;
    kTestScopedEnv docs("XDG_DOCUMENTS_DIR", (dir / "My Docs").c_str());
    kTestScopedEnv tmp("TMPDIR", (dir / "scratch/").c_str());
    // The variables are set before the kernel starts so the defaults are taken from them; the
    // documents folder does not exist yet and is created, space included, with a slash added,
    // while the TMPDIR value already ends in one and is kept.
    kTestKernel kernel;
    kFileServer2* fs = kFileServer2::Instance();
    EXPECT_STREQ((dir / "My Docs/").c_str(), fs->GetAssign("user").Get());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "My Docs"));
    EXPECT_STREQ((dir / "scratch/").c_str(), fs->GetAssign("temp").Get());
    EXPECT_STREQ((dir / "My Docs/save.txt").c_str(), fs->ManglePath("user:save.txt").Get());
}
