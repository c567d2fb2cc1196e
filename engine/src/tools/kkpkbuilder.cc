/*
 * Packs a folder tree into one archive file. GenerateToc walks the folders, builds a table of
 * contents with lower-case names, and gives each file an offset in the order the walk meets it,
 * keeping each source path in the same order. WriteToc and WriteData then write the table and the
 * file contents, and the data offset and size are patched in afterwards. Everything goes to a
 * ".tmp" file that replaces the target only when every step succeeds. The builder holds state only
 * during Pack, and its destructor asserts that the table and the file are gone.
 */
#include "tools/kkpkbuilder.h"
#include "file/kkpktoc.h"
#include "file/kkpktocentry.h"
#include "kernel/kdirectory.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "platform/os/osdir.h"
#include "platform/os/osfile.h"

#include <climits>

namespace
{

/// The part of a path behind its last "/", "\" or ":".
kString OwnName(const char* fullName)
{
    return kString(fullName).ExtractFileName();
}

} // namespace

kKpkBuilder::kKpkBuilder() :
    tocObject(nullptr),
    kpkFile(nullptr),
    fileOffset(0),
    dataOffset(0),
    dataBlockOffset(0),
    dataSize(0)
{
}

kKpkBuilder::~kKpkBuilder()
{
    k_assert(0 == this->tocObject);
    k_assert(0 == this->kpkFile);
}

bool kKpkBuilder::Pack(const kString& rootPath, const kString& dirName, const kString& kpkName,
                       bool noTopLevelName)
{
    k_assert(!rootPath.IsEmpty());
    k_assert(!dirName.IsEmpty());
    k_assert(!kpkName.IsEmpty());
    k_assert(0 == this->kpkFile);

    kFileServer2* fs = kFileServer2::Instance();
    kString srcDir = rootPath;
    srcDir.Append("/");
    srcDir.Append(dirName);
    kDirectory* dir = fs->NewDirectoryObject();
    if (!dir->Open(srcDir.Get())) {
        kDelete(dir);
        return false;
    }

    // The output path is mangled once, and ".tmp" is appended to it for the temporary path, e.g.
    // "data.kpk.tmp".
    this->kpkPath = fs->ManglePath(kpkName);
    this->tempPath = this->kpkPath;
    this->tempPath.Append(".tmp");
    this->kpkFile = fs->NewFileObject();
    if (!this->kpkFile->Open(this->tempPath.Get(), "w")) {
        this->kpkFile->Release();
        this->kpkFile = nullptr;
        dir->Close();
        kDelete(dir);
        return false;
    }

    this->tocObject = kNew(kKpkToc);
    this->tocObject->SetRootPath(rootPath.Get());
    // Offsets and source names restart at zero for each Pack call.
    this->sourceNames.Clear();
    this->fileOffset = 0;

    // The root entry is named after the last part of dirName in lower case and starts at depth 1.
    kString rootName = OwnName(dirName.Get());
    kKpkToc::ToLower(rootName);
    bool result = this->GenerateToc(dir, rootName, 1);
    // Each step runs only when the one before it succeeded; the cleanup below runs in every case.
    result = result && this->WriteToc(noTopLevelName);
    result = result && this->WriteData();

    kDelete(this->tocObject);
    this->tocObject = nullptr;
    this->kpkFile->Release();
    this->kpkFile = nullptr;
    dir->Close();
    kDelete(dir);

    // Only a complete archive replaces the old one.
    if (result && !os::RenameFile(this->tempPath.Get(), this->kpkPath.Get())) {
        kPrintf("kKpkBuilder: could not write '%s'\n", this->kpkPath.Get());
        result = false;
    }
    // On any failure, including a failed rename, the temporary file is deleted and the old archive
    // stays as it was.
    if (!result) {
        os::DeleteFile(this->tempPath.Get());
    }
    this->sourceNames.Clear();
    return result;
}

bool kKpkBuilder::GenerateToc(kDirectory* dir, const kString& dirName, int depth)
{
    k_assert(dir);
    k_assert(!dirName.IsEmpty());
    k_assert(this->tocObject);
    // The root folder has depth 1, so MaxDepth counts folder levels including the root.
    if (depth > kKpkToc::MaxDepth) {
        kPrintf("kKpkBuilder: folder '%s' is nested deeper than %d levels\n", dir->GetPath().Get(),
                kKpkToc::MaxDepth);
        return false;
    }
    if (!kKpkToc::IsValidName(dirName.Get(), dirName.Length())) {
        kPrintf("kKpkBuilder: folder name of '%s' cannot be stored\n", dir->GetPath().Get());
        return false;
    }
    kKpkTocEntry* dirEntry = this->tocObject->BeginDirEntry(dirName.Get());
    k_assert(dirEntry);
    kFileServer2* fs = kFileServer2::Instance();
    bool ok = true;
    if (!dir->IsEmpty()) {
        do {
            const kString fullName(dir->GetEntryName());
            kString name = OwnName(fullName.Get());
            kKpkToc::ToLower(name);
            const bool isFile = (dir->GetEntryType() == kDirectory::FILE);
            // The archive never packs itself.
            if (isFile && (os::IsSameFile(fullName.Get(), this->kpkPath.Get()) ||
                           os::IsSameFile(fullName.Get(), this->tempPath.Get()))) {
                continue;
            }
            if (!kKpkToc::IsValidName(name.Get(), name.Length())) {
                kPrintf("kKpkBuilder: the name of '%s' cannot be stored\n", fullName.Get());
                ok = false;
                break;
            }
            // Names are compared after lowering, so of "Readme.txt" and "README.TXT" in one folder
            // only the first one met is kept.
            if (dirEntry->FindChild(name.Get())) {
                kPrintf("kKpkBuilder: '%s' is left out, its lower-case name is taken\n", fullName.Get());
                continue;
            }
            if (isFile) {
                kFile* file = fs->NewFileObject();
                k_assert(file);
                // A file that cannot be opened is skipped without failing the build.
                if (file->Open(fullName.Get(), "rb")) {
                    const int size = file->GetSize();
                    file->Close();
                    // The test is written this way so it cannot overflow itself: at offset
                    // 2,000,000,000 only 147,483,647 more bytes fit.
                    if (size > INT_MAX - this->fileOffset) {
                        kPrintf("kKpkBuilder: '%s' does not fit into the archive\n", fullName.Get());
                        ok = false;
                    } else {
                        this->tocObject->AddFileEntry(name.Get(), this->fileOffset, size);
                        this->sourceNames.Append(fullName);
                        // Offsets are relative to the data block and grow in walk order, so the
                        // first file sits at 0 and each next one follows the previous without
                        // gaps.
                        this->fileOffset += size;
                    }
                }
                file->Release();
            } else {
                kDirectory* subDir = fs->NewDirectoryObject();
                k_assert(subDir);
                // A subfolder that cannot be opened is skipped; an error inside it stops the whole
                // walk.
                if (subDir->Open(fullName.Get())) {
                    ok = this->GenerateToc(subDir, name, depth + 1);
                    subDir->Close();
                }
                kDelete(subDir);
            }
        } while (ok && dir->SetToNextEntry());
    }
    // The folder entry is closed even on failure, which keeps the table's nesting balanced.
    this->tocObject->EndDirEntry();
    return ok;
}

//------------------------------------------------------------------------------
bool kKpkBuilder::WriteInt(int value)
{
    uchar b[4];
    for (int i = 0; i < 4; i++) {
        // Little-endian: 0x01020304 is written as the bytes 04 03 02 01.
        b[i] = uchar((uint(value) >> (8 * i)) & 0xff);
    }
    return this->kpkFile->Write(b, 4) == 4;
}

bool kKpkBuilder::WriteShort(short value)
{
    uchar b[2];
    b[0] = uchar(ushort(value) & 0xff);
    b[1] = uchar((ushort(value) >> 8) & 0xff);
    return this->kpkFile->Write(b, 2) == 2;
}

bool kKpkBuilder::WriteToc(bool noTopLevelName)
{
    k_assert(this->tocObject);
    k_assert(this->kpkFile);
    // The third value is written as 0, and WriteData later overwrites it with the data block's
    // position at byte 8.
    if (!this->WriteInt(int(kKpkToc::MagicTag)) || !this->WriteInt(4) || !this->WriteInt(0)) {
        return false;
    }
    const kKpkTocEntry* root = this->tocObject->GetRootEntry();
    k_assert(root);
    return this->WriteEntry(root, noTopLevelName ? "<noname>" : root->GetName());
}

bool kKpkBuilder::WriteEntry(const kKpkTocEntry* entry, const char* name)
{
    const kString entryName(name);
    const int len = entryName.Length();
    if (entry->GetType() == kKpkTocEntry::DIR) {
        // The length field counts the bytes after it, a 2-byte name length plus the name, so
        // "maps" gives 6. A folder ends with an end tag of length 0 after its children.
        if (!this->WriteInt(int(kKpkToc::DirTag)) || !this->WriteInt(len + 2) ||
            !this->WriteShort(short(len)) || this->kpkFile->Write(entryName.Get(), len) != len) {
            return false;
        }
        for (const kKpkTocEntry* child = entry->GetFirstEntry(); child;
             child = entry->GetNextEntry(child)) {
            if (!this->WriteEntry(child, child->GetName())) {
                return false;
            }
        }
        return this->WriteInt(int(kKpkToc::DirEndTag)) && this->WriteInt(0);
    }
    // A file record's length is 4 for the offset, 4 for the size, 2 for the name length, plus the
    // name, so "a.png" gives 15.
    return this->WriteInt(int(kKpkToc::FileTag)) && this->WriteInt(len + 10) &&
           this->WriteInt(entry->GetFileOffset()) && this->WriteInt(entry->GetFileLength()) &&
           this->WriteShort(short(len)) && this->kpkFile->Write(entryName.Get(), len) == len;
}

bool kKpkBuilder::WriteData()
{
    k_assert(this->kpkFile);
    k_assert(this->tocObject);
    this->dataOffset = this->kpkFile->Tell();
    // File data starts after the data tag and its 4-byte size, 8 bytes past dataOffset.
    this->dataBlockOffset = this->dataOffset + 8;
    if (!this->WriteInt(int(kKpkToc::DataTag))) {
        return false;
    }
    const int sizePos = this->kpkFile->Tell();
    if (!this->WriteInt(0)) {
        return false;
    }
    this->dataSize = 0;
    int fileIndex = 0;
    if (!this->WriteEntryData(this->tocObject->GetRootEntry(), fileIndex)) {
        return false;
    }
    // Patches the data offset at byte 8 and the data size, then moves back to the end of the file.
    return this->kpkFile->Seek(8, kFile::START) && this->WriteInt(this->dataOffset) &&
           this->kpkFile->Seek(sizePos, kFile::START) && this->WriteInt(this->dataSize) &&
           this->kpkFile->Seek(0, kFile::END);
}

bool kKpkBuilder::WriteEntryData(const kKpkTocEntry* entry, int& fileIndex)
{
    if (entry->GetType() == kKpkTocEntry::DIR) {
        for (const kKpkTocEntry* child = entry->GetFirstEntry(); child;
             child = entry->GetNextEntry(child)) {
            if (!this->WriteEntryData(child, fileIndex)) {
                return false;
            }
        }
        return true;
    }
    const int entryFileOffset = entry->GetFileOffset();
    const int entryFileLength = entry->GetFileLength();
    // Entries must be visited in the order in which GenerateToc assigned offsets and source names;
    // these asserts check both.
    k_assert(this->kpkFile->Tell() == (this->dataBlockOffset + entryFileOffset));
    k_assert(fileIndex < this->sourceNames.Size());
    const kString& srcName = this->sourceNames[fileIndex++];
    kFile* srcFile = kFileServer2::Instance()->NewFileObject();
    k_assert(srcFile);
    if (!srcFile->Open(srcName.Get(), "rb")) {
        srcFile->Release();
        kError("kKpkBuilder::WriteEntryData(): failed to open src file '%s'!", srcName.Get());
    }
    // At least one byte is allocated so an empty file still gets a buffer.
    char* buffer = kNewArray(char, entryFileLength > 0 ? entryFileLength : 1);
    const int bytesRead = srcFile->Read(buffer, entryFileLength);
    srcFile->Close();
    srcFile->Release();
    // A file that shrank since the table was made cannot fill its entry.
    bool ok = (bytesRead == entryFileLength);
    if (!ok) {
        kPrintf("kKpkBuilder: '%s' changed while the archive was built\n", srcName.Get());
    } else {
        ok = this->kpkFile->Write(buffer, entryFileLength) == entryFileLength;
    }
    kDeleteArray(buffer);
    if (ok) {
        this->dataSize += entryFileLength;
    }
    return ok;
}
