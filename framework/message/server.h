#ifndef TOLL_MESSAGE_SERVER_H
#define TOLL_MESSAGE_SERVER_H
//------------------------------------------------------------------------------
/**
    @class Message::Server
    The message server singleton: it owns the message factory and the list
    of ports that receive broadcasts, in registration order. It is opened
    with the factory before the other framework servers are set up and
    closed after they are cleaned up; closing destroys the factory, so every
    message must be back in its pool by then.

    Sending: Create a message from GetMsgFactory, hold it in a Ptr, set its
    arguments, Broadcast or SendMsg it, drop the Ptr.
*/
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "message/msg.h"
#include "message/msgfactory.h"
#include "message/port.h"
#include "util/karray.h"

namespace Message
{

class Server : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// Registers the singleton.
    Server();
    /// Asserts that the server is closed; clears the singleton.
    virtual ~Server();
    /// The singleton; asserts that it exists.
    static Server* Instance();

    /// Keeps the factory; always true.
    bool Open(MsgFactory* messageFactory);
    /// Releases the factory.
    void Close();
    bool IsOpen() const;
    MsgFactory* GetMsgFactory() const;

    /// Appends a port to the broadcast list; a port is registered once. The
    /// server holds a reference to it.
    void RegisterPort(Port* port);
    /// Removes a registered port, keeping the order of the others.
    void UnregisterPort(Port* port);
    int GetNumPorts() const;

    /// Puts the message into every registered port, in registration order.
    void Broadcast(Msg* msg);
    /// Puts the message into one port.
    void SendMsg(Port* port, Msg* msg);

private:
    static Server* Singleton;

    bool isOpen;
    kArray<Ptr<Port>> portPtrArray;
    Ptr<MsgFactory> msgFactory;
};

//------------------------------------------------------------------------------
inline Server*
Server::Instance()
{
    k_assert(0 != Singleton);
    return Singleton;
}

inline bool
Server::IsOpen() const
{
    return this->isOpen;
}

inline int
Server::GetNumPorts() const
{
    return this->portPtrArray.Size();
}

} // namespace Message

#endif
