#ifndef K_KPKTOC_H
#define K_KPKTOC_H
//------------------------------------------------------------------------------
/**
    @class kKpkToc
    The table of contents of one package archive (KPK0): a tree of folder
    and file entries under one root folder, mounted under a root path.

    The archive layout, all integers little-endian, tags packed with the
    first character in the highest byte:
        0   int32 magic KPK0
        4   int32 header length (4, ignored)
        8   int32 dataOffset: where the DATA block's tag is
        12  the table of contents: one DIR_ block with nested blocks
            DIR_  int32 len, int16 n, name             opens a folder
            FILE  int32 len, int32 offset, int32 length, int16 n, name
            DEND  int32 0                              closes the folder
        dataOffset: DATA tag, int32 total length, the files' bytes; a file
            starts at dataOffset + 8 + its offset.
    Folders nest at most 16 deep (the root counts), names are one path
    component of at most 511 bytes, stored in lower case. A root named
    "<noname>" takes the archive's own name.

    Lookups compare the root path byte for byte and the rest of the path
    after lower-casing it.
*/
#include "kernel/ktypes.h"
#include "file/kkpktocentry.h"
#include "util/kstring.h"

class kKpkFileWrapper;

class kKpkToc
{
public:
    /// Folders nest at most this deep, the root counting as one.
    static const int MaxDepth = 16;
    /// Longest entry name in bytes.
    static const int MaxNameLength = 511;
    /// Magic, header length and data offset.
    static const int HeaderSize = 12;

    /// The tags of the archive's blocks.
    static const kFourCC MagicTag;
    static const kFourCC DirTag;
    static const kFourCC FileTag;
    static const kFourCC DirEndTag;
    static const kFourCC DataTag;

    enum ReadResult
    {
        ReadOk,
        BadHeader,
        BadToc,
    };

    kKpkToc();
    /// Deletes every entry.
    ~kKpkToc();

    kKpkToc(const kKpkToc&) = delete;
    kKpkToc& operator=(const kKpkToc&) = delete;

    //--- building -------------------------------------------------------------
    /// Opens a folder entry in the current folder (the first one is the
    /// root) and makes it current; null when it would be a second root or
    /// nest too deep.
    kKpkTocEntry* BeginDirEntry(const char* name);
    /// Adds a file entry to the current folder; null without one.
    kKpkTocEntry* AddFileEntry(const char* name, int fileOffset, int fileLength);
    /// Closes the current folder; returns its parent (null for the root).
    kKpkTocEntry* EndDirEntry();
    /// The folder entries are added to, or null.
    kKpkTocEntry* GetCurrentDirEntry() const;
    /// Every entry made from now on belongs to this archive.
    void SetFileWrapper(kKpkFileWrapper* wrapper);

    //--- reading --------------------------------------------------------------
    /// Reads the header and the table of contents from the first numBytes
    /// bytes of an archive that is archiveSize bytes long (numBytes must
    /// reach at least to the DATA block). Every count, name, offset and
    /// length is checked against the archive, so broken data gives
    /// BadHeader or BadToc and never a read outside the bytes.
    ReadResult Read(const char* bytes, int numBytes, int64_t archiveSize, const kString& archiveName);
    /// The data offset from an archive's first HeaderSize bytes; false when
    /// they are no valid header of an archive of archiveSize bytes.
    static bool ReadHeader(const char* bytes, int numBytes, int64_t archiveSize, int& outDataOffset);

    //--- lookup ---------------------------------------------------------------
    /// The folder the archive is mounted under, without trailing "/".
    void SetRootPath(const char* path);
    const kString& GetRootPath() const;
    kKpkTocEntry* GetRootEntry() const;
    /// The entry an absolute mangled path names, or null.
    kKpkTocEntry* FindEntry(const char* absolutePath) const;

    /// Lower-cases ASCII letters, as names are stored.
    static void ToLower(kString& str);
    /// True for a name an entry may have: one path component, 1 to 511 bytes.
    static bool IsValidName(const char* name, int length);

private:
    void Clear();

    kString rootPath;
    kKpkTocEntry* rootDir;
    kKpkTocEntry* curDir;
    kKpkTocEntry* dirStack[MaxDepth];
    int stackDepth;
    kKpkFileWrapper* wrapper;
};

//------------------------------------------------------------------------------
inline kKpkTocEntry* kKpkToc::GetCurrentDirEntry() const
{
    return this->curDir;
}

inline const kString& kKpkToc::GetRootPath() const
{
    return this->rootPath;
}

inline kKpkTocEntry* kKpkToc::GetRootEntry() const
{
    return this->rootDir;
}

inline void kKpkToc::SetFileWrapper(kKpkFileWrapper* w)
{
    this->wrapper = w;
}

#endif
