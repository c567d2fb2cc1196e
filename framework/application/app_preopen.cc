// The steps before Open: start-up checks, display defaults and options.
#include "application/app.h"
#include "foundation/server.h"
#include "gfx2/kd3d9server.h"
#include "kernel/kkernelserver.h"
#include "platform/gfx/gfxdriver.h"
#include "platform/os/osmessagebox.h"
#include "platform/sound/snddevice.h"
#include "platform/window/winwindow.h"
#include "util/kcmdlineargs.h"

namespace Application
{

namespace
{

/// The text of a failed graphics check (Latin-1).
const char* const NoGraphicsText =
    "DirectX konnte nicht initialisiert werden. Installieren Sie einen\n"
    "aktuellen Grafiktreiber und versuchen Sie die Desktop-Farbtiefe zu auf "
    "mindestens 16Bit zu \xe4ndern.";

/// The text of a failed sound check (Latin-1): the error's name, the
/// application's name.
const char* const NoSoundFormat =
    "Die Soundkarte konnte nicht initialisiert werden (Fehlercode: '%s')\n"
    "Bitte installieren sie aktuelle Treiber und starten sie %s neu.";

/// A window size from the command line, or the current one when the value
/// is no size a window can have.
ushort
SizeArg(const kCmdLineArgs& args, const char* option, ushort current)
{
    const int value = args.GetIntArg(option, current);
    if (value <= 0 || value > 0xffff) {
        kPrintf("Application: ignoring '%s %s': a window size is a number of pixels from 1 "
                "to 65535\n",
                option, args.GetStringArg(option, ""));
        return current;
    }
    return ushort(value);
}

} // namespace

//------------------------------------------------------------------------------
bool
App::PreOpen(const kCmdLineArgs& args)
{
    if (!this->CheckDirect3D()) {
        return false;
    }
    if (!this->CheckDirectSound()) {
        return false;
    }
    if (!this->CheckSingleInstance()) {
        return false;
    }
    this->SetupDisplayMode();
    this->SetupFromCmdLineArgs(args);
    return true;
}

//------------------------------------------------------------------------------
/**
    Makes the graphics driver the graphics server will use and lets it go
    again: it fails when no device of the kind can be made here.
*/
bool
App::CheckDirect3D()
{
    gfx::Driver* driver = gfx::CreateDriver(gfx::DefaultBackend());
    if (!driver) {
        this->ShowStartupError(NoGraphicsText);
        return false;
    }
    driver->Release();
    return true;
}

//------------------------------------------------------------------------------
bool
App::CheckDirectSound()
{
    snd::Device* device = 0;
    const snd::Result result = snd::Device::Open(device);
    if (snd::Ok != result) {
        kString text;
        text.Format(NoSoundFormat, snd::ResultName(result), this->GetAppName().Get());
        this->ShowStartupError(text);
        return false;
    }
    kDelete(device);
    return true;
}

//------------------------------------------------------------------------------
/**
    The lock is named like the program's window. A lock that cannot be made
    at all lets the program start: it cannot tell another instance apart.
*/
bool
App::CheckSingleInstance()
{
    const kString title = this->GetVendorName() + " - " + this->GetAppName();
    switch (this->instanceLock.Acquire(title.Get())) {
        case os::InstanceLock::Acquired:
            return true;
        case os::InstanceLock::HeldElsewhere:
            kPrintf("Application: '%s' is running already; it was asked to come to the front\n",
                    title.Get());
            return false;
        case os::InstanceLock::Unavailable:
            kPrintf("Application: cannot make the instance lock '%s'; not checking for a "
                    "running instance\n",
                    os::InstanceLock::LockFilePath(title.Get()).c_str());
            return true;
    }
    return true;
}

//------------------------------------------------------------------------------
void
App::HandleActivationRequest()
{
    if (!this->instanceLock.TakeActivationRequest() || !this->foundationServer) {
        return;
    }
    kPrintf("Application: a later start asked this one to come to the front\n");
    kGfxServer2* gfx = this->foundationServer->GetGfxServer();
    kKernelServer* ks = this->foundationServer->GetKernelServer();
    if (gfx->IsDisplayOpen() && gfx->IsA(ks->FindClass("kd3d9server"))) {
        win::Window* window = static_cast<kD3D9Server*>(gfx)->GetWindowHandler().GetWindow();
        if (window) {
            window->Show();
        }
    }
}

//------------------------------------------------------------------------------
void
App::ShowStartupError(const kString& text) const
{
    kPrintf("%s\n", text.Get());
    kString caption = this->GetAppName();
    kString boxText = text;
    caption.Latin1ToUtf8();
    boxText.Latin1ToUtf8();
    os::WriteStandardError(boxText.Get());
    // The program ends after this box, so a SIGTERM closes it as it closes a fatal error's.
    os::ShowFatalMessageBox(caption.Get(), boxText.Get());
}

//------------------------------------------------------------------------------
void
App::SetupDisplayMode()
{
    const kString title = this->GetVendorName() + " - " + this->GetAppName();
    this->displayMode = kDisplayMode2(title, kDisplayMode2::Windowed, 0, 0, 1024, 768, false, true,
                                      "Icon");
}

//------------------------------------------------------------------------------
void
App::SetupFromCmdLineArgs(const kCmdLineArgs& args)
{
    const char* level = args.GetStringArg("-level", 0);
    if (level) {
        this->SetStartLevel(level);
    }
    kDisplayMode2 mode = this->displayMode;
    if (args.FindArg("-fullscreen") > 0 || this->GetForceFullscreen()) {
        mode.SetType(kDisplayMode2::Fullscreen);
    }
    mode.SetXPos(ushort(args.GetIntArg("-x", mode.GetXPos())));
    mode.SetYPos(ushort(args.GetIntArg("-y", mode.GetYPos())));
    mode.SetWidth(SizeArg(args, "-w", mode.GetWidth()));
    mode.SetHeight(SizeArg(args, "-h", mode.GetHeight()));
    this->displayMode = mode;

    this->projDir = args.GetStringArg("-projdir", this->projDir.Get());
    this->featureSet = args.GetStringArg("-featureset", this->featureSet.Get());
    this->renderPath = args.GetStringArg("-renderpath", this->renderPath.Get());
}

} // namespace Application
