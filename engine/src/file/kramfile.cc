/*
 * Implements a file object that reads and writes named shared memory blocks, and falls back to the
 * base kFile on disk when no block can be used. Open maps a file name to a block path under
 * /usr/share/memory/ by its bare file name. It then finds or creates a ksharedmemory object there
 * and opens the block for writing or reading. From then on, isDiskFile routes every call either to
 * the base class or to the block, which keeps its own filePos. Closing a written block is what
 * publishes it to readers.
 */
#include "file/kramfile.h"
#include "file/ksharedmemory.h"
#include "kernel/kkernelserver.h"

#include <cstring>

kRamFile::kRamFile() :
    filePos(0),
    isDiskFile(false)
{
}

kRamFile::~kRamFile()
{
    // The base class can only close a disk file.
    if (this->IsOpen() && !this->isDiskFile) {
        this->Close();
    }
}

kString kRamFile::BlockPath(const char* fileName)
{
    // Only the file name part is kept, so data/a/level.bin and other/level.bin share one block.
    kString path("/usr/share/memory/");
    path.Append(kString(fileName).ExtractFileName());
    return path;
}

bool kRamFile::Exists(const char* fileName) const
{
    k_assert(fileName != 0);
    // A name exists if a block object is already in the tree or the disk file exists.
    return kKernelServer::Instance()->Lookup(BlockPath(fileName).Get()) || kFile::Exists(fileName);
}

bool kRamFile::Open(const char* fileName, const char* accessMode)
{
    k_assert(fileName != 0);
    k_assert(accessMode != 0);
    k_assert(!this->refSharedMemory.IsValid());
    k_assert(!this->IsOpen());
    this->isDiskFile = false;
    this->filePos = 0;
    this->lineNumber = 0;

    const kString path = BlockPath(fileName);
    kKernelServer* ks = kKernelServer::Instance();
    kSharedMemory* block = nullptr;
    // A bare folder name has no block name.
    if (path.Length() > int(strlen("/usr/share/memory/"))) {
        kRoot* o = ks->Lookup(path.Get());
        if (!o) {
            // A name the object tree cannot hold is served from the disk.
            o = ks->NewNoFail("ksharedmemory", path.Get());
        }
        // Anything at that path that is not a ksharedmemory is ignored, and the disk is used
        // instead.
        if (o && o->IsA(ks->FindClass("ksharedmemory"))) {
            block = static_cast<kSharedMemory*>(o);
        }
    }
    if (block) {
        this->refSharedMemory = block;
        k_assert(this->refSharedMemory.IsValid());
        // The first w or r in the mode decides: wb writes, rb reads, and a mode with neither
        // leaves the block closed.
        for (const char* c = accessMode; *c; c++) {
            if (*c == 'w') {
                block->BeginWrite();
                break;
            }
            if (*c == 'r') {
                block->OpenForRead();
                break;
            }
        }
        // Opening for read fails when no block of that name has been published, and reading then
        // falls through to the disk file.
        if (block->IsOpen()) {
            this->isOpen = true;
            return true;
        }
        // This file's hold on the block is dropped before falling back to the disk.
        block->Release();
        this->refSharedMemory.Invalidate();
    }
    this->isDiskFile = true;
    if (!kFile::Open(fileName, accessMode)) {
        this->isDiskFile = false;
        return false;
    }
    return true;
}

void kRamFile::Close()
{
    k_assert(this->IsOpen());
    if (this->isDiskFile) {
        kFile::Close();
        this->isDiskFile = false;
        return;
    }
    if (this->refSharedMemory.IsValid()) {
        if (this->refSharedMemory->IsOpen()) {
            this->refSharedMemory->Close();
        }
        this->refSharedMemory.Invalidate();
    }
    this->isOpen = false;
}

int kRamFile::Write(const void* buffer, int numBytes)
{
    k_assert(this->IsOpen());
    k_assert(buffer != 0);
    if (this->isDiskFile) {
        return kFile::Write(buffer, numBytes);
    }
    if (numBytes <= 0) {
        return 0;
    }
    kSharedMemory* block = this->refSharedMemory.Get();
    // last is the final byte written, and capacity doubles until it fits. With capacity 1024 and
    // filePos 1000, writing 100 bytes gives last 1099 and one doubling to 2048.
    const int last = this->filePos + numBytes - 1;
    while (last > block->GetCapacity() - 1) {
        block->SetCapacity(block->GetCapacity() * 2);
    }
    block->Write(buffer, this->filePos, last);
    this->filePos += numBytes;
    return numBytes;
}

int kRamFile::Read(void* buffer, int numBytes)
{
    k_assert(this->IsOpen());
    k_assert(buffer != 0);
    if (this->isDiskFile) {
        return kFile::Read(buffer, numBytes);
    }
    // Nothing asked for is nothing read, as for any other file.
    if (numBytes <= 0) {
        return 0;
    }
    kSharedMemory* block = this->refSharedMemory.Get();
    if (this->filePos >= block->GetSize()) {
        return 0;
    }
    // The block's read buffer grows first, because Read copies the whole range into it.
    if (block->ReadBufferCapacity() < numBytes) {
        block->SetReadBufferCapacity(numBytes);
    }
    // count is what remains before the block's end, capped at numBytes: size 10, filePos 8 and a
    // request of 5 give 2.
    int count = block->GetSize() - this->filePos;
    if (count > numBytes) {
        count = numBytes;
    }
    block->Read(this->filePos, this->filePos + count - 1);
    memcpy(buffer, block->GetReadBuffer(), size_t(count));
    this->filePos += count;
    return count;
}

int kRamFile::Tell() const
{
    if (this->isDiskFile) {
        return kFile::Tell();
    }
    k_assert(this->IsOpen());
    return this->filePos;
}

bool kRamFile::Seek(int offset, kSeekType whence)
{
    if (this->isDiskFile) {
        return kFile::Seek(offset, whence);
    }
    k_assert(this->IsOpen());
    const int64_t size = this->refSharedMemory->GetSize();
    int64_t pos = this->filePos;
    switch (whence) {
        case CURRENT: pos = int64_t(this->filePos) + offset; break;
        case START:   pos = offset; break;
        // Relative to the end, as for every other file.
        case END:     pos = size + offset; break;
        default:      break;
    }
    // The target is clamped to the range 0 to size, and true is returned either way: seeking 5
    // past the end of a 10-byte block lands at 10.
    if (pos < 0) {
        pos = 0;
    } else if (pos > size) {
        pos = size;
    }
    this->filePos = int(pos);
    return true;
}

bool kRamFile::Eof() const
{
    if (this->isDiskFile) {
        return kFile::Eof();
    }
    k_assert(this->IsOpen());
    return this->filePos >= this->refSharedMemory->GetSize();
}

int kRamFile::GetSize() const
{
    if (this->isDiskFile) {
        return kFile::GetSize();
    }
    k_assert(this->IsOpen());
    return this->refSharedMemory->GetSize();
}

uint64_t kRamFile::GetLastWriteTime() const
{
    if (this->isDiskFile) {
        return kFile::GetLastWriteTime();
    }
    k_assert(this->IsOpen());
    // Blocks keep no write time, so 0 is returned.
    return 0;
}
