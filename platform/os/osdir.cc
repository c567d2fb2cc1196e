/*
 * Wraps POSIX stat, chmod, mkdir, rmdir and dirent behind plain boolean results. GetPathInfo is
 * the single stat-based query that PathExists, IsDirectory, IsFile and GetReadOnly build on, and
 * it converts modification times to 100-nanosecond steps since 1601. A listing is an opaque
 * DirStream holding the DIR and the folder's path; ReadDirectory uses that path to stat entries
 * whose type readdir leaves open, and it skips "." and "..".
 */
#include "platform/os/osdir.h"

#include <cerrno>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os
{

struct DirStream
{
    // The folder's path as opened, used to build full paths of entries; scratch is reused for that
    // across entries.
    DIR* dir = nullptr;
    std::string path;
    std::string scratch;
};

namespace
{

const int64_t EpochDifference = 11644473600LL;

uint64_t WriteTimeOf(const struct stat& st)
{
    // Shifts Unix seconds to the 1601 epoch; a Unix time of 0 becomes 11644473600 s, or
    // 116444736000000000 steps.
    const int64_t seconds = int64_t(st.st_mtim.tv_sec) + EpochDifference;
    // Times before 1601 are reported as 0.
    if (seconds < 0) {
        return 0;
    }
    return uint64_t(seconds) * 10000000ULL + uint64_t(st.st_mtim.tv_nsec) / 100ULL;
}

bool EntryIsDirectory(DirStream* stream, const dirent* entry)
{
    if (entry->d_type == DT_DIR) {
        return true;
    }
    // Any other known type, such as a regular file or socket, is not a folder.
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) {
        return false;
    }
    // Links and file systems without entry types need a look at the target.
    stream->scratch = stream->path;
    stream->scratch += '/';
    stream->scratch += entry->d_name;
    struct stat st;
    // stat follows the link, so a link to a folder counts as a folder and a broken link does not.
    return stat(stream->scratch.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool GetPathInfo(const char* path, PathInfo& outInfo)
{
    // Reset first, so on any failure the caller sees exists false and zeros.
    outInfo = PathInfo();
    if (!path || !path[0]) {
        return false;
    }
    struct stat st;
    if (stat(path, &st) != 0) {
        return false;
    }
    outInfo.exists = true;
    outInfo.isDirectory = S_ISDIR(st.st_mode);
    outInfo.isFile = S_ISREG(st.st_mode);
    // Only the owner's write bit decides; group and other bits are ignored.
    outInfo.readOnly = (st.st_mode & S_IWUSR) == 0;
    outInfo.size = int64_t(st.st_size);
    outInfo.writeTime = WriteTimeOf(st);
    return true;
}

bool PathExists(const char* path)
{
    PathInfo info;
    return GetPathInfo(path, info);
}

bool IsDirectory(const char* path)
{
    PathInfo info;
    return GetPathInfo(path, info) && info.isDirectory;
}

bool IsFile(const char* path)
{
    PathInfo info;
    return GetPathInfo(path, info) && !info.isDirectory;
}

bool GetReadOnly(const char* path, bool& outReadOnly)
{
    PathInfo info;
    if (!GetPathInfo(path, info)) {
        outReadOnly = false;
        return false;
    }
    outReadOnly = info.readOnly;
    return true;
}

bool SetReadOnly(const char* path, bool readOnly)
{
    if (!path || !path[0]) {
        return false;
    }
    struct stat st;
    if (stat(path, &st) != 0) {
        return false;
    }
    // Keeps all permission bits, including setuid, setgid and sticky; 0664 made read-only becomes
    // 0444, and made writable again becomes 0644.
    mode_t mode = st.st_mode & 07777;
    if (readOnly) {
        mode &= mode_t(~(S_IWUSR | S_IWGRP | S_IWOTH));
    } else {
        mode |= S_IWUSR;
    }
    return chmod(path, mode) == 0;
}

bool IsSameFile(const char* a, const char* b)
{
    if (!a || !b || !a[0] || !b[0]) {
        return false;
    }
    struct stat sa;
    struct stat sb;
    if (stat(a, &sa) != 0 || stat(b, &sb) != 0) {
        return false;
    }
    // The same device and inode, so hard links and symbolic links to one file compare equal.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool MakeDirectory(const char* path)
{
    if (!path || !path[0]) {
        return false;
    }
    // The process umask still trims 0777.
    return mkdir(path, 0777) == 0;
}

bool RemoveDirectory(const char* path)
{
    if (!path || !path[0]) {
        return false;
    }
    return rmdir(path) == 0;
}

DirHandle OpenDirectory(const char* path)
{
    if (!path || !path[0]) {
        return nullptr;
    }
    DIR* dir = opendir(path);
    if (!dir) {
        return nullptr;
    }
    DirStream* stream = new DirStream;
    stream->dir = dir;
    stream->path = path;
    return stream;
}

void CloseDirectory(DirHandle dir)
{
    if (dir) {
        closedir(dir->dir);
        delete dir;
    }
}

void RewindDirectory(DirHandle dir)
{
    if (dir) {
        rewinddir(dir->dir);
    }
}

const char* ReadDirectory(DirHandle dir, bool& outIsDirectory)
{
    outIsDirectory = false;
    if (!dir) {
        return nullptr;
    }
    for (;;) {
        const dirent* entry = readdir(dir->dir);
        if (!entry) {
            return nullptr;
        }
        const char* name = entry->d_name;
        // Skips exactly "." and ".."; names such as ".hidden" are returned.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) {
            continue;
        }
        outIsDirectory = EntryIsDirectory(dir, entry);
        // The name lives in readdir's buffer, so the next ReadDirectory, RewindDirectory or
        // CloseDirectory can invalidate it.
        return name;
    }
}

} // namespace os
