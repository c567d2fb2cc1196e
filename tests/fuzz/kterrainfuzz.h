#ifndef K_TERRAINFUZZ_H
#define K_TERRAINFUZZ_H
//------------------------------------------------------------------------------
/**
    What the two terrain fuzzers share: a kernel with the resource server,
    the terrain classes and the Direct3D 9 server on a Null device (not
    recording), made once for the whole run.
*/
#include "kfuzzsupport.h"
#include "gfx2/kd3d9classes.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfx2classes.h"
#include "platform/gfx/gfxdriver.h"
#include "platform/gfx/gfxnull.h"
#include "platform/window/winlog.h"
#include "resource/kresourceclasses.h"
#include "scene/ksceneclasses.h"
#include "terrain/kterrainclasses.h"

namespace kfuzz
{

inline void QuietLayer(const char*)
{
}

/// The graphics server, made on the first call (after the fuzzer's own
/// TheFileFuzzer, whose kernel it uses).
inline kD3D9Server* TheTerrainGfx()
{
    static kD3D9Server* gfx = nullptr;
    if (!gfx) {
        kKernelServer* ks = TheFileFuzzer("terrain_fuzz", ".bin").kernel.ks;
        win::SetLogHandler(QuietLayer);
        kAddModules(ks, kResourceClasses);
        kAddModules(ks, kGfx2Classes);
        kD3D9Package(ks);
        // The terrain nodes' parents.
        kAddModules(ks, kSceneClasses);
        kTerrainPackage(ks);
        ks->New("kresourceserver", "/sys/servers/resource");
        kD3D9Server::SetNextDriver(gfx::CreateNullDriver(gfx::DefaultAdapterInfo()));
        gfx = static_cast<kD3D9Server*>(ks->New("kd3d9server", "/sys/servers/gfx"));
        kDisplayMode2 mode;
        mode.SetWidth(16);
        mode.SetHeight(16);
        gfx->SetDisplayMode(mode);
        Check(gfx->OpenDisplay());
        gfx::AsNullDevice(gfx->GetD3D9Device())->SetRecording(false);
    }
    return gfx;
}

} // namespace kfuzz

#endif
