#ifndef K_TESTRENDERKERNEL_H
#define K_TESTRENDERKERNEL_H
//------------------------------------------------------------------------------
/**
    The kernel of a render-layer test: the classes of the resource,
    graphics (with the Direct3D 9 server), variable, script and scene
    modules, the resource, variable and script servers, "shaders:" at the
    project's effects, and a Direct3D 9 server on a given driver.
*/
#include "gfx2/kd3d9classes.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kdisplaymode2.h"
#include "gfx2/kgfx2classes.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "resource/kresourceclasses.h"
#include "scene/ksceneclasses.h"
#include "script/kscriptclasses.h"
#include "variable/kvariableclasses.h"

#include <vector>

/// Adds the render-layer classes to ks and starts the resource, variable
/// and script servers; returns those servers in the order started.
inline std::vector<kRoot*> kTestOpenRenderKernel(kKernelServer* ks)
{
    kAddModules(ks, kResourceClasses);
    kAddModules(ks, kGfx2Classes);
    kD3D9Package(ks);
    kAddModules(ks, kVariableClasses);
    kAddModules(ks, kScriptClasses);
    kAddModules(ks, kSceneClasses);
    std::vector<kRoot*> servers;
    servers.push_back(ks->New("kresourceserver", "/sys/servers/resource"));
    servers.push_back(ks->New("kvariableserver", "/sys/servers/variable"));
    servers.push_back(ks->New("ktclserver", "/sys/servers/script"));
    kFileServer2::Instance()->SetAssign("shaders", KESTREL_SOURCE_DIR "/data/shaders/");
    return servers;
}

/// A new "/sys/servers/gfx" of className (a kD3D9Server) on driver, its
/// display mode size x size; the display is left to the caller to open.
inline kD3D9Server* kTestNewD3D9Server(kKernelServer* ks, gfx::Driver* driver, const char* className = "kd3d9server",
                                       int size = 64)
{
    kD3D9Server::SetNextDriver(driver);
    auto* server = static_cast<kD3D9Server*>(ks->New(className, "/sys/servers/gfx"));
    kDisplayMode2 mode;
    mode.SetWidth(ushort(size));
    mode.SetHeight(ushort(size));
    server->SetDisplayMode(mode);
    return server;
}

#endif
