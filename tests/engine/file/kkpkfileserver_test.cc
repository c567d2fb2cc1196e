/*
 * Tests the archive-backed file server end to end. The fixture installs it as the kernel's file
 * server, assigns "tmp" to a fresh temporary folder and mutes the log. Each test writes archives
 * built with KpkBytes, mounts them, then reads, lists, seeks, copies or checksums through the
 * server. ReadThrough and List wrap the open, read or iterate, close sequences, so tests compare
 * plain strings and vectors. The tests pin down lookup rules: loose disk files and folders take
 * precedence, an earlier-mounted archive wins for the same path, and a broken archive is refused
 * with its file name in the log.
 */
#include "file/kfileclasses.h"
#include "file/kkpkfile.h"
#include "file/kkpkfileserver.h"
#include "file/kkpkfilewrapper.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kdirectory.h"
#include "kernel/kfile.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "kpktestarchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

class KpkServerTest : public ::testing::Test
{
protected:
    KpkServerTest()
    {
        // The file classes are registered first so that ReplaceFileServer can create the server by
        // its class name.
        kAddModules(this->kernel.Get(), kFileClasses);
        this->kernel->ReplaceFileServer("kkpkfileserver");
        // Current() returns the server just installed; tests call archive-only methods such as
        // Mount, Unmount and GetNumArchives through this pointer.
        this->fs = kKpkFileServer::Current();
        // Every test path starts with "tmp:" so it resolves below the temporary folder.
        this->fs->SetAssign("tmp", this->dir.Path().c_str());
        // Muting only silences output: tests still search the recorded text with
        // kernel.log.Contains.
        this->kernel.log.Mute();
    }

    /// Writes an archive file below the temporary folder.
    void WriteArchive(const std::string& rel, const KpkBytes& k) { this->dir.Write(rel, k.bytes); }

    /// The whole content of a file read through the file server.
    std::string ReadThrough(const char* name)
    {
        kFile* f = this->fs->NewFileObject();
        std::string out;
        if (f->Open(name, "rb")) {
            // The 7-byte buffer makes longer contents take several Read calls. The loop ends at
            // the first Read that returns 0 or less.
            char buf[7];
            int n;
            while ((n = f->Read(buf, sizeof(buf))) > 0) {
                out.append(buf, size_t(n));
            }
            f->Close();
        } else {
            // The sentinel lets tests compare a failed Open with EXPECT_EQ just like real content.
            out = "<closed>";
        }
        // Release runs whether or not Open succeeded, since NewFileObject handed out the object
        // either way.
        f->Release();
        return out;
    }

    std::vector<std::string> List(const char* name)
    {
        std::vector<std::string> out;
        kDirectory* d = this->fs->NewDirectoryObject();
        if (d->Open(name)) {
            // The do/while reads the current entry before the first SetToNextEntry, so an empty
            // folder must be skipped or a missing entry would be read.
            if (!d->IsEmpty()) {
                do {
                    // Tests compare these against paths built with dir / ..., so the names here
                    // are full disk-style paths, each marked "d " or "f ".
                    out.push_back(std::string(d->GetEntryType() == kDirectory::DIRECTORY ? "d " : "f ") +
                                  d->GetEntryName());
                } while (d->SetToNextEntry());
            }
            d->Close();
        }
        kDelete(d);
        return out;
    }

    kTestKernel kernel;
    kTestTempDir dir;
    kKpkFileServer* fs = nullptr;
};

} // namespace

TEST_F(KpkServerTest, ServesArchiveEntries)
{
    // The root is "<noname>", so it takes the archive file's name in lower case without extension;
    // "Pack.kpk" is served as "pack".
    WriteArchive("Pack.kpk", SmallArchive("<noname>"));
    ASSERT_TRUE(fs->Mount("tmp:Pack.kpk"));
    EXPECT_EQ(1, fs->GetNumArchives());
    EXPECT_EQ("abcd", ReadThrough("tmp:pack/a.txt"));
    // Both spellings reach the same entry, because lookup below the mounted root ignores letter
    // case.
    EXPECT_EQ("abcd", ReadThrough("tmp:PACK/A.TXT"));
    EXPECT_EQ("xyz", ReadThrough("tmp:pack/sub/b.txt"));
    EXPECT_TRUE(fs->FileExists("tmp:pack/sub/b.txt"));
    EXPECT_FALSE(fs->FileExists("tmp:pack/sub"));
    EXPECT_TRUE(fs->DirectoryExists("tmp:pack/sub"));
    EXPECT_FALSE(fs->DirectoryExists("tmp:pack/a.txt"));
    // The folder written in other letter case is a different folder.
    std::string upper = dir.Path();
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    // Only the part below the root path is matched without case, as the "/GAME/..." case in the
    // table-of-contents tests also shows, so this path finds no archive entry.
    EXPECT_EQ("<closed>", ReadThrough((upper + "/pack/a.txt").c_str()));
    uint crc = 0;
    EXPECT_TRUE(fs->Checksum("tmp:pack/a.txt", crc));
    // The checksum of an archive entry equals kFileServer2::Crc over its 4 bytes "abcd".
    EXPECT_EQ(kFileServer2::Crc("abcd", 4), crc);
    // A disk copy of an archive entry.
    EXPECT_TRUE(fs->CopyFile("tmp:pack/sub/b.txt", "tmp:copy.txt"));
    // The copy is a real disk file, read back directly through dir rather than through the server.
    EXPECT_EQ("xyz", dir.Read("copy.txt"));
}

TEST_F(KpkServerTest, SeekAndReadAreClamped)
{
    WriteArchive("pack.kpk", SmallArchive("<noname>"));
    ASSERT_TRUE(fs->Mount("tmp:pack.kpk"));
    kFile* f = fs->NewFileObject();
    ASSERT_TRUE(f->Open("tmp:pack/a.txt", "rb"));
    EXPECT_TRUE(static_cast<kKpkFile*>(f)->IsKpkFile());
    EXPECT_EQ(4, f->GetSize());
    // From the end, -10 on a 4-byte entry would land at -6. The position is clamped to 0, and Seek
    // still reports success.
    EXPECT_TRUE(f->Seek(-10, kFile::END));
    EXPECT_EQ(0, f->Tell());
    // 100 from the start clamps to the size, 4, where Eof is true.
    EXPECT_TRUE(f->Seek(100, kFile::START));
    EXPECT_EQ(4, f->Tell());
    EXPECT_TRUE(f->Eof());
    EXPECT_TRUE(f->Seek(-2, kFile::END));
    EXPECT_EQ(2, f->Tell());
    char buf[100];
    // From position 2, a request for 100 bytes returns only the 2 bytes left, "cd".
    EXPECT_EQ(2, f->Read(buf, 100));
    EXPECT_EQ("cd", std::string(buf, 2));
    EXPECT_EQ(0, f->Read(buf, 100));
    // CURRENT counts from 4, where the read stopped, so -3 gives 1.
    EXPECT_TRUE(f->Seek(-3, kFile::CURRENT));
    EXPECT_EQ(1, f->Tell());
    // Archive entries report no write time.
    EXPECT_EQ(0u, f->GetLastWriteTime());
    // Lines through GetS work on entries as on disk files.
    f->Seek(0, kFile::START);
    EXPECT_TRUE(f->GetS(buf, sizeof(buf)));
    EXPECT_STREQ("abcd", buf);
    // Writing to an archive entry ends the process with this message, so it can only be checked as
    // a death test.
    EXPECT_DEATH(f->Write("x", 1), "Writing to kpk files not supported");
    f->Close();
    f->Release();
}

TEST_F(KpkServerTest, OpenEntriesAreIndependent)
{
    WriteArchive("pack.kpk", SmallArchive("<noname>"));
    ASSERT_TRUE(fs->Mount("tmp:pack.kpk"));
    kFile* a = fs->NewFileObject();
    kFile* b = fs->NewFileObject();
    ASSERT_TRUE(a->Open("tmp:pack/a.txt", "r"));
    ASSERT_TRUE(b->Open("tmp:pack/sub/b.txt", "r"));
    char c;
    std::string sa, sb;
    // Interleaved one-byte reads show that each open entry keeps its own position. b holds 3
    // bytes, so its fourth Read adds nothing.
    for (int i = 0; i < 4; i++) {
        if (a->Read(&c, 1) == 1) {
            sa += c;
        }
        if (b->Read(&c, 1) == 1) {
            sb += c;
        }
    }
    EXPECT_EQ("abcd", sa);
    EXPECT_EQ("xyz", sb);
    // Unmounting leaves open entries readable until they close.
    fs->Unmount("*");
    EXPECT_EQ(0, fs->GetNumArchives());
    a->Seek(0, kFile::START);
    char buf[4];
    EXPECT_EQ(4, a->Read(buf, 4));
    EXPECT_EQ("abcd", std::string(buf, 4));
    a->Close();
    b->Close();
    a->Release();
    b->Release();
    // Once closed, the unmounted archive's entry can no longer be opened.
    EXPECT_EQ("<closed>", ReadThrough("tmp:pack/a.txt"));
}

TEST_F(KpkServerTest, LooseFilesWin)
{
    WriteArchive("pack.kpk", SmallArchive("<noname>"));
    ASSERT_TRUE(fs->Mount("tmp:pack.kpk"));
    // The disk file at the same path hides the archive entry.
    dir.Write("pack/a.txt", "loose");
    EXPECT_EQ("loose", ReadThrough("tmp:pack/a.txt"));
    // Writing goes to the disk as well.
    kFile* f = fs->NewFileObject();
    ASSERT_TRUE(f->Open("tmp:pack/a.txt", "w"));
    // Opening for writing yields a disk file, not an archive entry.
    EXPECT_FALSE(static_cast<kKpkFile*>(f)->IsKpkFile());
    EXPECT_EQ(7, f->Write("written", 7));
    f->Close();
    f->Release();
    EXPECT_EQ("written", ReadThrough("tmp:pack/a.txt"));
    EXPECT_EQ("written", dir.Read("pack/a.txt"));
    // The archive's copy comes back once the loose file is gone.
    EXPECT_TRUE(fs->DeleteFile("tmp:pack/a.txt"));
    // DeleteFile removed only the disk file, so the archive's "abcd" shows through again.
    EXPECT_EQ("abcd", ReadThrough("tmp:pack/a.txt"));
    // A disk folder of the same name wins for listing.
    EXPECT_EQ((std::vector<std::string>{}), List("tmp:pack"));
    std::filesystem::remove(dir / "pack");
    // With the disk folder gone, listing falls through to the archive, whose files and subfolders
    // come back as full paths.
    EXPECT_EQ((std::vector<std::string>{ "f " + dir / "pack/a.txt", "d " + dir / "pack/sub" }), List("tmp:pack"));
    EXPECT_EQ((std::vector<std::string>{ "f " + dir / "pack/sub/b.txt" }), List("tmp:pack/sub"));
}

TEST_F(KpkServerTest, MountOrderAndRemount)
{
    KpkBytes first;
    // Both archives have the root "pack". In the second archive, a.txt and only.txt both point at
    // offset 0 with length 6, so each reads "second".
    first.Header(0).Dir("pack").File("a.txt", 0, 5).End().PatchDataOffset().Data("first");
    KpkBytes second;
    second.Header(0).Dir("pack").File("a.txt", 0, 6).File("only.txt", 0, 6).End().PatchDataOffset().Data("second");
    WriteArchive("one.kpk", first);
    WriteArchive("two.kpk", second);
    ASSERT_TRUE(fs->Mount("tmp:one.kpk"));
    ASSERT_TRUE(fs->Mount("tmp:two.kpk"));
    // a.txt comes from one.kpk, mounted first; only.txt exists only in two.kpk.
    EXPECT_EQ("first", ReadThrough("tmp:pack/a.txt"));
    EXPECT_EQ("second", ReadThrough("tmp:pack/only.txt"));
    // Mounting one.kpk again keeps the count at 2, but a.txt now reads "second": the remounted
    // archive now sits behind two.kpk.
    ASSERT_TRUE(fs->Mount("tmp:one.kpk"));
    EXPECT_EQ(2, fs->GetNumArchives());
    EXPECT_EQ("second", ReadThrough("tmp:pack/a.txt"));
    // The pattern unmounts only two.kpk, so only.txt disappears and a.txt falls back to one.kpk.
    fs->Unmount("*two.kpk");
    EXPECT_EQ(1, fs->GetNumArchives());
    EXPECT_EQ("first", ReadThrough("tmp:pack/a.txt"));
    EXPECT_EQ("<closed>", ReadThrough("tmp:pack/only.txt"));
}

TEST_F(KpkServerTest, FolderInFirstArchiveWins)
{
    KpkBytes dirs;
    // In dirs.kpk, pack/x is a folder holding in.txt; in files.kpk, pack/x is a 4-byte file.
    dirs.Header(0).Dir("pack").Dir("x").File("in.txt", 0, 2).End().End().PatchDataOffset().Data("in");
    KpkBytes files;
    files.Header(0).Dir("pack").File("x", 0, 4).End().PatchDataOffset().Data("file");
    WriteArchive("dirs.kpk", dirs);
    WriteArchive("files.kpk", files);
    ASSERT_TRUE(fs->Mount("tmp:dirs.kpk"));
    ASSERT_TRUE(fs->Mount("tmp:files.kpk"));
    EXPECT_TRUE(fs->DirectoryExists("tmp:pack/x"));
    // The folder from the first-mounted archive hides the file, so opening pack/x as a file fails.
    EXPECT_EQ("<closed>", ReadThrough("tmp:pack/x"));
}

TEST_F(KpkServerTest, ParseDirectoryMountsByExactExtension)
{
    WriteArchive("data/one.kpk", SmallArchive("<noname>"));
    WriteArchive("data/TWO.KPK", SmallArchive("<noname>"));
    WriteArchive("data/three.kpk.bak", SmallArchive("<noname>"));
    dir.MakeDir("data/folder.kpk");
    // Only one.kpk is mounted. TWO.KPK differs in the case of its extension, three.kpk.bak has a
    // different extension, and folder.kpk is a folder. The return value is the number of archives
    // mounted.
    EXPECT_EQ(1, fs->ParseDirectory("tmp:data", "kpk"));
    EXPECT_TRUE(kernel.log.Contains(("*** Reading kpk file '" + dir / "data/one.kpk" + "'\n").c_str()));
    // An archive mounted from data/ is served under tmp:data, with the root named after the file.
    EXPECT_EQ("abcd", ReadThrough("tmp:data/one/a.txt"));
    // A missing folder mounts nothing and logs the failure checked next.
    EXPECT_EQ(0, fs->ParseDirectory("tmp:nothing", "kpk"));
    EXPECT_TRUE(kernel.log.Contains("kKpkFileServer::ParseDirectory(): could not open dir"));
}

TEST_F(KpkServerTest, BrokenArchivesFailToMountWithTheirName)
{
    // Each broken case is derived from these good bytes: replaced magic, the last 3 bytes cut,
    // only the first 30 bytes, two bytes, or an extra DEND.
    const std::string good = SmallArchive("<noname>").bytes;
    struct Case
    {
        const char* file;
        std::string bytes;
        const char* message;
    } cases[] = {
        { "badmagic.kpk", "XXXX" + good.substr(4), "Error reading header in kpk file" },
        { "truncated.kpk", good.substr(0, good.size() - 3), "Error parsing table of contents in kpk file" },
        { "cut.kpk", good.substr(0, 30), "Error reading header in kpk file" },
        { "tiny.kpk", "0K", "Error reading header in kpk file" },
        { "deend.kpk", KpkBytes().Header(0).Dir("a").End().End().PatchDataOffset().Data("").bytes,
          "Error parsing table of contents in kpk file" },
    };
    for (const Case& c : cases) {
        dir.Write(c.file, c.bytes);
        kernel.log.Clear();
        // The log is cleared first so each check sees only this mount's messages.
        EXPECT_FALSE(fs->Mount((std::string("tmp:") + c.file).c_str())) << c.file;
        const std::string name = dir / c.file;
        EXPECT_TRUE(kernel.log.Contains((std::string(c.message) + " '" + name + "'").c_str()))
            << c.file << ": " << kernel.log.GetText();
        // Header writes three 4-byte values, 12 bytes in all. The second message is expected for
        // table errors and for any input longer than that header.
        if (std::string(c.message).find("table") != std::string::npos || c.bytes.size() > 12) {
            EXPECT_TRUE(kernel.log.Contains(("could not parse table of contents in file '" + name + "'").c_str()))
                << c.file;
        }
    }
    // None of the broken archives stays mounted.
    EXPECT_EQ(0, fs->GetNumArchives());
    EXPECT_FALSE(fs->Mount("tmp:missing.kpk"));
    // The server goes on with good archives.
    dir.Write("good.kpk", good);
    // Earlier failures leave the server able to mount a good archive.
    EXPECT_TRUE(fs->Mount("tmp:good.kpk"));
    EXPECT_EQ("abcd", ReadThrough("tmp:good/a.txt"));
}

TEST_F(KpkServerTest, ArchiveMustBeADiskFile)
{
    KpkBytes outer;
    const std::string inner = SmallArchive("<noname>").bytes;
    // The outer archive holds the complete inner archive's bytes as an ordinary entry.
    outer.Header(0).Dir("box").File("inner.kpk", 0, int32_t(inner.size())).End().PatchDataOffset().Data(inner);
    WriteArchive("box.kpk", outer);
    ASSERT_TRUE(fs->Mount("tmp:box.kpk"));
    EXPECT_TRUE(fs->FileExists("tmp:box/inner.kpk"));
    // The inner archive can be reached through the server, yet Mount fails and logs "could not
    // open file", because it only opens archives on disk.
    EXPECT_FALSE(fs->Mount("tmp:box/inner.kpk"));
    EXPECT_TRUE(kernel.log.Contains("could not open file"));
}

TEST_F(KpkServerTest, DiskArchiveFileListedAsItsRootEntry)
{
    // An archive whose root is named like the archive file, extension included.
    KpkBytes k;
    // The root entry's name equals the archive file's name, extension included.
    k.Header(0).Dir("self.kpk").File("x.txt", 0, 1).End().PatchDataOffset().Data("x");
    WriteArchive("self.kpk", k);
    dir.Write("plain.txt", "p");
    ASSERT_TRUE(fs->Mount("tmp:self.kpk"));
    std::vector<std::string> entries = List("tmp:");
    // Sorting removes any dependence on listing order. The result shows self.kpk once, as a
    // folder, not also as a file.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ((std::vector<std::string>{ "d " + dir / "self.kpk", "f " + dir / "plain.txt" }), entries);
}

TEST_F(KpkServerTest, ScriptCommandParsesDirectory)
{
    WriteArchive("data/one.kpk", SmallArchive("<noname>"));
    kCmdProto* proto = fs->GetClass()->FindCmdByName("parsedirectory");
    ASSERT_NE(nullptr, proto);
    EXPECT_EQ(K_FOURCC('P', 'R', 'S', 'D'), proto->GetId());
    // Inputs go in order: folder, then extension. Dispatch runs the command, and the output
    // integer is the number of archives mounted. RelCmd hands the command back to its prototype.
    kCmd* cmd = proto->NewCmd();
    cmd->In()->SetS("tmp:data");
    cmd->In()->SetS("kpk");
    fs->Dispatch(cmd);
    EXPECT_EQ(1, cmd->Out()->GetI());
    proto->RelCmd(cmd);
}
