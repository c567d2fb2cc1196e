#ifndef TOLL_MESSAGE_MSGFACTORY_H
#define TOLL_MESSAGE_MSGFACTORY_H
//------------------------------------------------------------------------------
/**
    @class Message::MsgFactory
    Owns one message pool per id. The constructor registers the framework's
    ids with their signatures and pool sizes, so every message is prepared
    once at start-up; Create only takes a prepared one. Destroying the
    factory destroys the pools, which is fatal while a message is held.
*/
#include "foundation/refcounted.h"
#include "message/msg.h"
#include "message/msgpool.h"

namespace Message
{

class MsgFactory : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    enum { NumMsgIds = 192 };

    /// Builds the pools and registers the framework's ids.
    MsgFactory();
    virtual ~MsgFactory();

    /// A message of that id with count 0: hold it in a Ptr at once. An id
    /// whose pool is empty or was never registered is fatal.
    virtual Msg* Create(int id);
    /// Sets up the pool of an id (once per id).
    virtual void Register(int id, const char* signature, int poolSize);

    /// The pool of an id.
    const MsgPool& GetPool(int id) const;

private:
    MsgPool pools[NumMsgIds];
};

} // namespace Message

#endif
