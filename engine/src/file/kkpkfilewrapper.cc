/*
 * An open kpk archive file: Open reads its header and table of contents from disk into toc, and
 * ReadAt then serves byte ranges at absolute archive offsets. A failure in Open leaves the wrapper
 * closed with no handle.
 */
#include "file/kkpkfilewrapper.h"
#include "kernel/kfileserver2.h"

kKpkFileWrapper::kKpkFileWrapper() :
    handle(os::InvalidFileHandle),
    isOpen(false)
{
    // Links the table of contents back to this wrapper.
    this->toc.SetFileWrapper(this);
}

kKpkFileWrapper::~kKpkFileWrapper()
{
    if (this->isOpen) {
        this->Close();
    }
}

bool kKpkFileWrapper::Open(kFileServer2* fs, const char* rootPath, const char* absFilename)
{
    k_assert(!this->isOpen);
    k_assert(fs);
    k_assert(rootPath);
    k_assert(absFilename);
    this->fileName = absFilename;
    // Straight to the disk: an archive inside an archive is no archive.
    this->handle = os::OpenFile(absFilename, os::AccessRead);
    if (this->handle == os::InvalidFileHandle) {
        kPrintf("kKpkFileWrapper: could not open file '%s' in read binary mode!\n", absFilename);
        return false;
    }
    this->toc.SetRootPath(rootPath);
    if (!this->ReadToc()) {
        kPrintf("kKpkFileWrapper: could not parse table of contents in file '%s'!\n", absFilename);
        os::CloseFile(this->handle);
        this->handle = os::InvalidFileHandle;
        return false;
    }
    this->isOpen = true;
    return true;
}

bool kKpkFileWrapper::ReadToc()
{
    const int64_t archiveSize = os::FileSize(this->handle);
    char header[kKpkToc::HeaderSize];
    int dataOffset = 0;
    // The header must fit in the file, be read in full and parse; it yields dataOffset, which
    // sizes the second read.
    if (archiveSize < kKpkToc::HeaderSize ||
        os::ReadFileAt(this->handle, 0, header, kKpkToc::HeaderSize) != kKpkToc::HeaderSize ||
        !kKpkToc::ReadHeader(header, kKpkToc::HeaderSize, archiveSize, dataOffset)) {
        kPrintf("Error reading header in kpk file '%s'\n", this->fileName.Get());
        return false;
    }
    // Everything up to the DATA block: header, table of contents, DATA tag.
    const int numBytes = dataOffset + 8;
    // Example: a dataOffset of 4096 reads 4104 bytes from the start of the file.
    char* bytes = kNewArray(char, numBytes);
    kKpkToc::ReadResult result = kKpkToc::BadToc;
    if (os::ReadFileAt(this->handle, 0, bytes, numBytes) == numBytes) {
        result = this->toc.Read(bytes, numBytes, archiveSize, this->fileName);
    }
    // Freed before the result is checked, so every path releases it.
    kDeleteArray(bytes);
    // A bad header and any other parse failure get different messages; both return false.
    if (result == kKpkToc::BadHeader) {
        kPrintf("Error reading header in kpk file '%s'\n", this->fileName.Get());
        return false;
    }
    if (result != kKpkToc::ReadOk) {
        kPrintf("Error parsing table of contents in kpk file '%s'\n", this->fileName.Get());
        return false;
    }
    return true;
}

void kKpkFileWrapper::Close()
{
    k_assert(this->isOpen);
    k_assert(this->handle != os::InvalidFileHandle);
    os::CloseFile(this->handle);
    this->handle = os::InvalidFileHandle;
    this->isOpen = false;
}

int kKpkFileWrapper::ReadAt(int offset, void* buffer, int numBytes) const
{
    k_assert(this->isOpen);
    // Returns the count the OS read reports, which callers use as the number of bytes actually
    // read.
    return os::ReadFileAt(this->handle, offset, buffer, numBytes);
}
