/*
 * Handles window events for the D3D9 graphics server. It sets cursor visibility, presents the
 * frame on paint in windowed mode, and switches between fullscreen and windowed by closing the
 * display, setting the new mode and reopening it. The server pointer given at construction must
 * not be null.
 */
#include "gfx2/kd3d9windowhandler.h"
#include "gfx2/kd3d9server.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/window/wincursor.h"

kD3D9WindowHandler::kD3D9WindowHandler(kD3D9Server* server) :
    d3d9Server(server)
{
    k_assert(this->d3d9Server);
}

kD3D9WindowHandler::~kD3D9WindowHandler()
{
}

bool kD3D9WindowHandler::OnSetCursor()
{
    k_assert(this->d3d9Server);
    gfx::Device* device = this->d3d9Server->GetD3D9Device();
    if (!device) {
        return false;
    }
    // True means the cursor was handled here; System returns false after hiding the device cursor,
    // as do an unknown setting and a missing device.
    switch (this->d3d9Server->GetCursorVisibility()) {
        case kGfxServer2::None:
            win::ShowSystemCursor(false);
            device->ShowCursor(false);
            return true;
        case kGfxServer2::System:
            device->ShowCursor(false);
            return false;
        case kGfxServer2::Custom:
            win::ShowSystemCursor(false);
            device->ShowCursor(true);
            return true;
        default:
            return false;
    }
}

void kD3D9WindowHandler::OnPaint()
{
    k_assert(this->d3d9Server);
    // Nothing is presented on paint in fullscreen; in windowed mode Present is also skipped while
    // the server is in dialog box mode.
    if (kDisplayMode2::Fullscreen == this->displayMode.GetType()) {
        return;
    }
    gfx::Device* device = this->d3d9Server->GetD3D9Device();
    if (device && !this->d3d9Server->InDialogBoxMode()) {
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
}

void kD3D9WindowHandler::OnToggleFullscreenWindowed()
{
    k_assert(this->d3d9Server);
    // Without an open display there is nothing to reopen.
    if (!this->d3d9Server->IsDisplayOpen()) {
        return;
    }
    // Only the type flips between Fullscreen and Windowed; every other setting of the current mode
    // is kept.
    kDisplayMode2 mode = this->displayMode;
    if (kDisplayMode2::Fullscreen == mode.GetType()) {
        mode.SetType(kDisplayMode2::Windowed);
    } else {
        mode.SetType(kDisplayMode2::Fullscreen);
    }
    this->d3d9Server->CloseDisplay();
    this->d3d9Server->SetDisplayMode(mode);
    this->d3d9Server->OpenDisplay();
}

void kD3D9WindowHandler::OnMinimized(bool minimized)
{
    k_assert(this->d3d9Server);
    kWin32WindowHandler::OnMinimized(minimized);
}

bool kD3D9WindowHandler::OnClose()
{
    k_assert(this->d3d9Server);
    return true;
}
