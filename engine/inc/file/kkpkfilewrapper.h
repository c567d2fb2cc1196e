#ifndef K_KPKFILEWRAPPER_H
#define K_KPKFILEWRAPPER_H
//------------------------------------------------------------------------------
/**
    @class kKpkFileWrapper
    One mounted package archive: its table of contents and one handle on the
    archive file, read with positioned reads so that any number of entries
    can be open at once. An archive must be a plain disk file.

    The wrapper is reference counted: the archive server holds it while it
    is mounted and every open archive file or folder holds it too, so
    unmounting never pulls an archive out from under an open entry.
*/
#include "kernel/krefcounted.h"
#include "file/kkpktoc.h"
#include "platform/os/osfile.h"
#include "util/kstring.h"

class kFileServer2;

class kKpkFileWrapper : public kRefCounted
{
public:
    kKpkFileWrapper();

    /// Opens an archive (an absolute, mangled file name) and reads its table
    /// of contents; every failure is printed with the file's name.
    bool Open(kFileServer2* fs, const char* rootPath, const char* absFilename);
    void Close();
    bool IsOpen() const;

    /// The absolute file name of the archive.
    const kString& GetFileName() const;
    kKpkToc& GetToc();
    /// Reads bytes at an absolute offset of the archive; the bytes read.
    int ReadAt(int offset, void* buffer, int numBytes) const;

protected:
    /// Closes the archive when it is open and deletes the table of contents.
    ~kKpkFileWrapper() override;

private:
    /// Reads the header and the table of contents; prints what fails.
    bool ReadToc();

    kString fileName;
    kKpkToc toc;
    os::FileHandle handle;
    bool isOpen;
};

//------------------------------------------------------------------------------
inline bool kKpkFileWrapper::IsOpen() const
{
    return this->isOpen;
}

inline const kString& kKpkFileWrapper::GetFileName() const
{
    return this->fileName;
}

inline kKpkToc& kKpkFileWrapper::GetToc()
{
    return this->toc;
}

#endif
