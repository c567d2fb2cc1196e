#include "platform/os/ossocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace os
{
namespace
{

sockaddr_in LoopbackAddress(unsigned short port)
{
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    // Port and address must be in network byte order; loopback is 127.0.0.1.
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

bool SetNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    // Keeps the socket's other status flags and adds O_NONBLOCK; false when either fcntl call
    // fails.
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool WaitWritable(int fd, int timeoutMilliseconds)
{
    pollfd p = {};
    p.fd = fd;
    p.events = POLLOUT;
    int r;
    do {
        r = poll(&p, 1, timeoutMilliseconds);
    } while (r < 0 && errno == EINTR);
    // A timeout, a poll failure or a wake-up without POLLOUT all count as not writable.
    return r > 0 && (p.revents & POLLOUT);
}

} // namespace

SocketHandle ListenLoopback(unsigned short port, unsigned short& outPort)
{
    outPort = 0;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return InvalidSocket;
    }
    const int yes = 1;
    // SO_REUSEADDR lets a restarted server bind a port whose earlier connections still linger in
    // TIME_WAIT; a failure here is not fatal.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in addr = LoopbackAddress(port);
    // Up to 8 pending connections wait to be accepted.
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        listen(fd, 8) != 0 || !SetNonBlocking(fd)) {
        close(fd);
        return InvalidSocket;
    }
    socklen_t len = sizeof(addr);
    // With port 0 the system picked the port during bind, and getsockname reads back which one.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        return InvalidSocket;
    }
    outPort = ntohs(addr.sin_port);
    return fd;
}

SocketHandle AcceptClient(SocketHandle listener)
{
    if (listener < 0) {
        return InvalidSocket;
    }
    int fd;
    do {
        // On the non-blocking listener, no waiting client gives EAGAIN, which is returned as
        // InvalidSocket like any other failure.
        fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? InvalidSocket : fd;
}

SocketHandle ConnectLoopback(unsigned short port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return InvalidSocket;
    }
    sockaddr_in addr = LoopbackAddress(port);
    int r;
    do {
        r = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        close(fd);
        return InvalidSocket;
    }
    return fd;
}

bool WaitReadable(SocketHandle socket, int timeoutMilliseconds)
{
    if (socket < 0) {
        return false;
    }
    pollfd p = {};
    p.fd = socket;
    p.events = POLLIN;
    int r;
    do {
        r = poll(&p, 1, timeoutMilliseconds);
    } while (r < 0 && errno == EINTR);
    // Hang-up and error also count as readable, so the following Receive reports the close
    // (ReceiveClosed) or the failure (ReceiveNothing) instead of the caller waiting out the
    // timeout.
    return r > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

int Receive(SocketHandle socket, void* buffer, int numBytes)
{
    if (socket < 0 || !buffer || numBytes <= 0) {
        return ReceiveNothing;
    }
    ssize_t n;
    do {
        n = recv(socket, buffer, size_t(numBytes), MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    // EAGAIN and real errors both become ReceiveNothing, while recv's 0 at the peer's end passes
    // through as ReceiveClosed.
    if (n < 0) {
        return ReceiveNothing;
    }
    return int(n);
}

int Send(SocketHandle socket, const void* buffer, int numBytes)
{
    if (socket < 0 || !buffer || numBytes <= 0) {
        return 0;
    }
    const char* p = static_cast<const char*>(buffer);
    int sent = 0;
    while (sent < numBytes) {
        // MSG_NOSIGNAL makes a vanished peer produce EPIPE here instead of a SIGPIPE that would
        // end the process.
        const ssize_t n = send(socket, p + sent, size_t(numBytes - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += int(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A slow reader gets a second to take the data; then the send fails.
            if (!WaitWritable(socket, 1000)) {
                break;
            }
        } else {
            // A zero result or any other error ends the loop; the caller sees a count below
            // numBytes.
            break;
        }
    }
    return sent;
}

void CloseSocket(SocketHandle socket)
{
    if (socket < 0) {
        return;
    }
    // shutdown ends the connection in both directions even if another descriptor still refers to
    // it, and close then frees this one.
    shutdown(socket, SHUT_RDWR);
    close(socket);
}

} // namespace os
