#ifndef K_KPKBUILDER_H
#define K_KPKBUILDER_H
//------------------------------------------------------------------------------
/**
    @class kKpkBuilder
    Packs a folder tree from disk into one package archive (KPK0, see
    file/kkpktoc.h) that the archive server mounts. Entry names are stored in
    lower case; file data follows the table of contents in table order. The
    archive is written to a temporary file beside it and renamed when it is
    complete, so a failed build never leaves a broken archive behind or
    destroys the previous one. One builder packs one archive at a time.
*/
#include "kernel/ktypes.h"
#include "util/karray.h"
#include "util/kstring.h"

class kDirectory;
class kFile;
class kKpkToc;
class kKpkTocEntry;

class kKpkBuilder
{
public:
    kKpkBuilder();
    ~kKpkBuilder();

    kKpkBuilder(const kKpkBuilder&) = delete;
    kKpkBuilder& operator=(const kKpkBuilder&) = delete;

    /// Packs the folder rootPath/dirName into the archive kpkName. With
    /// noTopLevelName the root entry is "<noname>", so a reader names it
    /// after the archive; otherwise it is dirName in lower case.
    bool Pack(const kString& rootPath, const kString& dirName, const kString& kpkName,
              bool noTopLevelName);

private:
    /// Walks an open folder into the table of contents.
    bool GenerateToc(kDirectory* dir, const kString& dirName, int depth);
    bool WriteToc(bool noTopLevelName);
    bool WriteEntry(const kKpkTocEntry* entry, const char* name);
    bool WriteData();
    bool WriteEntryData(const kKpkTocEntry* entry, int& fileIndex);
    bool WriteInt(int value);
    bool WriteShort(short value);

    kKpkToc* tocObject;
    kFile* kpkFile;
    /// The archive being written, to leave it out of its own content.
    kString kpkPath;
    /// Where the archive is written until it is complete.
    kString tempPath;
    /// The source of each file entry as found on disk, in table order.
    kArray<kString> sourceNames;
    int fileOffset;
    int dataOffset;
    int dataBlockOffset;
    int dataSize;
};

#endif
