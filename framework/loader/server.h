#ifndef TOLL_LOADER_SERVER_H
#define TOLL_LOADER_SERVER_H
//------------------------------------------------------------------------------
/**
    @class Loader::Server
    The level loader singleton: it reads level files whose root element
    names the application and the file format version it was opened with.
    Loading itself is still to come.
*/
#include "foundation/refcounted.h"
#include "util/kstring.h"

namespace Loader
{

class Server : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// Registers the singleton; the names are "Application" and "1.0".
    Server();
    /// Closes an open server and clears the singleton.
    virtual ~Server();
    /// The singleton; asserts that it exists.
    static Server* Instance();

    /// Keeps the application name and file format version level files must
    /// carry; true.
    bool Open(const kString& appName, const kString& fileFormatVersion);
    void Close();
    bool IsOpen() const;
    const kString& GetAppName() const;
    const kString& GetFileFormatVersion() const;

private:
    static Server* Singleton;

    bool isOpen;
    kString appName;
    kString fileFormatVersion;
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

inline const kString&
Server::GetAppName() const
{
    return this->appName;
}

inline const kString&
Server::GetFileFormatVersion() const
{
    return this->fileFormatVersion;
}

} // namespace Loader

#endif
