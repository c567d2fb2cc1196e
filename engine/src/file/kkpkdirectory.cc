/*
 * Lists a folder on disk through kDirectory or, when no such folder exists, a folder inside a
 * mounted kpk archive by walking its table-of-contents children. While a disk folder is listed,
 * each kpk file the table of contents also knows is reported through that entry instead. Its
 * archive wrapper is held by a reference until the next step. isKpkDir and isKpkEntry pick the
 * source each query uses.
 */
#include "file/kkpkdirectory.h"
#include "file/kkpkfileserver.h"
#include "file/kkpkfilewrapper.h"
#include "file/kkpktocentry.h"

#include <cstring>

kKpkDirectory::kKpkDirectory() :
    isKpkDir(false),
    isKpkEntry(false),
    tocEntry(nullptr),
    curSearchEntry(nullptr),
    dirWrapper(nullptr),
    entryWrapper(nullptr)
{
}

kKpkDirectory::~kKpkDirectory()
{
    // The base class can only close a disk folder.
    if (this->isKpkDir) {
        kPrintf("Warning: Directory destroyed before closing\n");
        // Close also releases the archive wrapper reference taken by Open.
        this->Close();
    } else if (this->entryWrapper) {
        this->entryWrapper->Release();
        this->entryWrapper = nullptr;
    }
}

// Takes the new reference before dropping the old one, so passing the wrapper already held never
// lets its count reach zero.
void kKpkDirectory::HoldWrapper(kKpkFileWrapper* wrapper)
{
    if (wrapper) {
        wrapper->AddRef();
    }
    if (this->entryWrapper) {
        this->entryWrapper->Release();
    }
    this->entryWrapper = wrapper;
}

bool kKpkDirectory::Open(const char* dirName)
{
    k_assert(dirName);
    k_assert(!this->IsOpen());
    this->isKpkDir = false;
    this->isKpkEntry = false;
    this->tocEntry = nullptr;
    this->curSearchEntry = nullptr;
    // A real folder wins over an archive folder of the same name.
    if (kDirectory::Open(dirName)) {
        return true;
    }
    kKpkFileServer* fs = kKpkFileServer::Current();
    if (!fs || !dirName[0]) {
        return false;
    }
    this->kpkPath = fs->ManglePath(dirName);
    kKpkTocEntry* entry = fs->FindTocEntry(this->kpkPath.Get());
    if (!entry || entry->GetType() != kKpkTocEntry::DIR) {
        this->kpkPath.Delete();
        return false;
    }
    this->isKpkDir = true;
    this->tocEntry = entry;
    this->dirWrapper = entry->GetFileWrapper();
    // Held until Close so the archive stays open while its entries are listed.
    this->dirWrapper->AddRef();
    this->curSearchEntry = entry->GetFirstEntry();
    this->empty = (nullptr == this->curSearchEntry);
    return true;
}

void kKpkDirectory::Close()
{
    k_assert(this->IsOpen());
    HoldWrapper(nullptr);
    this->isKpkEntry = false;
    if (!this->isKpkDir) {
        kDirectory::Close();
        return;
    }
    this->dirWrapper->Release();
    this->dirWrapper = nullptr;
    this->isKpkDir = false;
    this->tocEntry = nullptr;
    this->curSearchEntry = nullptr;
    this->kpkPath.Delete();
    this->empty = true;
}

bool kKpkDirectory::IsOpen() const
{
    return this->isKpkDir || kDirectory::IsOpen();
}

bool kKpkDirectory::IsEmpty() const
{
    k_assert(this->IsOpen());
    if (this->isKpkDir) {
        return !this->tocEntry->HasChildren();
    }
    return kDirectory::IsEmpty();
}

void kKpkDirectory::CheckKpkEntry(bool found)
{
    this->isKpkEntry = false;
    this->curSearchEntry = nullptr;
    HoldWrapper(nullptr);
    // Every step first forgets the previous kpk entry and its wrapper; only a disk file whose
    // extension is exactly kpk and whose name a table of contents knows becomes one. Example: a
    // listed file named textures.kpk is looked up by that name.
    if (!found || kDirectory::GetEntryType() != FILE) {
        return;
    }
    const kString name(kDirectory::GetEntryName());
    const char* ext = name.GetExtension();
    kKpkFileServer* fs = kKpkFileServer::Current();
    if (!fs || !ext || 0 != strcmp(ext, "kpk")) {
        return;
    }
    kKpkTocEntry* entry = fs->FindTocEntry(name.Get());
    if (entry) {
        this->isKpkEntry = true;
        this->curSearchEntry = entry;
        HoldWrapper(entry->GetFileWrapper());
    }
}

bool kKpkDirectory::SetToFirstEntry()
{
    k_assert(this->IsOpen());
    if (this->isKpkDir) {
        k_assert(this->tocEntry);
        this->curSearchEntry = this->tocEntry->GetFirstEntry();
        return nullptr != this->curSearchEntry;
    }
    const bool found = kDirectory::SetToFirstEntry();
    this->CheckKpkEntry(found);
    return found;
}

bool kKpkDirectory::SetToNextEntry()
{
    k_assert(this->IsOpen());
    if (this->isKpkDir) {
        k_assert(this->tocEntry);
        // Calling this after a step has already returned false trips this assertion.
        k_assert(this->curSearchEntry);
        this->curSearchEntry = this->tocEntry->GetNextEntry(this->curSearchEntry);
        return nullptr != this->curSearchEntry;
    }
    const bool found = kDirectory::SetToNextEntry();
    this->CheckKpkEntry(found);
    return found;
}

const char* kKpkDirectory::GetEntryName()
{
    if (this->isKpkDir || this->isKpkEntry) {
        k_assert(this->curSearchEntry);
        // Copied into kpkEntryName so the returned pointer stays valid until the next call.
        this->kpkEntryName = this->curSearchEntry->GetFullName();
        return this->kpkEntryName.Get();
    }
    return kDirectory::GetEntryName();
}

kDirectory::kEntryType kKpkDirectory::GetEntryType() const
{
    if (this->isKpkDir || this->isKpkEntry) {
        k_assert(this->curSearchEntry);
        return (this->curSearchEntry->GetType() == kKpkTocEntry::DIR) ? DIRECTORY : FILE;
    }
    return kDirectory::GetEntryType();
}
