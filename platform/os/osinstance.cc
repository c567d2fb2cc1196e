/*
 * Keeps one instance per user and name by holding a flock on a file in the temporary folder. Later
 * starts wake the holder through a datagram socket in the abstract namespace, named from a hash of
 * the lock file's path. Acquire binds that listener only after winning the lock, and a losing
 * start sends a one-byte poke instead.
 */
#include "platform/os/osinstance.h"
#include "platform/os/osfolders.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace os
{
namespace
{

/// The abstract socket address of a lock file: it vanishes with its
/// process, so a crashed holder leaves nothing stale behind.
socklen_t ActivationAddress(const std::string& lockPath, sockaddr_un& outAddr)
{
    memset(&outAddr, 0, sizeof(outAddr));
    outAddr.sun_family = AF_UNIX;
    char name[64];
    const int len = snprintf(name, sizeof(name), "kestrel-instance-%zx",
                             std::hash<std::string>()(lockPath));
    // The leading zero byte makes it an abstract name.
    memcpy(outAddr.sun_path + 1, name, size_t(len));
    // The length counts the leading zero byte and the name but no terminating zero, because
    // abstract names are matched over exactly this length.
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(len));
}

void AskHolderToActivate(const std::string& lockPath)
{
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return;
    }
    sockaddr_un addr;
    const socklen_t len = ActivationAddress(lockPath, addr);
    const char poke = 1;
    // The poke is best effort: with no listener or a full queue it is dropped, and the start never
    // blocks.
    sendto(fd, &poke, 1, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&addr), len);
    close(fd);
}

int ListenForActivation(const std::string& lockPath)
{
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_un addr;
    const socklen_t len = ActivationAddress(lockPath, addr);
    // Binding fails when the name is already bound; the caller then holds the lock with no
    // listener.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), len) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

InstanceLock::InstanceLock() :
    lockFd(-1),
    listenFd(-1)
{
}

InstanceLock::~InstanceLock()
{
    this->Release();
}

std::string InstanceLock::LockFilePath(const std::string& name)
{
    // The name becomes one file name; the user id keeps users apart in a
    // shared temporary folder.
    std::string fileName = "kestrel-" + std::to_string(getuid()) + "-" + name + ".lock";
    // A name such as "a/b" becomes "a_b", so any name stays one file.
    for (char& c : fileName) {
        if (c == '/') {
            c = '_';
        }
    }
    return TempFolder() + "/" + fileName;
}

InstanceLock::Result InstanceLock::Acquire(const std::string& name)
{
    // Returns Acquired whatever the name, keeping the lock already held.
    if (this->IsHeld()) {
        return Acquired;
    }
    const std::string path = LockFilePath(name);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Unavailable;
    }
    // The lock belongs to this open file description, so a second InstanceLock in the same process
    // is also told HeldElsewhere. Closing the descriptor or ending the process frees the lock; the
    // file stays.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = (errno == EWOULDBLOCK);
        close(fd);
        if (!taken) {
            return Unavailable;
        }
        AskHolderToActivate(path);
        return HeldElsewhere;
    }
    this->lockFd = fd;
    this->listenFd = ListenForActivation(path);
    return Acquired;
}

bool InstanceLock::IsHeld() const
{
    return this->lockFd >= 0;
}

bool InstanceLock::TakeActivationRequest()
{
    if (this->listenFd < 0) {
        return false;
    }
    bool requested = false;
    char buf[16];
    // All queued pokes are drained, so several starts since the last call give a single true.
    while (recv(this->listenFd, buf, sizeof(buf), MSG_DONTWAIT) > 0) {
        requested = true;
    }
    return requested;
}

void InstanceLock::Release()
{
    // The listener closes before the lock, so a start that takes the lock next can bind the name.
    // A second Release does nothing.
    if (this->listenFd >= 0) {
        close(this->listenFd);
        this->listenFd = -1;
    }
    if (this->lockFd >= 0) {
        close(this->lockFd);
        this->lockFd = -1;
    }
}

} // namespace os
