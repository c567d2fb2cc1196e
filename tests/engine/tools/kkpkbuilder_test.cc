/*
 * Tests building .kpk archives through the kpk file server. The fixture installs kKpkFileServer
 * with "tmp:" assigned to a temporary folder, and ReadThrough reads through that server, so either
 * the disk or a mounted archive answers. The tests cover a round trip of a folder tree, the exact
 * bytes of an empty archive, the leaving out of unreadable entries and of the archive itself,
 * refused trees that leave an existing output untouched, names that collide in lower case, and the
 * command-line tool.
 */
#include "file/kfileclasses.h"
#include "file/kkpkfileserver.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfile.h"
#include "tools/kkpkbuilder.h"
#include "common/ktestkernel.h"
#include "common/ktestskip.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace
{

kString K(const std::string& s)
{
    return kString(s.c_str());
}

// Reads a little-endian int32 at pos; for example, bytes 23 00 00 00 give 35.
int32_t IntAt(const std::string& bytes, size_t pos)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) {
        v |= uint32_t(uint8_t(bytes[pos + size_t(i)])) << (8 * i);
    }
    return int32_t(v);
}

class BuilderTest : public ::testing::Test
{
protected:
    // The file classes must be added before ReplaceFileServer names kkpkfileserver, and Current is
    // only read after the replacement.
    BuilderTest()
    {
        kAddModules(this->kernel.Get(), kFileClasses);
        this->kernel->ReplaceFileServer("kkpkfileserver");
        this->fs = kKpkFileServer::Current();
        this->fs->SetAssign("tmp", this->dir.Path().c_str());
        this->kernel.log.Mute();
    }

    /// A file's bytes read through the file server.
    std::string ReadThrough(const std::string& name)
    {
        kFile* f = this->fs->NewFileObject();
        // "<closed>" marks a failed Open, which keeps it apart from an empty file's "".
        std::string out = "<closed>";
        if (f->Open(name.c_str(), "rb")) {
            out.assign(size_t(f->GetSize()), 0);
            // The string is trimmed to the count Read returns.
            out.resize(size_t(f->Read(&out[0], f->GetSize())));
            f->Close();
        }
        f->Release();
        return out;
    }

    kTestKernel kernel;
    kTestTempDir dir;
    kKpkFileServer* fs = nullptr;
};

} // namespace

TEST_F(BuilderTest, PackedTreeServesIdenticalFiles)
{
    // The fixed seed makes the 100000 bytes the same on every run.
    std::mt19937 gen(42);
    std::string big(100000, 0);
    for (char& c : big) {
        c = char(gen() & 0xff);
    }
    dir.Write("src/data/A.TXT", "hello");
    dir.Write("src/data/sub/B.bin", std::string("b\0in", 4));
    dir.Write("src/data/sub/deeper/big.raw", big);
    dir.Write("src/data/empty.txt", "");
    dir.MakeDir("src/data/nothing");
    // The first build must fail because the out folder does not exist yet.
    ASSERT_TRUE(fs->BuildKpk(K(dir / "src"), "data", K(dir / "out/data.kpk"), false) == false);
    dir.MakeDir("out");
    ASSERT_TRUE(fs->BuildKpk(K(dir / "src"), "data", "tmp:out/data.kpk", false));
    EXPECT_FALSE(std::filesystem::exists(dir / "out/data.kpk.tmp"));

    // Mounted with the root path the archive was built for, it stands in
    // for the folder it was made from.
    std::filesystem::rename(dir / "src/data", dir / "src/gone");
    ASSERT_TRUE(fs->MountArchive(kString((dir / "src").c_str()), kString((dir / "out/data.kpk").c_str())));
    // Names come back in lower case: A.TXT is read as a.txt and B.bin as b.bin.
    EXPECT_EQ("hello", ReadThrough("tmp:src/data/a.txt"));
    EXPECT_EQ(std::string("b\0in", 4), ReadThrough("tmp:src/data/sub/b.bin"));
    EXPECT_EQ(big, ReadThrough("tmp:src/data/sub/deeper/big.raw"));
    EXPECT_EQ("", ReadThrough("tmp:src/data/empty.txt"));
    EXPECT_TRUE(fs->DirectoryExists("tmp:src/data/nothing"));
    uint crcDisk = 0, crcArchive = 0;
    // src/gone is the original on disk and src/data is the archive copy, so equal checksums show
    // the bytes match.
    EXPECT_TRUE(fs->Checksum("tmp:src/gone/sub/deeper/big.raw", crcDisk));
    EXPECT_TRUE(fs->Checksum("tmp:src/data/sub/deeper/big.raw", crcArchive));
    EXPECT_EQ(crcDisk, crcArchive);

    // Header and DATA block.
    const std::string bytes = dir.Read("out/data.kpk");
    EXPECT_EQ("0KPK", bytes.substr(0, 4));
    EXPECT_EQ(4, IntAt(bytes, 4));
    const int32_t dataOffset = IntAt(bytes, 8);
    // The length after "ATAD" is the sum of the file sizes: 5 + 4 + 0 + 100000 = 100009.
    EXPECT_EQ("ATAD", bytes.substr(size_t(dataOffset), 4));
    EXPECT_EQ(int32_t(5 + 4 + big.size()), IntAt(bytes, size_t(dataOffset) + 4));
    // The archive ends right after the DATA block: 8 bytes of tag and length, then the contents.
    EXPECT_EQ(bytes.size(), size_t(dataOffset) + 8 + 5 + 4 + big.size());
}

TEST_F(BuilderTest, EmptyFolderAndNoTopLevelName)
{
    dir.MakeDir("src/Empty");
    ASSERT_TRUE(fs->BuildKpk(K(dir / "src"), "Empty", "tmp:e.kpk", false));
    const std::string bytes = dir.Read("e.kpk");
    // DIR_ "empty", DEND, DATA of length 0.
    std::string expected("0KPK\x04\0\0\0\x23\0\0\0_RID\x07\0\0\0\x05\0emptyDNED\0\0\0\0ATAD\0\0\0\0", 43);
    EXPECT_EQ(expected, bytes);

    dir.Write("src/content/x.txt", "x");
    // With noname set, the archive holds "<noname>", and Mount serves its files under the
    // archive's own name, tmp:pack/.
    ASSERT_TRUE(fs->BuildKpk(K(dir / "src"), "content", "tmp:pack.kpk", true));
    EXPECT_NE(std::string::npos, dir.Read("pack.kpk").find("<noname>"));
    ASSERT_TRUE(fs->Mount("tmp:pack.kpk"));
    EXPECT_EQ("x", ReadThrough("tmp:pack/x.txt"));
}

TEST_F(BuilderTest, UnreadableFilesAreLeftOut)
{
    dir.MakeDir("src/d");
    // A dangling link cannot be read, so the DATA length is 0 and its name is absent.
    std::filesystem::create_symlink(dir / "nowhere", dir / "src/d/dangling");
    ASSERT_TRUE(fs->BuildKpk(K(dir / "src"), "d", "tmp:d.kpk", false));
    const std::string bytes = dir.Read("d.kpk");
    const int32_t dataOffset = IntAt(bytes, 8);
    EXPECT_EQ(0, IntAt(bytes, size_t(dataOffset) + 4));
    EXPECT_EQ(std::string::npos, bytes.find("dangling"));
}

TEST_F(BuilderTest, ArchiveInsideItsFolderIsNotPacked)
{
    dir.Write("src/d/f.txt", "f");
    dir.Write("src/d/d.kpk", "old archive");
    // The output lies inside the packed folder; neither the old archive nor a .tmp file may be
    // packed.
    ASSERT_TRUE(fs->BuildKpk(K(dir / "src"), "d", "tmp:src/d/d.kpk", false));
    const std::string bytes = dir.Read("src/d/d.kpk");
    EXPECT_EQ(std::string::npos, bytes.find("d.kpk"));
    EXPECT_EQ(std::string::npos, bytes.find(".tmp"));
    EXPECT_NE(std::string::npos, bytes.find("f.txt"));
}

TEST_F(BuilderTest, TreesTheFormatCannotHoldFailWithoutDamage)
{
    dir.Write("old.kpk", "previous archive");
    std::string deep = "src/deep";
    // This makes 17 nested folders below deep, one more than the format holds.
    for (int i = 0; i < 17; i++) {
        deep += "/l" + std::to_string(i);
    }
    dir.Write(deep + "/f.txt", "f");
    EXPECT_FALSE(fs->BuildKpk(K(dir / "src"), "deep", "tmp:old.kpk", false));
    EXPECT_TRUE(kernel.log.Contains("nested deeper than 16 levels"));
    EXPECT_EQ("previous archive", dir.Read("old.kpk"));
    EXPECT_FALSE(std::filesystem::exists(dir / "old.kpk.tmp"));

    kernel.log.Clear();
    // A backslash is a legal name character on Linux but cannot be stored.
    dir.Write("src/bs/back\\slash", "x");
    EXPECT_FALSE(fs->BuildKpk(K(dir / "src"), "bs", "tmp:bs.kpk", false));
    EXPECT_TRUE(kernel.log.Contains("cannot be stored"));

    // A missing source folder fails without creating an output file.
    EXPECT_FALSE(fs->BuildKpk(K(dir / "src"), "missing", "tmp:m.kpk", false));
    EXPECT_FALSE(std::filesystem::exists(dir / "m.kpk"));
    dir.MakeDir("src/ok");
    EXPECT_FALSE(fs->BuildKpk(K(dir / "src"), "ok", "tmp:nofolder/ok.kpk", false));
}

TEST_F(BuilderTest, NamesEqualInLowerCaseAreReported)
{
    dir.Write("src/c/Name.txt", "1");
    dir.Write("src/c/name.TXT", "2");
    // Both files are packed and the collision is only logged; either content may win, so both are
    // accepted below.
    ASSERT_TRUE(fs->BuildKpk(K(dir / "src"), "c", "tmp:c.kpk", false));
    EXPECT_TRUE(kernel.log.Contains("lower-case name is taken"));
    ASSERT_TRUE(fs->MountArchive(kString((dir / "src").c_str()), kString((dir / "c.kpk").c_str())));
    // Removing the folder makes the read come from the archive.
    std::filesystem::remove_all(dir / "src/c");
    const std::string content = ReadThrough("tmp:src/c/name.txt");
    EXPECT_TRUE(content == "1" || content == "2") << content;
}

TEST_F(BuilderTest, CommandLineTool)
{
    const std::string tool = std::string(KESTREL_HOME_DIR) + "/bin/linux/kpkbuild";
    // The test is skipped when the tool has not been built.
    if (!std::filesystem::exists(tool)) {
        K_TEST_CANNOT_RUN() << "kpkbuild is not built";
    }
    dir.Write("src/data/x.txt", "tool");
    const std::string cmd = tool + " -noname '" + dir / "src" + "' data '" + dir / "data.kpk" + "' > /dev/null 2>&1";
    // The tool must exit with 0 for a valid build.
    ASSERT_EQ(0, std::system(cmd.c_str()));
    ASSERT_TRUE(fs->Mount("tmp:data.kpk"));
    std::filesystem::remove_all(dir / "data");
    EXPECT_EQ("tool", ReadThrough("tmp:data/x.txt"));
    // With no arguments, or with a missing folder, the tool must exit with a nonzero status.
    EXPECT_NE(0, std::system((tool + " > /dev/null 2>&1").c_str()));
    EXPECT_NE(0, std::system((tool + " '" + dir / "src" + "' missing '" + dir / "m.kpk" + "' > /dev/null 2>&1").c_str()));
}
