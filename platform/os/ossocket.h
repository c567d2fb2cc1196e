#ifndef PLATFORM_OS_OSSOCKET_H
#define PLATFORM_OS_OSSOCKET_H
//------------------------------------------------------------------------------
/**
    Stream sockets on the loopback interface. Servers only ever bind
    127.0.0.1, so nothing outside the machine can reach them. Listening and
    accepted sockets never block; client sockets connect blocking and wait
    for data with a timeout. Writing to a peer that has gone never raises a
    signal. Every call reports failure through its result; nothing is printed.
*/
namespace os
{

typedef int SocketHandle;
const SocketHandle InvalidSocket = -1;

/// Results of Receive besides a byte count.
const int ReceiveClosed = 0;
const int ReceiveNothing = -1;

//--- server side --------------------------------------------------------------
/// A non-blocking listening socket on 127.0.0.1 at a port (0 picks a free
/// one); outPort is the port actually bound. InvalidSocket on failure.
SocketHandle ListenLoopback(unsigned short port, unsigned short& outPort);
/// The next waiting client as a non-blocking socket, InvalidSocket when none waits.
SocketHandle AcceptClient(SocketHandle listener);

//--- client side --------------------------------------------------------------
/// A blocking socket connected to 127.0.0.1 at a port, InvalidSocket on failure.
SocketHandle ConnectLoopback(unsigned short port);
/// True when data (or the peer's end) can be read within the timeout.
bool WaitReadable(SocketHandle socket, int timeoutMilliseconds);

//--- both ---------------------------------------------------------------------
/// Bytes received (at most numBytes); ReceiveClosed when the peer has closed
/// the connection; ReceiveNothing when no data waits or the call failed.
int Receive(SocketHandle socket, void* buffer, int numBytes);
/// Sends all bytes, waiting while the system's buffer is full; the number of
/// bytes sent, fewer when the connection failed.
int Send(SocketHandle socket, const void* buffer, int numBytes);
/// Shuts both directions down and closes the socket.
void CloseSocket(SocketHandle socket);

} // namespace os
#endif
