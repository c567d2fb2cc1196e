#ifndef TOLL_FOUNDATION_SERVER_H
#define TOLL_FOUNDATION_SERVER_H
//------------------------------------------------------------------------------
/**
    @class Foundation::Server
    The framework's bridge to the engine. Constructing it creates the
    engine's kernel server, registers the engine's class packages and the
    framework's own, and installs the log handler named after the
    application. Open mounts the package archives, creates the engine
    servers at their fixed paths below "/sys/servers", sets the assigns
    "appdata" and "proj", creates the resource roots "/res/gfx" and
    "/res/gui", opens the locale server and runs the start-up script
    "home:data/scripts/startup.tcl" and its "OnStartup". Close runs
    "OnShutdown" and releases the servers; destroying the server lists the
    framework objects still alive and destroys the kernel.

    A singleton owned by the application, not reference counted. Script
    errors in the start-up script and its procedures are fatal.
*/
#include "kernel/kref.h"
#include "kernel/kwin32loghandler.h"
#include "util/kstring.h"

class kKernelServer;
class kScriptServer;
class kConServer;
class kGfxServer2;
class kSceneServer;
class kVariableServer;
class kResourceServer;
class kInputServer;
class kAnimationServer;
class kAudioServer3;
class kParticleServer;
class kShadowServer2;
class kGuiServer;
class kVideoServer;
class kLocaleServer;
class kCaptureServer;
class kPrefServer;
class kRoot;

namespace Foundation
{

class Server
{
public:
    /// Creates the kernel, registers the packages and installs the log
    /// handler; asserts that no other foundation server exists.
    Server(const kString& vendorName, const kString& appName);
    /// Asserts that the server is closed; reports the framework objects
    /// still alive, then destroys the kernel.
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    /// The singleton; asserts that it exists.
    static Server* Instance();

    /// The folder "proj:" names; empty means the "home:" folder.
    void SetProjectDirectory(const kString& dir);
    const kString& GetProjectDirectory() const;
    /// Opens the engine (asserts that it is closed); true.
    bool Open();
    /// Runs "OnShutdown" and releases the engine servers.
    void Close();
    bool IsOpen() const;

    const kString& GetVendorName() const;
    const kString& GetAppName() const;
    kKernelServer* GetKernelServer() const;

    //--- the engine servers, between Open and Close ----------------------------
    kScriptServer* GetScriptServer() const;
    kConServer* GetConsoleServer() const;
    kGfxServer2* GetGfxServer() const;
    kSceneServer* GetSceneServer() const;
    kVariableServer* GetVariableServer() const;
    kResourceServer* GetResourceServer() const;
    kInputServer* GetInputServer() const;
    kAnimationServer* GetAnimationServer() const;
    kAudioServer3* GetAudioServer() const;
    kParticleServer* GetParticleServer() const;
    kGuiServer* GetGuiServer() const;
    kShadowServer2* GetShadowServer() const;
    kVideoServer* GetVideoServer() const;
    kLocaleServer* GetLocaleServer() const;
    kCaptureServer* GetCaptureServer() const;
    kPrefServer* GetPrefServer() const;

private:
    /// Mounts the "kpk" archives of home:, home:export and home:data.
    void MountArchives();
    /// Creates the engine servers in their fixed order.
    void CreateServers();
    void SetupAssigns();
    /// Runs a script procedure of the start-up script.
    void RunScriptCommand(const char* command);

    static Server* Singleton;

    bool isOpen;
    kString projDir;
    kString vendorName;
    kString appName;
    kKernelServer* kernelServer;
    kWin32LogHandler logHandler;

    kRef<kScriptServer> refScriptServer;
    kRef<kConServer> refConServer;
    kRef<kGfxServer2> refGfxServer;
    kRef<kSceneServer> refSceneServer;
    kRef<kVariableServer> refVariableServer;
    kRef<kResourceServer> refResourceServer;
    kRef<kInputServer> refInputServer;
    kRef<kAnimationServer> refAnimationServer;
    kRef<kAudioServer3> refAudioServer;
    kRef<kParticleServer> refParticleServer;
    kRef<kGuiServer> refGuiServer;
    kRef<kShadowServer2> refShadowServer;
    kRef<kVideoServer> refVideoServer;
    kRef<kLocaleServer> refLocaleServer;
    kRef<kCaptureServer> refCaptureServer;
    kRef<kPrefServer> refPrefServer;
    kRef<kRoot> resourcePools[2];
};

//------------------------------------------------------------------------------
inline Server*
Server::Instance()
{
    k_assert(0 != Server::Singleton);
    return Server::Singleton;
}

inline void
Server::SetProjectDirectory(const kString& dir)
{
    this->projDir = dir;
}

inline const kString&
Server::GetProjectDirectory() const
{
    return this->projDir;
}

inline bool
Server::IsOpen() const
{
    return this->isOpen;
}

inline const kString&
Server::GetVendorName() const
{
    return this->vendorName;
}

inline const kString&
Server::GetAppName() const
{
    return this->appName;
}

inline kKernelServer*
Server::GetKernelServer() const
{
    return this->kernelServer;
}

} // namespace Foundation

#endif
