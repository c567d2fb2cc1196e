#ifndef K_KPKFILE_H
#define K_KPKFILE_H
//------------------------------------------------------------------------------
/**
    @class kKpkFile
    A file of the archive server: a disk file when the disk has one under the
    name (then it behaves exactly like kFile), else a file entry of a mounted
    archive. Archive entries are read-only; writing to one is a fatal error.
    Seeks on an entry are clamped to the entry and never fail.
*/
#include "kernel/kfile.h"

class kKpkTocEntry;
class kKpkFileWrapper;

class kKpkFile : public kFile
{
public:
    kKpkFile();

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

    /// True while an archive entry is open.
    bool IsKpkFile() const;

protected:
    ~kKpkFile() override;

private:
    kKpkTocEntry* tocEntry;
    /// The archive of the entry, held while it is open.
    kKpkFileWrapper* fileWrapper;
    bool isKpkFile;
    int filePos;
};

//------------------------------------------------------------------------------
inline bool kKpkFile::IsKpkFile() const
{
    return this->isKpkFile;
}

#endif
