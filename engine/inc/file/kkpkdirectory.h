#ifndef K_KPKDIRECTORY_H
#define K_KPKDIRECTORY_H
//------------------------------------------------------------------------------
/**
    @class kKpkDirectory
    A folder of the archive server: a disk folder when the disk has one under
    the name, else a folder entry of a mounted archive, whose children are
    walked in archive order. In a disk folder, a file "*.kpk" that a mounted
    archive's root entry stands for (same name, extension included) is
    reported as that entry.
*/
#include "kernel/kdirectory.h"

class kKpkTocEntry;
class kKpkFileWrapper;

class kKpkDirectory : public kDirectory
{
public:
    kKpkDirectory();
    ~kKpkDirectory() override;

    bool Open(const char* dirName) override;
    void Close() override;
    bool IsOpen() const override;
    bool IsEmpty() const override;
    bool SetToFirstEntry() override;
    bool SetToNextEntry() override;
    const char* GetEntryName() override;
    kEntryType GetEntryType() const override;

private:
    /// Replaces a disk entry by the archive entry it stands for, if any.
    void CheckKpkEntry(bool found);
    void HoldWrapper(kKpkFileWrapper* wrapper);

    bool isKpkDir;
    /// The current disk entry is a mounted archive's root entry.
    bool isKpkEntry;
    kKpkTocEntry* tocEntry;
    kKpkTocEntry* curSearchEntry;
    /// The archives of the entries handed out, held while the folder is open.
    kKpkFileWrapper* dirWrapper;
    kKpkFileWrapper* entryWrapper;
    kString kpkPath;
    kString kpkEntryName;
};

#endif
