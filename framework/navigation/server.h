#ifndef TOLL_NAVIGATION_SERVER_H
#define TOLL_NAVIGATION_SERVER_H
//------------------------------------------------------------------------------
/**
    @class Navigation::Server
    The framework's navigation server singleton. It only opens and closes yet.
*/
#include "foundation/refcounted.h"

namespace Navigation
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

    /// True.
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

} // namespace Navigation

#endif
