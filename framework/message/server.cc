/*
 * Keeps one live server in a static pointer, a Ptr to the message factory between Open and Close,
 * and a Ptr for each registered port. Broadcast walks the port array in order and calls each
 * port's virtual Put. SendMsg calls Put on a single port, whether it is registered or not.
 */
#include "message/server.h"

TOLL_IMPLEMENT_RTTI(Message::Server, Foundation::RefCounted)

namespace Message
{

Server* Server::Singleton = 0;

//------------------------------------------------------------------------------
Server::Server() :
    isOpen(false),
    portPtrArray(1024, 1024)
{
    // Creating a second server before the first is destroyed trips this assert.
    k_assert(0 == Singleton);
    Singleton = this;
}

//------------------------------------------------------------------------------
Server::~Server()
{
    k_assert(!this->isOpen);
    k_assert(0 != Singleton);
    Singleton = 0;
}

//------------------------------------------------------------------------------
bool
Server::Open(MsgFactory* messageFactory)
{
    k_assert(!this->isOpen);
    k_assert(messageFactory);
    this->msgFactory = messageFactory;
    this->isOpen = true;
    return true;
}

//------------------------------------------------------------------------------
void
Server::Close()
{
    k_assert(this->isOpen);
    // Assigning 0 drops the server's Ptr reference to the factory.
    this->msgFactory = 0;
    this->isOpen = false;
}

//------------------------------------------------------------------------------
MsgFactory*
Server::GetMsgFactory() const
{
    return this->msgFactory.get();
}

//------------------------------------------------------------------------------
void
Server::RegisterPort(Port* port)
{
    k_assert(port);
    // Hold the port before searching: the search's temporary reference would
    // destroy a port that nobody holds yet.
    const Ptr<Port> portPtr(port);
    // Find gives a null pointer when the port is absent, so registering the same port twice
    // asserts.
    k_assert(0 == this->portPtrArray.Find(portPtr));
    this->portPtrArray.Append(portPtr);
}

//------------------------------------------------------------------------------
void
Server::UnregisterPort(Port* port)
{
    k_assert(port);
    const Ptr<Port> portPtr(port);
    Ptr<Port>* iter = this->portPtrArray.Find(portPtr);
    k_assert(iter);
    // If the array held the only other reference, the port is destroyed when portPtr leaves scope
    // at the end of this call.
    this->portPtrArray.Erase(iter);
}

//------------------------------------------------------------------------------
void
Server::Broadcast(Msg* msg)
{
    k_assert(msg);
    const int num = this->portPtrArray.Size();
    for (int i = 0; i < num; i++) {
        this->portPtrArray[i]->Put(msg);
    }
}

//------------------------------------------------------------------------------
void
Server::SendMsg(Port* port, Msg* msg)
{
    k_assert(port);
    port->Put(msg);
}

} // namespace Message

