#ifndef K_CONSERVER_H
#define K_CONSERVER_H
//------------------------------------------------------------------------------
/**
    @class kConServer
    The developer console and watcher overlay drawn over the frame. Watch
    names the environment variables under "/sys/var" that the overlay
    lists, by a wildcard pattern; the empty pattern lists none. Nothing is
    drawn yet: the server keeps what it was asked to watch.

    Singleton at "/sys/servers/console" (script class "kconserver").
*/
#include "kernel/kroot.h"
#include "util/kstring.h"

class kConServer : public kRoot
{
public:
    kConServer();
    ~kConServer() override;
    /// The server (asserts that it exists).
    static kConServer* Instance();

    /// Watches the variables whose names match the pattern.
    void Watch(const kString& pattern);
    bool IsWatching() const;
    const kString& GetWatchPattern() const;

    static const kClassModule Module;

private:
    static kConServer* Singleton;

    bool watchersOpen;
    kString watchPattern;
};

//------------------------------------------------------------------------------
inline bool kConServer::IsWatching() const
{
    return this->watchersOpen;
}

inline const kString& kConServer::GetWatchPattern() const
{
    return this->watchPattern;
}

#endif
