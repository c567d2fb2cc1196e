/*
 * Tests the RAM file server, which keeps file contents in named shared memory blocks selected only
 * by file name. The fixture installs the "kramfileserver" class, assigns "tmp" to a temporary
 * folder, mutes the log, and builds a name stem unique to the run. WriteRam and ReadRam wrap open,
 * write or read, close, and Release. The tests cover name handling, capacity growth, falling back
 * to disk, seek clamping, reading from a forked process, refusing a damaged block, block lifetime,
 * and range assertions in kSharedMemory.
 */
#include "file/kfileclasses.h"
#include "file/kramfile.h"
#include "file/kramfileserver.h"
#include "file/ksharedmemory.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "platform/os/osshm.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace
{

class RamFileTest : public ::testing::Test
{
protected:
    RamFileTest()
    {
        kAddModules(this->kernel.Get(), kFileClasses);
        this->kernel->ReplaceFileServer("kramfileserver");
        this->fs = kFileServer2::Instance();
        this->fs->SetAssign("tmp", this->dir.Path().c_str());
        this->kernel.log.Mute();
        std::random_device rd;
        // A random number and a clock count together keep repeated or parallel runs from sharing
        // blocks.
        this->stem = "kestrel-ram-" + std::to_string(rd()) + "-" +
                     std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    }

    /// A file name of this test alone (blocks are machine-wide).
    std::string Name(const char* suffix) const { return this->stem + suffix; }

    void WriteRam(const std::string& name, const std::string& content)
    {
        kFile* f = this->fs->NewFileObject();
        // An ASSERT in a void helper returns only from the helper, not from the calling test.
        ASSERT_TRUE(f->Open(name.c_str(), "wb"));
        EXPECT_EQ(int(content.size()), f->Write(content.data(), int(content.size())));
        f->Close();
        f->Release();
    }

    std::string ReadRam(const std::string& name)
    {
        kFile* f = this->fs->NewFileObject();
        // Stays "<closed>" unless Open succeeds.
        std::string out = "<closed>";
        if (f->Open(name.c_str(), "rb")) {
            out.clear();
            // The 3-byte buffer splits "0123456789" into reads of 3, 3, 3 and 1, then a final 0.
            char buf[3];
            int n;
            while ((n = f->Read(buf, sizeof(buf))) > 0) {
                out.append(buf, size_t(n));
            }
            f->Close();
        }
        f->Release();
        return out;
    }

    kTestKernel kernel;
    kTestTempDir dir;
    kFileServer2* fs = nullptr;
    std::string stem;
};

} // namespace

TEST_F(RamFileTest, OnlyTheFileNameCounts)
{
    const std::string name = Name("b.txt");
    WriteRam("a/" + name, "0123456789");
    // Only the file name part picks the block, so "a/", "c/", "tmp:" and "elsewhere/" all reach
    // the same data.
    EXPECT_EQ("0123456789", ReadRam("c/" + name));
    EXPECT_EQ("0123456789", ReadRam("tmp:" + name));
    EXPECT_TRUE(fs->FileExists("elsewhere/" + kString(name.c_str())));
    // Nothing went to the disk.
    EXPECT_FALSE(std::filesystem::exists(dir / name));
    // Writing again replaces the content.
    WriteRam(name, "new");
    EXPECT_EQ("new", ReadRam(name));
}

TEST_F(RamFileTest, CapacityDoubles)
{
    const std::string name = Name("big.bin");
    kFile* f = fs->NewFileObject();
    ASSERT_TRUE(f->Open(name.c_str(), "w"));
    // The block is a kernel object found at BlockPath(name). After Open with "w", its capacity
    // starts at 4096.
    kSharedMemory* block = static_cast<kSharedMemory*>(kernel->Lookup(kRamFile::BlockPath(name.c_str()).Get()));
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(4096, block->GetCapacity());
    const std::string data(5000, 'q');
    EXPECT_EQ(5000, f->Write(data.data(), 5000));
    // 5000 bytes exceed 4096, so capacity doubles to 8192 rather than growing to the exact size.
    EXPECT_EQ(8192, block->GetCapacity());
    EXPECT_EQ(0, f->Write(data.data(), 0));
    f->Close();
    f->Release();
    EXPECT_EQ(data, ReadRam(name));
}

TEST_F(RamFileTest, UnpublishedNamesReadTheDisk)
{
    const std::string name = Name("disk.txt");
    dir.Write(name, "from disk");
    kFile* f = fs->NewFileObject();
    ASSERT_TRUE(f->Open(("tmp:" + name).c_str(), "r"));
    // No block exists under this name, so a read falls back to the disk file and logs the failed
    // mapping checked below.
    EXPECT_TRUE(static_cast<kRamFile*>(f)->IsDiskFile());
    f->Close();
    f->Release();
    EXPECT_EQ("from disk", ReadRam("tmp:" + name));
    EXPECT_TRUE(kernel.log.Contains("Failed to open file mapping (Error: "));
    // With neither a block nor a disk file, Open fails.
    EXPECT_EQ("<closed>", ReadRam("tmp:" + Name("nowhere.txt")));
    // A mode without r or w opens the disk file.
    kFile* g = fs->NewFileObject();
    // "a" contains neither r nor w.
    EXPECT_TRUE(g->Open(("tmp:" + name).c_str(), "a"));
    EXPECT_TRUE(static_cast<kRamFile*>(g)->IsDiskFile());
    g->Close();
    g->Release();
}

TEST_F(RamFileTest, EmptyWriterPublishesNothing)
{
    const std::string name = Name("empty.txt");
    // Closing after writing nothing leaves no named block to open.
    WriteRam(name, "");
    os::ShmHandle h = os::OpenSharedMemory(name.c_str());
    EXPECT_EQ(os::InvalidShmHandle, h);
    if (h != os::InvalidShmHandle) {
        os::CloseSharedMemory(h);
    }
}

TEST_F(RamFileTest, SeekTable)
{
    const std::string name = Name("seek.bin");
    WriteRam(name, "0123456789");
    kFile* f = fs->NewFileObject();
    ASSERT_TRUE(f->Open(name.c_str(), "rb"));
    EXPECT_FALSE(static_cast<kRamFile*>(f)->IsDiskFile());
    EXPECT_EQ(10, f->GetSize());
    struct Case
    {
        int offset;
        kFile::kSeekType type;
        int pos;
    } cases[] = {
        // From the end counts like every other file: a negative offset goes back.
        { -2, kFile::END, 8 },
        { 2, kFile::END, 10 },
        { 0, kFile::END, 10 },
        { -20, kFile::END, 0 },
        { 100, kFile::START, 10 },
        { 3, kFile::START, 3 },
        { 4, kFile::CURRENT, 7 },
        { -50, kFile::CURRENT, 0 },
        { 5, kFile::kSeekType(9), 0 },
    };
    // Cases run in order on one open file, so CURRENT counts from the previous result: 3 + 4 = 7,
    // then 7 - 50 clamps to 0. The unknown type 9 still succeeds and ends at 0.
    for (const Case& c : cases) {
        EXPECT_TRUE(f->Seek(c.offset, c.type));
        EXPECT_EQ(c.pos, f->Tell()) << c.offset << " " << c.type;
    }
    f->Seek(-4, kFile::END);
    char buf[8];
    EXPECT_EQ(4, f->Read(buf, 8));
    EXPECT_EQ("6789", std::string(buf, 4));
    EXPECT_TRUE(f->Eof());
    EXPECT_EQ(0, f->Read(buf, 8));
    // A zero-length read returns 0 even at the end.
    EXPECT_EQ(0, f->Read(buf, 0));
    EXPECT_EQ(0u, f->GetLastWriteTime());
    f->Close();
    f->Release();
}

TEST_F(RamFileTest, ReadInAnotherProcess)
{
    const std::string name = Name("shared.txt");
    WriteRam("dir/" + name, "across processes");
    const std::string flag = ::testing::GTEST_FLAG(death_test_style);
    // The child is a plain fork of this process: it maps the block by name.
    ::testing::GTEST_FLAG(death_test_style) = "fast";
    EXPECT_EXIT(
        {
            kSharedMemory* reader = static_cast<kSharedMemory*>(
                kernel->New("ksharedmemory", ("/test/reader/" + name).c_str()));
            bool ok = reader->OpenForRead() && reader->GetSize() == 16;
            if (ok) {
                // Ranges are inclusive, as Write(&byte, 0, 0) storing one byte later shows, so 0
                // to 15 reads all 16 bytes.
                reader->Read(0, 15);
                ok = 0 == memcmp(reader->GetReadBuffer(), "across processes", 16);
                reader->Close();
            }
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    ::testing::GTEST_FLAG(death_test_style) = flag;
}

TEST_F(RamFileTest, DamagedHeaderIsRefused)
{
    const std::string name = Name("damaged.txt");
    os::ShmHandle h = os::CreateSharedMemory(name.c_str(), 20);
    ASSERT_NE(os::InvalidShmHandle, h);
    size_t size = 0;
    // MapSharedMemory sets size to the mapped length, which UnmapSharedMemory needs later.
    char* view = static_cast<char*>(os::MapSharedMemory(h, size));
    ASSERT_NE(nullptr, view);
    // Claims 1000 bytes of body in a block of 20.
    const char header[9] = { 0, 0, 0x10, 0, 0, char(0xe8), 0x03, 0, 0 };
    memcpy(view, header, 9);
    // A disk copy with the same name shows the fallback once the block is refused.
    dir.Write(name, "disk copy");
    EXPECT_EQ("disk copy", ReadRam("tmp:" + name));
    EXPECT_TRUE(kernel.log.Contains("damaged header"));
    // The test created this block directly, so it unmaps, closes and removes the name itself.
    os::UnmapSharedMemory(view, size);
    os::CloseSharedMemory(h);
    os::RemoveSharedMemory(name.c_str());
}

TEST_F(RamFileTest, BlockGoesAwayWithItsObject)
{
    const std::string name = Name("gone.txt");
    WriteRam(name, "data");
    kRoot* block = kernel->Lookup(kRamFile::BlockPath(name.c_str()).Get());
    ASSERT_NE(nullptr, block);
    // Releasing the kernel object removes the named block, so OpenSharedMemory no longer finds it.
    block->Release();
    EXPECT_EQ(os::InvalidShmHandle, os::OpenSharedMemory(name.c_str()));
}

TEST_F(RamFileTest, SharedMemoryRangesAssert)
{
    // A standalone object, not tied to any RAM file.
    kSharedMemory* sm = static_cast<kSharedMemory*>(kernel->New("ksharedmemory", "/test/sm"));
    char byte = 1;
    // Writing before BeginWrite, at index 4096, or with a start after the end ends the process. So
    // does reading past the single byte written.
    EXPECT_DEATH(sm->Write(&byte, 0, 0), "");
    sm->BeginWrite();
    EXPECT_DEATH(sm->Write(&byte, 4096, 4096), "");
    EXPECT_DEATH(sm->Write(&byte, 2, 1), "");
    sm->Write(&byte, 0, 0);
    EXPECT_DEATH(sm->Read(0, 1), "");
    sm->Read(0, 0);
    EXPECT_EQ(1, sm->GetReadBuffer()[0]);
}
