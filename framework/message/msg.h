#ifndef TOLL_MESSAGE_MSG_H
#define TOLL_MESSAGE_MSG_H
//------------------------------------------------------------------------------
/**
    @class Message::Msg
    A pooled message: an id and the typed arguments of its signature. Messages
    are never made directly: MsgFactory::Create hands one out of its id's pool
    with count 0, the caller holds it in a Ptr at once, and the Release that
    brings the count back to 0 returns it to its pool. Argument values are not
    reset on return, so a sender sets every argument it cares about.

    Signature letters and their slots: "b" bool, "f" float, "i" int,
    "m" matrix44, "o" object pointer, "s" string. Each typed access asserts
    the index and the slot's type.
*/
#include "message/msgpool.h"
#include "kernel/karg.h"
#include "mathlib/matrix44.h"
#include "util/karray.h"
#include "util/knode.h"

class kRoot;

namespace Message
{

class Msg
{
public:
    /// An unprepared message (id -1, no pool, no arguments).
    Msg();
    ~Msg();

    Msg(const Msg&) = delete;
    Msg& operator=(const Msg&) = delete;

    void AddRef();
    /// Drops one reference and returns the new count; at 0 the message goes
    /// back to its pool. Asserts that a reference is held.
    int Release();
    int GetRefCount() const;

    int GetId() const;
    int GetNumArgs() const;

    void SetBool(int index, bool val);
    bool GetBool(int index) const;
    void SetFloat(int index, float val);
    float GetFloat(int index) const;
    void SetInt(int index, int val);
    int GetInt(int index) const;
    void SetMatrix(int index, const matrix44& val);
    matrix44 GetMatrix(int index) const;
    /// No reference is taken.
    void SetObject(int index, kRoot* val);
    kRoot* GetObject(int index) const;
    /// Stores a copy; null is allowed.
    void SetString(int index, const char* val);
    /// May be null.
    const char* GetString(int index) const;

private:
    friend class MsgPool;

    /// Binds the message to its pool and gives it the prototype arguments.
    void Prepare(MsgPool* pool, int msgId, const kArray<kArg>& protoArgs);

    kNode node;
    int refCount;
    MsgPool* msgPool;
    int id;
    kArray<kArg> args;
};

//------------------------------------------------------------------------------
inline void
Msg::AddRef()
{
    this->refCount++;
}

inline int
Msg::Release()
{
    k_assert(this->refCount > 0);
    k_assert(this->msgPool);
    if (0 == --this->refCount) {
        this->msgPool->Free(this);
        return 0;
    }
    return this->refCount;
}

inline int
Msg::GetRefCount() const
{
    return this->refCount;
}

inline int
Msg::GetId() const
{
    return this->id;
}

inline int
Msg::GetNumArgs() const
{
    return this->args.Size();
}

inline void
Msg::SetBool(int index, bool val)
{
    this->args[index].SetB(val);
}

inline bool
Msg::GetBool(int index) const
{
    return this->args[index].GetB();
}

inline void
Msg::SetFloat(int index, float val)
{
    this->args[index].SetF(val);
}

inline float
Msg::GetFloat(int index) const
{
    return this->args[index].GetF();
}

inline void
Msg::SetInt(int index, int val)
{
    this->args[index].SetI(val);
}

inline int
Msg::GetInt(int index) const
{
    return this->args[index].GetI();
}

inline void
Msg::SetObject(int index, kRoot* val)
{
    this->args[index].SetO(val);
}

inline kRoot*
Msg::GetObject(int index) const
{
    return this->args[index].GetO();
}

} // namespace Message

#endif
