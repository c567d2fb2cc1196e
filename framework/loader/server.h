#ifndef TOLL_LOADER_SERVER_H
#define TOLL_LOADER_SERVER_H
//------------------------------------------------------------------------------
/**
    @class Loader::Server
    The level loader singleton. A level file is an XML document whose root
    element "TollgateLevel" carries "AppName" "Tollgate" and "Version", the
    file format version the loader was opened with, and holds one "Level"
    element (the first one counts), which Game::XmlLevelParser turns into
    the running level. Open sets the assign "levels:" to the project's
    "export/levels" folder.

    LoadLevel ends the program with a message naming the file when the file
    cannot be read or is refused; ReadLevel is the same check on a parsed
    document that reports instead, for tools and tests. Either way a level
    that is refused changes nothing.
*/
#include "foundation/refcounted.h"
#include "util/kstring.h"

class TiXmlDocument;

namespace Game
{
class Level;
}

namespace Loader
{

class Server : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// Registers the singleton; the names are "Application" and "1.0".
    Server();
    /// Clears the singleton.
    virtual ~Server();
    /// The singleton; asserts that it exists.
    static Server* Instance();

    /// Keeps the application name and the file format version, sets the
    /// assign "levels"; true.
    bool Open(const kString& appName, const kString& fileFormatVersion);
    void Close();
    bool IsOpen() const;
    const kString& GetAppName() const;
    const kString& GetFileFormatVersion() const;

    /// Loads a level file (with assigns) and makes it the game server's
    /// current level; a file that does not load or is refused is fatal.
    Game::Level* LoadLevel(const kString& fileName);
    /// The same for a parsed document: the new current level, or null with
    /// the message in outError. The file name is for messages.
    Game::Level* ReadLevel(const TiXmlDocument& doc, const kString& fileName, kString& outError);

private:
    /// The root element's check; false with the message.
    bool CheckRoot(const TiXmlDocument& doc, const kString& fileName, kString& outError) const;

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
