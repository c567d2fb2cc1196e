#ifndef K_DIRECTORY_H
#define K_DIRECTORY_H
//------------------------------------------------------------------------------
/**
    @class kDirectory
    Walks the entries of one folder. Directory objects come from the file
    server's NewDirectoryObject and are deleted by their owner. Open mangles
    the folder name; the entries "." and ".." are never reported, and entry
    names are full names (folder, "/", entry). Operations on a closed
    directory are assertion failures.
*/
#include "kernel/ktypes.h"
#include "util/kstring.h"
#include "platform/os/osdir.h"

class kDirectory
{
public:
    enum kEntryType
    {
        FILE = 0,
        DIRECTORY = 1,
    };

    kDirectory();
    /// A directory still open is closed with a warning.
    virtual ~kDirectory();

    kDirectory(const kDirectory&) = delete;
    kDirectory& operator=(const kDirectory&) = delete;

    /// Opens an existing folder and positions on its first entry.
    virtual bool Open(const char* dirName);
    virtual void Close();
    virtual bool IsOpen() const;
    /// True when the folder had no entries when it was opened.
    virtual bool IsEmpty() const;
    /// Restarts at the first entry; false when there is none.
    virtual bool SetToFirstEntry();
    /// Moves on; false after the last entry.
    virtual bool SetToNextEntry();
    /// The current entry's full name, valid until the next call.
    virtual const char* GetEntryName();
    virtual kEntryType GetEntryType() const;

    /// The mangled folder path, empty while closed.
    const kString& GetPath() const;

protected:
    bool empty;
    kString path;
    kString entryName;

private:
    os::DirHandle handle;
    /// The current entry's own name, empty when there is none.
    kString curName;
    bool curIsDirectory;
};

//------------------------------------------------------------------------------
inline const kString& kDirectory::GetPath() const
{
    return this->path;
}

#endif
