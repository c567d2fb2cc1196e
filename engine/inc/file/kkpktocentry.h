#ifndef K_KPKTOCENTRY_H
#define K_KPKTOCENTRY_H
//------------------------------------------------------------------------------
/**
    @class kKpkTocEntry
    One folder or file of a package archive's table of contents. A folder
    owns its children, which keep the order of the archive and are found by
    name through a hash list; a file knows where its bytes lie in the
    archive. Entries refer to the archive they came from without holding it.
*/
#include "kernel/ktypes.h"
#include "util/khashlist.h"
#include "util/khashnode.h"
#include "util/kstring.h"

class kKpkFileWrapper;

class kKpkTocEntry : public kHashNode
{
public:
    enum Type
    {
        DIR = 0,
        FILE = 1,
    };

    /// An entry below parent (null for the root); rootPath is the folder the
    /// archive is mounted under and must outlive the entry.
    kKpkTocEntry(kKpkFileWrapper* owner, const kString* rootPath, kKpkTocEntry* parent,
                 const char* name, Type type, int fileOffset, int fileLength);
    /// Deletes the children, depth first.
    ~kKpkTocEntry();

    kKpkTocEntry(const kKpkTocEntry&) = delete;
    kKpkTocEntry& operator=(const kKpkTocEntry&) = delete;

    Type GetType() const;
    kKpkTocEntry* GetParent() const;
    kKpkFileWrapper* GetFileWrapper() const;
    /// For files: where the bytes start (absolute in a mounted archive).
    int GetFileOffset() const;
    int GetFileLength() const;

    //--- folders --------------------------------------------------------------
    /// Appends a child (folders only); the folder owns it from now on.
    void AddChild(kKpkTocEntry* child);
    /// The child of that name, or null.
    kKpkTocEntry* FindChild(const char* name) const;
    /// The first child in archive order, or null.
    kKpkTocEntry* GetFirstEntry() const;
    /// The child after curEntry, or null.
    kKpkTocEntry* GetNextEntry(const kKpkTocEntry* curEntry) const;
    bool HasChildren() const;

    /// The root path, "/", and the names from the root entry down to this
    /// entry, joined by "/".
    kString GetFullName() const;

private:
    kKpkFileWrapper* owner;
    const kString* rootPath;
    kKpkTocEntry* parent;
    Type type;
    int fileOffset;
    int fileLength;
    /// Made with the first child.
    kHashList* children;
};

//------------------------------------------------------------------------------
inline kKpkTocEntry::Type kKpkTocEntry::GetType() const
{
    return this->type;
}

inline kKpkTocEntry* kKpkTocEntry::GetParent() const
{
    return this->parent;
}

inline kKpkFileWrapper* kKpkTocEntry::GetFileWrapper() const
{
    return this->owner;
}

inline int kKpkTocEntry::GetFileOffset() const
{
    return this->fileOffset;
}

inline int kKpkTocEntry::GetFileLength() const
{
    return this->fileLength;
}

inline bool kKpkTocEntry::HasChildren() const
{
    return this->children && !this->children->IsEmpty();
}

#endif
