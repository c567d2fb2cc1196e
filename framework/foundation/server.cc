/*
 * Runs the engine's lifetime as a singleton in four steps that must come in order: construction
 * makes the kernel server and registers its class packages, Open installs the archive file server
 * and creates the engine servers, Close tears them down, and destruction reports leaked objects
 * and deletes the kernel. Open also sets preferences, file assigns, the capture folder and two
 * resource pools, opens the locale server and runs the startup script and its OnStartup command.
 * isOpen, checked by assertions in Open, Close and the destructor, enforces that order. The
 * getters hand out raw pointers to the servers held in kRef members.
 */
#include "foundation/server.h"
#include "foundation/refcounted.h"
#include "anim2/kanimationserver.h"
#include "audio3/kaudio3classes.h"
#include "audio3/kaudioserver3.h"
#include "file/kkpkfileserver.h"
#include "gfx2/kd3d9classes.h"
#include "gfx2/kgfxserver2.h"
#include "gui/kguiserver.h"
#include "input/kinputclasses.h"
#include "input/kinputserver.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "kernel/kscriptserver.h"
#include "kernel/kwin32wrapper.h"
#include "locale/klocaleserver.h"
#include "misc/kcaptureserver.h"
#include "misc/kconserver.h"
#include "misc/kprefserver.h"
#include "package/kenginepackage.h"
#include "particle/kparticleserver.h"
#include "resource/kresourceserver.h"
#include "scene/ksceneserver.h"
#include "shadow2/kshadowserver2.h"
#include "terrain/kterrainclasses.h"
#include "ui/uipackage.h"
#include "variable/kvariableserver.h"
#include "video/kvideoclasses.h"
#include "video/kvideoserver.h"

namespace Foundation
{

namespace
{

/// The folders searched for archives, in mounting order.
const char* const ArchiveFolders[] = {"home:", "home:export", "home:data"};

// Open runs this script before calling its OnStartup command.
const char* const StartupScript = "home:data/scripts/startup.tcl";

/// Creates an engine server at its path; failures are fatal in the kernel.
template<class TYPE>
void
NewServer(kRef<TYPE>& ref, const char* className, const char* path)
{
    // The kernel creates the object by class name at that path; the result is cast to the member's
    // type without a check.
    ref = static_cast<TYPE*>(kKernelServer::Instance()->New(className, path));
}

// A reference that IsValid reports empty is skipped, so Close never calls Release through an empty
// kRef.
template<class TYPE>
void
ReleaseServer(kRef<TYPE>& ref)
{
    if (ref.IsValid()) {
        ref->Release();
    }
}

} // namespace

// Set by the constructor and cleared by the destructor; only one Server may exist at a time.
Server* Server::Singleton = 0;

//------------------------------------------------------------------------------
Server::Server(const kString& vendor, const kString& app) :
    isOpen(false),
    vendorName(vendor),
    appName(app),
    kernelServer(0),
    logHandler(app)
{
    k_assert(0 == Server::Singleton);
    Server::Singleton = this;

    // The packages are registered before Open, where CreateServers asks the kernel for servers by
    // class name.
    this->kernelServer = kNew(kKernelServer);
    this->kernelServer->AddPackage(kEnginePackage);
    this->kernelServer->AddPackage(kDI8Package);
    this->kernelServer->AddPackage(kD3D9Package);
    this->kernelServer->AddPackage(kDSoundPackage);
    this->kernelServer->AddPackage(kTerrainPackage);
    this->kernelServer->AddPackage(kGuiPackage);
    this->kernelServer->AddPackage(kDShowPackage);
    this->kernelServer->AddPackage(UiPackage);
    // The handler is a member of this object, so the destructor unhooks it before the kernel is
    // deleted.
    this->kernelServer->SetLogHandler(&this->logHandler);
}

//------------------------------------------------------------------------------
Server::~Server()
{
    k_assert(!this->isOpen);
    // Every RefCounted object still alive after Close is printed and unlinked from the live list.
    RefCounted::ReportLeaks();
    this->kernelServer->SetLogHandler(0);
    kDelete(this->kernelServer);
    this->kernelServer = 0;
    k_assert(0 != Server::Singleton);
    Server::Singleton = 0;
}

//------------------------------------------------------------------------------
bool
Server::Open()
{
    k_assert(this->kernelServer);
    k_assert(!this->isOpen);

    // This must precede MountArchives, which casts the current file server to kKpkFileServer.
    this->kernelServer->ReplaceFileServer("kkpkfileserver");
    this->MountArchives();
    this->CreateServers();
    // The pref server exists only once CreateServers has run.
    this->refPrefServer->SetCompanyName(this->vendorName);
    this->refPrefServer->SetApplicationName(this->appName);
    this->SetupAssigns();
    // Comes after SetupAssigns, because "appdata:" is only defined there.
    this->refCaptureServer->SetBaseDirectory("appdata:capture");
    // Close releases both pools and asserts that each one dies at once, so nothing else may keep a
    // reference to them.
    this->resourcePools[0] = this->kernelServer->New("kroot", "/res/gfx");
    this->resourcePools[1] = this->kernelServer->New("kroot", "/res/gui");
    this->refLocaleServer->Open();

    kString result;
    // The script's result text is ignored, and so is whether the script ran.
    this->refScriptServer->RunScript(StartupScript, result);
    this->RunScriptCommand("OnStartup");
    // Set only after the startup script, so OnStartup runs while IsOpen is still false.
    this->isOpen = true;
    return true;
}

//------------------------------------------------------------------------------
void
Server::Close()
{
    k_assert(this->isOpen);
    k_assert(this->kernelServer);

    // Runs before any server is released, so the script can still use them all.
    this->RunScriptCommand("OnShutdown");
    // Two pools, both made in Open.
    for (int i = 0; i < 2; i++) {
        this->resourcePools[i]->Release();
        k_assert(!this->resourcePools[i].IsValid());
    }
    ReleaseServer(this->refCaptureServer);
    ReleaseServer(this->refShadowServer);
    ReleaseServer(this->refVideoServer);
    ReleaseServer(this->refGuiServer);
    ReleaseServer(this->refParticleServer);
    ReleaseServer(this->refAudioServer);
    ReleaseServer(this->refAnimationServer);
    ReleaseServer(this->refInputServer);
    ReleaseServer(this->refVariableServer);
    ReleaseServer(this->refSceneServer);
    ReleaseServer(this->refGfxServer);
    ReleaseServer(this->refResourceServer);
    ReleaseServer(this->refConServer);
    // The script server goes last, after OnShutdown has run through it.
    ReleaseServer(this->refScriptServer);
    this->isOpen = false;
}

//------------------------------------------------------------------------------
void
Server::MountArchives()
{
    kKpkFileServer* fileServer = static_cast<kKpkFileServer*>(kFileServer2::Instance());
    // Each folder is scanned for "kpk" archives in the array's order: "home:", then "home:export",
    // then "home:data".
    for (const char* folder : ArchiveFolders) {
        fileServer->ParseDirectory(folder, "kpk");
    }
}

//------------------------------------------------------------------------------
void
Server::CreateServers()
{
    // The script server comes first; each server is registered under its own /sys/servers path.
    NewServer(this->refScriptServer, "ktclserver", "/sys/servers/script");
    NewServer(this->refConServer, "kconserver", "/sys/servers/console");
    NewServer(this->refGfxServer, "kd3d9server", "/sys/servers/gfx");
    NewServer(this->refSceneServer, "ksceneserver", "/sys/servers/scene");
    NewServer(this->refVariableServer, "kvariableserver", "/sys/servers/variable");
    NewServer(this->refResourceServer, "kresourceserver", "/sys/servers/resource");
    NewServer(this->refInputServer, "kdi8server", "/sys/servers/input");
    NewServer(this->refAnimationServer, "kanimationserver", "/sys/servers/anim");
    NewServer(this->refAudioServer, "kdsoundserver3", "/sys/servers/audio");
    NewServer(this->refParticleServer, "kparticleserver", "/sys/servers/particle");
    NewServer(this->refGuiServer, "kguiserver", "/sys/servers/gui");
    NewServer(this->refShadowServer, "kshadowserver2", "/sys/servers/shadow");
    NewServer(this->refVideoServer, "kdshowserver", "/sys/servers/video");
    NewServer(this->refLocaleServer, "klocaleserver", "/sys/servers/locale");
    NewServer(this->refCaptureServer, "kcaptureserver", "/sys/servers/capture");
    // Created last; Open sets its company and application names right after.
    NewServer(this->refPrefServer, "kwin32prefserver", "/sys/servers/pref");
}

//------------------------------------------------------------------------------
/**
    The program's own data goes below the per-user application data folder,
    where a Linux program keeps what it writes, in a folder per vendor and
    application.
*/
void
Server::SetupAssigns()
{
    kFileServer2* fileServer = kFileServer2::Instance();
    kString dataFolder;
    // A failure is only printed; dataFolder stays empty and "appdata:" then starts at the root.
    if (!kWin32Wrapper::Instance()->GetFolderPath(kWin32Wrapper::LocalAppData, false, dataFolder)) {
        kPrintf("Foundation::Server: no application data folder; \"appdata:\" has no place\n");
    }
    // With folder "D", vendor "V" and application "A" this gives "D/V/A"; on failure it gives
    // "/V/A".
    fileServer->SetAssign("appdata", dataFolder + "/" + this->vendorName + "/" + this->appName);
    // Without a project folder, "proj:" points where "home:" does.
    if (this->projDir.IsEmpty()) {
        fileServer->SetAssign("proj", fileServer->GetAssign("home"));
    } else {
        fileServer->SetAssign("proj", this->projDir);
    }
}

//------------------------------------------------------------------------------
void
Server::RunScriptCommand(const char* command)
{
    // The command's result text is dropped.
    kString result;
    this->refScriptServer->Run(command, result);
}

//------------------------------------------------------------------------------
kScriptServer*
Server::GetScriptServer() const
{
    // The getters return the kRef's raw pointer; the servers are made in Open and released in
    // Close.
    return this->refScriptServer.Get();
}

kConServer*
Server::GetConsoleServer() const
{
    return this->refConServer.Get();
}

kGfxServer2*
Server::GetGfxServer() const
{
    return this->refGfxServer.Get();
}

kSceneServer*
Server::GetSceneServer() const
{
    return this->refSceneServer.Get();
}

kVariableServer*
Server::GetVariableServer() const
{
    return this->refVariableServer.Get();
}

kResourceServer*
Server::GetResourceServer() const
{
    return this->refResourceServer.Get();
}

kInputServer*
Server::GetInputServer() const
{
    return this->refInputServer.Get();
}

kAnimationServer*
Server::GetAnimationServer() const
{
    return this->refAnimationServer.Get();
}

kAudioServer3*
Server::GetAudioServer() const
{
    return this->refAudioServer.Get();
}

kParticleServer*
Server::GetParticleServer() const
{
    return this->refParticleServer.Get();
}

kGuiServer*
Server::GetGuiServer() const
{
    return this->refGuiServer.Get();
}

kShadowServer2*
Server::GetShadowServer() const
{
    return this->refShadowServer.Get();
}

kVideoServer*
Server::GetVideoServer() const
{
    return this->refVideoServer.Get();
}

kLocaleServer*
Server::GetLocaleServer() const
{
    // Opened by Open once the resource pools exist.
    return this->refLocaleServer.Get();
}

kCaptureServer*
Server::GetCaptureServer() const
{
    return this->refCaptureServer.Get();
}

kPrefServer*
Server::GetPrefServer() const
{
    // Carries the vendor and application names set in Open.
    return this->refPrefServer.Get();
}

} // namespace Foundation
