/*
 * Wraps POSIX file descriptors as FileHandles: opening by access bits, whole reads and writes,
 * seeking, size and time queries, flushing, deleting and renaming. OpenFlags turns the access bits
 * into open flags. OpenFile opens without blocking, refuses folders, then makes the descriptor
 * blocking again. ReadFile, ReadFileAt and WriteFile share TransferAll, which loops over partial
 * transfers. Write times use the same 1601-based 100-nanosecond count as the folder queries.
 */
#include "platform/os/osfile.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os
{
namespace
{

// Seconds between 1601-01-01 and 1970-01-01.
const int64_t EpochDifference = 11644473600LL;

int OpenFlags(int access)
{
    int flags = O_CLOEXEC;
    const bool read = (access & AccessRead) != 0;
    const bool write = (access & AccessWrite) != 0;
    if (write) {
        // Any write access creates a missing file and truncates an existing one: read plus write
        // gives O_RDWR | O_CREAT | O_TRUNC.
        flags |= (read ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    } else if (read) {
        flags |= O_RDONLY;
    } else {
        // Neither access: the file must exist, but nothing can be read or written.
        flags |= O_PATH;
    }
    // Never block on a pipe with no other end.
    if (!(flags & O_PATH)) {
        flags |= O_NONBLOCK;
    }
    return flags;
}

// Repeats a partial read or write until numBytes have moved, an error or the
// end of the file; step(done) moves the rest after done bytes.
template <typename Step>
int TransferAll(int numBytes, Step step)
{
    // A zero or negative request returns 0 without calling step.
    if (numBytes <= 0) {
        return 0;
    }
    int total = 0;
    while (total < numBytes) {
        const ssize_t n = step(total);
        // An interrupted call moved nothing, so it is tried again from the same point.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // End of file (0) or an error stops the loop; the bytes moved so far are returned, so a
        // short count is the only sign of either.
        if (n <= 0) {
            break;
        }
        // A write of 100 bytes that moves 60 and then 40 returns 100 after two steps.
        total += int(n);
    }
    return total;
}


} // namespace

FileHandle OpenFile(const char* path, int access)
{
    if (!path || !path[0]) {
        return InvalidFileHandle;
    }
    const int flags = OpenFlags(access);
    int fd;
    do {
        // The new file gets 0666 minus the umask.
        fd = open(path, flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return InvalidFileHandle;
    }
    struct stat st;
    // A folder is refused with errno set to EISDIR; a failed fstat also closes and reports EISDIR.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        errno = EISDIR;
        return InvalidFileHandle;
    }
    if (flags & O_NONBLOCK) {
        // The non-blocking flag was needed only while opening; clearing it makes later reads and
        // writes wait as usual.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    return fd;
}

void CloseFile(FileHandle handle)
{
    if (handle != InvalidFileHandle) {
        close(handle);
    }
}

int ReadFile(FileHandle handle, void* buffer, int numBytes)
{
    char* dst = static_cast<char*>(buffer);
    return TransferAll(numBytes, [&](int done) {
        return read(handle, dst + done, size_t(numBytes - done));
    });
}

int ReadFileAt(FileHandle handle, int64_t offset, void* buffer, int numBytes)
{
    if (offset < 0) {
        // A negative offset reads nothing and returns 0.
        return 0;
    }
    char* dst = static_cast<char*>(buffer);
    return TransferAll(numBytes, [&](int done) {
        // pread takes an explicit position and leaves the descriptor's file offset unchanged.
        return pread(handle, dst + done, size_t(numBytes - done), off_t(offset + done));
    });
}

int WriteFile(FileHandle handle, const void* buffer, int numBytes)
{
    const char* src = static_cast<const char*>(buffer);
    return TransferAll(numBytes, [&](int done) {
        return write(handle, src + done, size_t(numBytes - done));
    });
}

bool SeekFile(FileHandle handle, int64_t offset, SeekOrigin origin)
{
    int whence;
    switch (origin) {
        case SeekStart:   whence = SEEK_SET; break;
        case SeekCurrent: whence = SEEK_CUR; break;
        case SeekEnd:     whence = SEEK_END; break;
        // An unknown origin fails without touching the file.
        default:          return false;
    }
    return lseek(handle, off_t(offset), whence) >= 0;
}

int64_t TellFile(FileHandle handle)
{
    // lseek's -1 on failure passes through as -1.
    return int64_t(lseek(handle, 0, SEEK_CUR));
}

int64_t FileSize(FileHandle handle)
{
    struct stat st;
    if (fstat(handle, &st) != 0) {
        return -1;
    }
    return int64_t(st.st_size);
}

bool FileEof(FileHandle handle)
{
    const int64_t pos = TellFile(handle);
    const int64_t size = FileSize(handle);
    // True at or past the end; if either the position or the size cannot be read, it is false.
    return pos >= 0 && size >= 0 && pos >= size;
}

bool FlushFile(FileHandle handle)
{
    // Writes go straight to the system; only the disk cache is left.
    return fdatasync(handle) == 0 || errno == EINVAL || errno == EROFS;
}

uint64_t FileWriteTime(FileHandle handle)
{
    struct stat st;
    if (fstat(handle, &st) != 0) {
        return 0;
    }
    const int64_t seconds = int64_t(st.st_mtim.tv_sec) + EpochDifference;
    // Times before 1601 are reported as 0.
    if (seconds < 0) {
        return 0;
    }
    return uint64_t(seconds) * 10000000ULL + uint64_t(st.st_mtim.tv_nsec) / 100ULL;
}

bool DeleteFile(const char* path)
{
    if (!path || !path[0]) {
        return false;
    }
    struct stat st;
    // lstat does not follow links, so a link to a folder is deleted as a link, while a real folder
    // is refused.
    if (lstat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
        return false;
    }
    return unlink(path) == 0;
}

bool RenameFile(const char* from, const char* to)
{
    if (!from || !to || !from[0] || !to[0]) {
        return false;
    }
    // An existing file at the target is replaced.
    return rename(from, to) == 0;
}

} // namespace os
