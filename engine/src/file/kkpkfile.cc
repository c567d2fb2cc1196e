/*
 * A file that opens from disk through kFile when it can, and otherwise from a file entry in a
 * mounted kpk archive. For archive files every call works on a position relative to the entry.
 * Reads go to the archive wrapper at the entry's offset plus that position, Seek and Eof check
 * against the entry length, and the wrapper stays referenced from Open to Close.
 */
#include "file/kkpkfile.h"
#include "file/kkpkfileserver.h"
#include "file/kkpkfilewrapper.h"
#include "file/kkpktocentry.h"


namespace
{

/// The file entry an assign-expanded name resolves to in the mounted archives.
kKpkTocEntry* FindFileEntry(const char* fileName)
{
    kKpkFileServer* fs = kKpkFileServer::Current();
    if (!fs) {
        return nullptr;
    }
    const kString path = fs->ManglePath(fileName);
    kKpkTocEntry* entry = fs->FindTocEntry(path.Get());
    // Directory entries do not count as files.
    return (entry && entry->GetType() == kKpkTocEntry::FILE) ? entry : nullptr;
}

} // namespace

kKpkFile::kKpkFile() :
    tocEntry(nullptr),
    fileWrapper(nullptr),
    isKpkFile(false),
    filePos(0)
{
}

kKpkFile::~kKpkFile()
{
    // The base class can only close a disk file.
    if (this->isKpkFile) {
        this->Close();
    }
}

bool kKpkFile::Exists(const char* fileName) const
{
    k_assert(fileName);
    return kFile::Exists(fileName) || FindFileEntry(fileName) != nullptr;
}

bool kKpkFile::Open(const char* fileName, const char* accessMode)
{
    k_assert(!this->IsOpen());
    k_assert(fileName);
    k_assert(accessMode);
    this->tocEntry = nullptr;
    this->isKpkFile = false;
    this->filePos = 0;
    // A disk file wins over an archived file of the same name.
    if (kFile::Open(fileName, accessMode)) {
        return true;
    }
    kKpkTocEntry* entry = FindFileEntry(fileName);
    if (!entry) {
        return false;
    }
    this->tocEntry = entry;
    this->fileWrapper = entry->GetFileWrapper();
    this->fileWrapper->AddRef();
    this->isKpkFile = true;
    // Sets the base class's open state so IsOpen reports true for archived files too.
    this->lineNumber = 0;
    this->isOpen = true;
    return true;
}

void kKpkFile::Close()
{
    k_assert(this->IsOpen());
    if (!this->isKpkFile) {
        kFile::Close();
        return;
    }
    this->tocEntry = nullptr;
    this->fileWrapper->Release();
    this->fileWrapper = nullptr;
    this->isKpkFile = false;
    this->isOpen = false;
}

int kKpkFile::Write(const void* buffer, int numBytes)
{
    if (!this->isKpkFile) {
        return kFile::Write(buffer, numBytes);
    }
    kError("kKpkFile: Writing to kpk files not supported!");
}

int kKpkFile::Read(void* buffer, int numBytes)
{
    if (!this->isKpkFile) {
        return kFile::Read(buffer, numBytes);
    }
    k_assert(this->tocEntry);
    k_assert(this->fileWrapper);
    const int fileLength = this->tocEntry->GetFileLength();
    k_assert(this->filePos <= fileLength);
    int n = fileLength - this->filePos;
    // Reads are cut to what is left in the entry. Example: length 100, position 90 and a request
    // of 20 read 10 bytes.
    if (numBytes < n) {
        n = numBytes;
    }
    if (n <= 0) {
        return 0;
    }
    const int numRead = this->fileWrapper->ReadAt(this->tocEntry->GetFileOffset() + this->filePos, buffer, n);
    // Advances by what the wrapper actually read, which may be less than asked.
    this->filePos += numRead;
    return numRead;
}

int kKpkFile::Tell() const
{
    if (!this->isKpkFile) {
        return kFile::Tell();
    }
    return this->filePos;
}

bool kKpkFile::Seek(int offset, kSeekType whence)
{
    if (!this->isKpkFile) {
        return kFile::Seek(offset, whence);
    }
    const int64_t fileLength = this->tocEntry->GetFileLength();
    int64_t pos;
    // Computed in 64 bits so a large offset cannot overflow before clamping; an unknown whence
    // means position 0.
    switch (whence) {
        case CURRENT: pos = int64_t(this->filePos) + offset; break;
        case START:   pos = offset; break;
        case END:     pos = fileLength + offset; break;
        default:      pos = 0; break;
    }
    // Out-of-range positions are clamped to 0..length and Seek still returns true.
    if (pos < 0) {
        pos = 0;
    } else if (pos > fileLength) {
        pos = fileLength;
    }
    this->filePos = int(pos);
    return true;
}

bool kKpkFile::Eof() const
{
    if (!this->isKpkFile) {
        return kFile::Eof();
    }
    return this->filePos >= this->tocEntry->GetFileLength();
}

int kKpkFile::GetSize() const
{
    if (!this->isKpkFile) {
        return kFile::GetSize();
    }
    return this->tocEntry->GetFileLength();
}

uint64_t kKpkFile::GetLastWriteTime() const
{
    if (!this->isKpkFile) {
        return kFile::GetLastWriteTime();
    }
    // Archived files report no write time.
    return 0;
}
