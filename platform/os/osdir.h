#ifndef PLATFORM_OS_OSDIR_H
#define PLATFORM_OS_OSDIR_H
//------------------------------------------------------------------------------
/**
    Folders and what is known about a path without opening it. A listing
    never reports the entries "." and ".."; links are followed, so an entry is
    a folder when its target is one. Failures come back as results only.
*/
#include <cstdint>

namespace os
{

/// What a path names; exists is false when it cannot be examined.
struct PathInfo
{
    bool exists = false;
    bool isDirectory = false;
    bool isFile = false;
    bool readOnly = false;
    int64_t size = 0;
    /// Last modification in 100-nanosecond steps since 1601-01-01 UTC.
    uint64_t writeTime = 0;
};

//--- paths --------------------------------------------------------------------
/// Examines a path, following links; false when it does not exist.
bool GetPathInfo(const char* path, PathInfo& outInfo);
bool PathExists(const char* path);
bool IsDirectory(const char* path);
bool IsFile(const char* path);
/// Read-only means the owner may not write; false when the path is missing.
bool GetReadOnly(const char* path, bool& outReadOnly);
/// Clears every write bit, or gives the owner write access back.
bool SetReadOnly(const char* path, bool readOnly);
/// True when both paths exist and name the same file (links included).
bool IsSameFile(const char* a, const char* b);

//--- folders ------------------------------------------------------------------
/// Creates one folder; its parent must exist.
bool MakeDirectory(const char* path);
/// Removes one empty folder.
bool RemoveDirectory(const char* path);

//--- listing ------------------------------------------------------------------
struct DirStream;
typedef DirStream* DirHandle;

/// Opens a folder for listing; null when the path is not a readable folder.
DirHandle OpenDirectory(const char* path);
void CloseDirectory(DirHandle dir);
/// Starts the listing again from its first entry.
void RewindDirectory(DirHandle dir);
/// The next entry's own name, valid until the next call; null after the last.
const char* ReadDirectory(DirHandle dir, bool& outIsDirectory);

} // namespace os
#endif
