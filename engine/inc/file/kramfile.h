#ifndef K_RAMFILE_H
#define K_RAMFILE_H
//------------------------------------------------------------------------------
/**
    @class kRamFile
    A file whose bytes live in named shared memory instead of on disk. Only
    the file name counts, not its folders: the block of "a/b.txt" is the
    kSharedMemory object "/usr/share/memory/b.txt". Writing collects the
    bytes and publishes them at Close; reading maps the published block, and
    a name that has none falls back to the disk file. Seeks are clamped to
    the data and never fail.
*/
#include "kernel/kfile.h"
#include "kernel/kref.h"
#include "util/kstring.h"

class kSharedMemory;

class kRamFile : public kFile
{
public:
    kRamFile();

    bool Exists(const char* fileName) const override;
    bool Open(const char* fileName, const char* accessMode) override;
    void Close() override;
    int Write(const void* buffer, int numBytes) override;
    int Read(void* buffer, int numBytes) override;
    int Tell() const override;
    bool Seek(int offset, kSeekType whence) override;
    bool Eof() const override;
    int GetSize() const override;
    uint64_t GetLastWriteTime() const override;

    /// True when the disk file is used instead of shared memory.
    bool IsDiskFile() const;
    /// The object path of a file name's block.
    static kString BlockPath(const char* fileName);

protected:
    ~kRamFile() override;

private:
    kRef<kSharedMemory> refSharedMemory;
    int filePos;
    bool isDiskFile;
};

//------------------------------------------------------------------------------
inline bool kRamFile::IsDiskFile() const
{
    return this->isDiskFile;
}

#endif
