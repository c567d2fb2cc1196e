/*
 * Wraps POSIX shared memory. Every call that takes a name turns it into a system name with a
 * leading "/" through SystemName, then uses shm_open, ftruncate and mmap on the resulting
 * descriptor. A handle is a plain file descriptor, so closing it and unmapping a view are separate
 * steps. Withdrawing a name with shm_unlink leaves open handles and views usable. Failures leave
 * errno set, and LastError hands it back.
 */
#include "platform/os/osshm.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os
{
namespace
{

/// The system name of a block, or empty (with errno set) when the name is unusable.
std::string SystemName(const char* name)
{
    // Null, empty and slash-containing names are refused, so the system name is always exactly one
    // component after the leading slash.
    if (!name || !name[0] || strchr(name, '/')) {
        errno = EINVAL;
        return std::string();
    }
    // The length is checked before reaching the system; a 251-character name fails here with
    // ENAMETOOLONG.
    if (strlen(name) > 250) {
        errno = ENAMETOOLONG;
        return std::string();
    }
    return std::string("/") + name;
}

} // namespace

ShmHandle CreateSharedMemory(const char* name, size_t size)
{
    const std::string sysName = SystemName(name);
    if (sysName.empty()) {
        return InvalidShmHandle;
    }
    // A zero-size block is refused, matching MapSharedMemory, which cannot map an empty object.
    if (size == 0) {
        errno = EINVAL;
        return InvalidShmHandle;
    }
    // A fresh object each time: readers of an earlier block keep their view of it.
    shm_unlink(sysName.c_str());
    // O_EXCL makes creation fail instead of sharing a block that someone recreated between the
    // unlink and here; 0600 limits access to the owning user.
    const int fd = shm_open(sysName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return InvalidShmHandle;
    }
    // On failure the half-made object is closed and its name withdrawn, and errno is restored
    // because close and shm_unlink may overwrite it.
    if (ftruncate(fd, off_t(size)) != 0) {
        const int err = errno;
        close(fd);
        shm_unlink(sysName.c_str());
        errno = err;
        return InvalidShmHandle;
    }
    return fd;
}

ShmHandle OpenSharedMemory(const char* name)
{
    const std::string sysName = SystemName(name);
    if (sysName.empty()) {
        return InvalidShmHandle;
    }
    return shm_open(sysName.c_str(), O_RDWR | O_CLOEXEC, 0600);
}

void* MapSharedMemory(ShmHandle handle, size_t& outSize)
{
    outSize = 0;
    struct stat st;
    if (fstat(handle, &st) != 0) {
        return nullptr;
    }
    // The size comes from the object itself, so an opener learns the creator's size; an object not
    // yet sized by its creator reads as zero and is refused.
    if (st.st_size <= 0) {
        errno = EINVAL;
        return nullptr;
    }
    void* view = mmap(nullptr, size_t(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, handle, 0);
    if (view == MAP_FAILED) {
        return nullptr;
    }
    outSize = size_t(st.st_size);
    return view;
}

bool UnmapSharedMemory(void* view, size_t size)
{
    if (!view) {
        errno = EINVAL;
        return false;
    }
    return munmap(view, size) == 0;
}

bool CloseSharedMemory(ShmHandle handle)
{
    if (handle == InvalidShmHandle) {
        errno = EBADF;
        return false;
    }
    return close(handle) == 0;
}

bool RemoveSharedMemory(const char* name)
{
    const std::string sysName = SystemName(name);
    if (sysName.empty()) {
        return false;
    }
    return shm_unlink(sysName.c_str()) == 0;
}

int LastError()
{
    return errno;
}

} // namespace os
