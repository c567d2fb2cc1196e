#ifndef TOLL_INPUT_SERVER_H
#define TOLL_INPUT_SERVER_H
//------------------------------------------------------------------------------
/**
    @class Input::Server
    The framework's input server singleton: it turns the engine's named
    input states into framework messages once per frame. Open runs the
    start-up script's "OnMapInput", which sets up the engine's input
    mappings; the per-frame part is still to come.
*/
#include "foundation/refcounted.h"

namespace Input
{

class Server : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// Registers the singleton.
    Server();
    /// Closes an open server and clears the singleton.
    virtual ~Server();
    /// The singleton; asserts that it exists.
    static Server* Instance();

    /// Runs "OnMapInput"; true.
    virtual bool Open();
    virtual void Close();
    bool IsOpen() const;

private:
    static Server* Singleton;

    bool isOpen;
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

} // namespace Input

#endif
