/*
 * Walks a directory's entries through the os layer. Open passes the name through the file server's
 * path mangling, opens a handle and reads the first entry. A directory counts as open while its
 * path is non-empty, so each failed Open clears the path. SetToFirstEntry and SetToNextEntry cache
 * the current entry's name and type, and GetEntryName joins that name to the path. The destructor
 * warns and closes if Close was not called.
 */
#include "kernel/kdirectory.h"
#include "kernel/kfileserver2.h"

#include <cstring>

kDirectory::kDirectory() :
    empty(true),
    handle(nullptr),
    curIsDirectory(false)
{
}

kDirectory::~kDirectory()
{
    if (this->IsOpen()) {
        kPrintf("Warning: Directory destroyed before closing\n");
        this->Close();
    }
}

bool kDirectory::Open(const char* dirName)
{
    k_assert(!this->IsOpen());
    k_assert(dirName);
    k_assert(strlen(dirName) > 0);
    this->path = kFileServer2::Instance()->ManglePath(dirName);
    if (this->path.IsEmpty()) {
        return false;
    }
    this->handle = os::OpenDirectory(this->path.Get());
    if (!this->handle) {
        this->path.Delete();
        return false;
    }
    // A directory with no entry to read at all is flagged empty.
    this->empty = !this->SetToFirstEntry();
    return true;
}

void kDirectory::Close()
{
    k_assert(this->IsOpen());
    os::CloseDirectory(this->handle);
    this->handle = nullptr;
    this->path.Delete();
    this->curName.Delete();
    this->curIsDirectory = false;
    this->empty = true;
}

bool kDirectory::IsOpen() const
{
    return !this->path.IsEmpty();
}

bool kDirectory::IsEmpty() const
{
    k_assert(this->IsOpen());
    return this->empty;
}

bool kDirectory::SetToFirstEntry()
{
    k_assert(this->IsOpen());
    k_assert(this->handle);
    // Rewinding lets SetToFirstEntry start over even after a walk has finished.
    os::RewindDirectory(this->handle);
    return this->SetToNextEntry();
}

bool kDirectory::SetToNextEntry()
{
    k_assert(this->IsOpen());
    k_assert(this->handle);
    bool isDir = false;
    const char* name = os::ReadDirectory(this->handle, isDir);
    // No more entries: the cached entry is cleared, so later name or type queries see no stale
    // entry.
    if (!name) {
        this->curName.Delete();
        this->curIsDirectory = false;
        return false;
    }
    this->curName = name;
    this->curIsDirectory = isDir;
    return true;
}

const char* kDirectory::GetEntryName()
{
    k_assert(this->IsOpen());
    k_assert(this->handle);
    // For example, "data/maps" and "a.txt" give "data/maps/a.txt", while "/" and "a.txt" give
    // "/a.txt".
    this->entryName = this->path;
    // The root folder already ends in its separator.
    if (this->path[this->path.Length() - 1] != '/') {
        this->entryName.Append("/");
    }
    this->entryName.Append(this->curName);
    return this->entryName.Get();
}

kDirectory::kEntryType kDirectory::GetEntryType() const
{
    k_assert(this->IsOpen());
    k_assert(this->handle);
    return this->curIsDirectory ? DIRECTORY : FILE;
}
