/*
 * Opens, closes, resets and restores the server's Direct3D 9 device. DeviceOpen picks formats and
 * vertex processing, fills the present parameters, and creates the device and the effect pool.
 * OnDeviceInit then fetches the back buffer, depth and capture surfaces, loads or restores device
 * resources, the font, the cursor and the shaders, and InitDeviceState sets fixed render states.
 * OnDeviceCleanup undoes OnDeviceInit: a lost device runs OnDeviceCleanup(false), ResetDevice and
 * OnDeviceInit(false), while DeviceClose runs cleanup with true and releases the device.
 */
#include "gfx2/kd3d9server.h"
#include "gfx2/kshader2.h"
#include "kernel/kfileserver2.h"
#include "kernel/ktimeserver.h"
#include "kernel/kwin32wrapper.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxdriver.h"
#include "platform/gfx/helpers/gfxline.h"
#include "platform/gfx/effect/gfxeffect.h"
#include "platform/gfx/gfxquery.h"
#include "platform/gfx/gfxsurface.h"
#include "platform/window/wincursor.h"
#include "resource/kresourceserver.h"

namespace
{

void Trace(gfx::Result hr, const char* msg)
{
    if (gfx::Failed(hr)) {
        kPrintf("kD3D9Server: %s (%s)\n", msg, gfx::ResultName(hr));
    }
}

} // namespace

//------------------------------------------------------------------------------
bool kD3D9Server::OpenDisplay()
{
    k_assert(!this->displayOpen);
    if (!this->DeviceOpen()) {
        return false;
    }
    // The device opens before the base class's OpenDisplay runs; a failed device open returns
    // before it.
    kGfxServer2::OpenDisplay();
    // One black frame, so the window never shows what was there before.
    if (this->BeginFrame()) {
        if (this->BeginScene()) {
            this->Clear(AllBuffers, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0);
            this->EndScene();
            this->PresentScene();
        }
        this->EndFrame();
    }
    return true;
}

void kD3D9Server::CloseDisplay()
{
    k_assert(this->displayOpen);
    // The device is closed before the base class closes the display, the reverse of OpenDisplay.
    this->DeviceClose();
    kGfxServer2::CloseDisplay();
}

bool kD3D9Server::DeviceOpen()
{
    k_assert(this->d3d9);
    k_assert(!this->d3d9Device);
    k_assert(this->windowHandler.IsWindowOpen());
    // DeviceClose leaves the window minimized, and this expects it so. RestoreWindow at the end
    // shows the window again once the device works.
    k_assert(this->windowHandler.IsWindowMinimized());
    k_assert(!this->inBeginScene);
    k_assert(0 == this->d3dxLine);
    k_assert(0 == this->depthStencilSurface);
    k_assert(0 == this->backBufferSurface);
    k_assert(0 == this->captureSurface);
    k_assert(0 == this->queryResourceManager);
    kPrintf("kD3D9Server::DeviceOpen()\n");

    // The window is adjusted before the formats are chosen and before the back buffer is sized
    // from the display mode.
    this->windowHandler.AdjustWindowForChange();
    gfx::Format displayFormat = gfx::FMT_UNKNOWN;
    gfx::Format backBufferFormat = gfx::FMT_UNKNOWN;
    gfx::Format depthFormat = gfx::FMT_UNKNOWN;
    this->ChooseFormats(displayFormat, backBufferFormat, depthFormat);

    // FPU preserve keeps the device from changing floating-point precision. Without hardware
    // transform and lighting, vertex processing is software. A feature set below DX9 gets mixed,
    // so SetSoftwareProcessing can switch. Otherwise it is hardware, made pure when the caps
    // allow.
    this->deviceBehaviour = gfx::CREATE_FPU_PRESERVE;
    if (0 == (this->devCaps.devCaps & gfx::DEVCAPS_HWTRANSFORMANDLIGHT)) {
        this->deviceBehaviour |= gfx::CREATE_SOFTWARE_VERTEXPROCESSING;
        kPrintf("kD3D9Server: using software vertex processing\n");
    } else if (this->GetFeatureSet() < DX9) {
        this->deviceBehaviour |= gfx::CREATE_MIXED_VERTEXPROCESSING;
        kPrintf("kD3D9Server: using mixed vertex processing\n");
    } else {
        this->deviceBehaviour |= gfx::CREATE_HARDWARE_VERTEXPROCESSING;
        kPrintf("kD3D9Server: using hardware vertex processing\n");
        if (this->devCaps.devCaps & gfx::DEVCAPS_PUREDEVICE) {
            this->deviceBehaviour |= gfx::CREATE_PUREDEVICE;
        }
    }

    const kDisplayMode2& mode = this->GetDisplayMode();
    // The present parameters are zeroed and refilled on each open. ResetDevice later changes only
    // the two formats.
    memset(&this->presentParams, 0, sizeof(this->presentParams));
    this->presentParams.backBufferWidth = mode.GetWidth();
    this->presentParams.backBufferHeight = mode.GetHeight();
    this->presentParams.backBufferFormat = backBufferFormat;
    this->presentParams.backBufferCount = 1;
    this->presentParams.multiSampleType = gfx::MULTISAMPLE_NONE;
    this->presentParams.multiSampleQuality = 0;
    this->presentParams.swapEffect = gfx::SWAPEFFECT_DISCARD;
    this->presentParams.deviceWindow = this->windowHandler.GetWindow();
    // Any mode other than Fullscreen runs in a window.
    this->presentParams.windowed = (kDisplayMode2::Fullscreen != mode.GetType());
    this->presentParams.enableAutoDepthStencil = true;
    this->presentParams.autoDepthStencilFormat = depthFormat;
    this->presentParams.flags =
        gfx::PRESENTFLAG_LOCKABLE_BACKBUFFER | gfx::PRESENTFLAG_DISCARD_DEPTHSTENCIL;
    this->presentParams.fullScreenRefreshRateInHz = 0;
    // With vertical sync the default interval waits for the refresh; without it, frames are
    // presented immediately.
    this->presentParams.presentationInterval = mode.GetVerticalSync()
                                                   ? gfx::PRESENT_INTERVAL_DEFAULT
                                                   : gfx::PRESENT_INTERVAL_IMMEDIATE;

    gfx::Result hr = this->d3d9->CreateDevice(gfx::ADAPTER_DEFAULT, gfx::DEVTYPE_HAL,
                                              this->windowHandler.GetWindow(),
                                              uint32_t(this->deviceBehaviour),
                                              this->presentParams, &this->d3d9Device);
    if (gfx::Failed(hr)) {
        kError("kD3D9Server: Could not create d3d device!\nDirectX Error is: %s\n",
               gfx::ResultName(hr));
    }

    hr = gfx::CreateEffectPool(&this->effectPool);
    if (gfx::Failed(hr)) {
        kError("kD3D9Server: Could not create effect pool!\nDirectX Error is: %s\n", gfx::ResultName(hr));
    }

    hr = this->d3d9Device->GetDisplayMode(0, this->d3dDisplayMode);
    Trace(hr, "kD3D9Server::DeviceOpen(): GetDisplayMode() failed!");

    // Shape objects exist before OnDeviceInit, and DeviceClose releases them only after
    // OnDeviceCleanup.
    this->CreateShapeObjects();

    this->OnDeviceInit(true);
    this->InitDeviceState();
    this->windowHandler.RestoreWindow();
    return true;
}

void kD3D9Server::DeviceClose()
{
    k_assert(this->d3d9);
    k_assert(this->d3d9Device);
    k_assert(this->windowHandler.IsWindowOpen());
    k_assert(this->windowHandler.GetHwnd());
    kPrintf("kD3D9Server::DeviceClose()\n");
    // Teardown runs in the reverse order of DeviceOpen, and the window is minimized because
    // DeviceOpen asserts that it is.
    this->OnDeviceCleanup(true);
    this->ReleaseShapeObjects();
    gfx::SafeRelease(this->effectPool);
    gfx::SafeRelease(this->d3d9Device);
    this->windowHandler.MinimizeWindow();
}

void kD3D9Server::OnDeviceInit(bool firstTime)
{
    // OnDeviceCleanup must already have released every surface and the shared shader.
    k_assert(!this->refSharedShader.IsValid());
    k_assert(0 == this->depthStencilSurface);
    k_assert(0 == this->backBufferSurface);
    k_assert(0 == this->captureSurface);

    gfx::Result hr = this->d3d9Device->GetBackBuffer(0, 0, gfx::BACKBUFFER_TYPE_MONO,
                                                     &this->backBufferSurface);
    Trace(hr, "GetBackBuffer() on device failed.");
    k_assert(this->backBufferSurface);
    hr = this->d3d9Device->GetDepthStencilSurface(&this->depthStencilSurface);
    Trace(hr, "GetDepthStencilSurface() on device failed.");
    k_assert(this->depthStencilSurface);

    // The capture surface takes the back buffer's size and format in system memory, so it is made
    // again after each reset.
    hr = this->d3d9Device->CreateOffscreenPlainSurface(
        this->presentParams.backBufferWidth, this->presentParams.backBufferHeight,
        this->presentParams.backBufferFormat, gfx::POOL_SYSTEMMEM, &this->captureSurface);
    Trace(hr, "CreateOffscreenPlainSurface() failed.");
    k_assert(this->captureSurface);

    // Not every device answers resource-manager queries; nothing reads it.
    if (gfx::Failed(this->d3d9Device->CreateQuery(gfx::QUERYTYPE_RESOURCEMANAGER,
                                                  &this->queryResourceManager))) {
        this->queryResourceManager = nullptr;
    }

    // The first open loads device resources. After a reset they are only restored, which lets
    // dynamic meshes rebuild themselves.
    if (firstTime) {
        this->refResourceServer->LoadResources(DeviceResourceMask);
    } else {
        this->refResourceServer->OnRestored(DeviceResourceMask);
    }

    this->CreateDefaultFont();
    if (this->d3dxLine) {
        Trace(this->d3dxLine->OnResetDevice(), "OnResetDevice() on d3dxLine failed");
    }

    // Marked dirty so that UpdateCursor applies the visibility again to the new device.
    this->cursorDirty = true;
    this->UpdateCursor();

    // Shaders load after the resources. A missing file leaves the reference invalid, and the
    // device goes on without that shader.
    this->LoadDeviceShader(this->refShapeShader, "shape", "shaders:shape.fx");
    this->LoadDeviceShader(this->refSharedShader, "shared", "shaders:shared.fx");

    this->SetCamera(this->camera);
}

void kD3D9Server::LoadDeviceShader(kRef<kShader2>& ref, const char* name, const char* filename)
{
    // NewShader can hand back a shader that is already valid; such a shader is taken as it is,
    // without loading.
    kShader2* shader = this->NewShader(name);
    if (!shader) {
        return;
    }
    if (!shader->IsValid()) {
        // Without the file the device goes on without that shader; a shader
        // file that is there but broken stays a fatal error.
        if (!kFileServer2::Instance()->FileExists(filename)) {
            kPrintf("kD3D9Server: no shader file '%s', the shader '%s' is not loaded\n",
                    kFileServer2::Instance()->ManglePath(filename).Get(), name);
            shader->Release();
            return;
        }
        shader->SetFilename(filename);
        if (!shader->Load()) {
            shader->Release();
            return;
        }
    }
    // Only a loaded shader reaches the reference. On every failure path the reference keeps its
    // earlier value.
    ref = shader;
}

void kD3D9Server::ReleaseDeviceShader(kRef<kShader2>& ref)
{
    // A reference left invalid by a failed load is skipped.
    if (ref.IsValid()) {
        ref->Release();
        ref.Invalidate();
    }
}

void kD3D9Server::InitDeviceState()
{
    k_assert(this->d3d9Device);
    // These states are set after every open and every reset, since a reset clears device state.
    this->SetCamera(this->camera);
    this->d3d9Device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_CW);
    this->d3d9Device->SetRenderState(gfx::RS_DITHERENABLE, 1);
    this->d3d9Device->SetRenderState(gfx::RS_LIGHTING, 0);
    // Caps are read again from the created device, replacing what UpdateFeatureSet read from the
    // adapter; the feature set is not recomputed.
    gfx::Result hr = this->d3d9Device->GetDeviceCaps(this->devCaps);
    Trace(hr, "GetDeviceCaps() on device failed.");
}

void kD3D9Server::OnDeviceCleanup(bool shutdown)
{
    this->ReleaseTextObjects();
    // With shutdown, device resources are unloaded for good. Without it they are only told the
    // device is lost, so they can be restored after the reset.
    if (shutdown) {
        this->refResourceServer->UnloadResources(DeviceResourceMask);
    } else {
        this->refResourceServer->OnLost(DeviceResourceMask);
    }
    this->ReleaseDeviceShader(this->refShapeShader);
    this->ReleaseDeviceShader(this->refSharedShader);
    // A reset unbinds the device's streams, so the next SetMesh binds again.
    this->refMesh.Invalidate();
    this->refIndexMesh.Invalidate();
    this->refMeshArray.Invalidate();
    gfx::SafeRelease(this->captureSurface);
    gfx::SafeRelease(this->backBufferSurface);
    gfx::SafeRelease(this->depthStencilSurface);
    if (this->d3dxLine) {
        Trace(this->d3dxLine->OnLostDevice(), "OnLostDevice() on d3dxLine failed");
    }
    gfx::SafeRelease(this->queryResourceManager);
}

gfx::Result kD3D9Server::ResetDevice()
{
    gfx::Format displayFormat = gfx::FMT_UNKNOWN;
    gfx::Format backBufferFormat = gfx::FMT_UNKNOWN;
    gfx::Format depthFormat = gfx::FMT_UNKNOWN;
    // Formats are chosen again because the display mode or the desktop format may have changed.
    // Width, height and the other present parameters stay as DeviceOpen set them.
    this->ChooseFormats(displayFormat, backBufferFormat, depthFormat);
    this->presentParams.backBufferFormat = backBufferFormat;
    this->presentParams.autoDepthStencilFormat = depthFormat;
    return this->d3d9Device->Reset(this->presentParams);
}

bool kD3D9Server::TestResetDevice()
{
    k_assert(this->d3d9Device);
    // A usable device returns true. A device that is lost but cannot be reset yet returns false.
    // DEVICENOTRESET is reset here.
    gfx::Result hr = this->d3d9Device->TestCooperativeLevel();
    if (gfx::Succeeded(hr)) {
        return true;
    }
    if (gfx::DEVICENOTRESET != hr) {
        // Lost, and it cannot be reset yet: skip frames until it can.
        return false;
    }
    // Everything in the default pool must be released before Reset, so cleanup comes first; on
    // success, OnDeviceInit rebuilds the same objects.
    this->OnDeviceCleanup(false);
    hr = this->ResetDevice();
    if (gfx::INVALIDCALL == hr) {
        k_assert(false);
    }
    // On a failed reset the method returns false with the device still cleaned up, and a later
    // call runs the test again.
    if (gfx::Failed(hr)) {
        kPrintf("kD3D9Server: Failed to reset d3d device!\n");
        return false;
    }
    kPrintf("kD3D9Server: Device reset!\n");
    this->OnDeviceInit(false);
    this->InitDeviceState();
    return true;
}

//------------------------------------------------------------------------------
void kD3D9Server::EnterDialogBoxMode()
{
    k_assert(this->windowHandler.GetDisplayMode().GetDialogBoxMode());
    k_assert(this->d3d9Device);
    kGfxServer2::EnterDialogBoxMode();
    gfx::Result hr = this->d3d9Device->SetDialogBoxMode(true);
    Trace(hr, "kD3D9Server::EnterDialogBoxMode(): Failed to enter dialog box mode!");
    // The Windows 95 family only takes the mode after a reset.
    if (2 == kWin32Wrapper::Instance()->GetPlatform()) {
        this->OnDeviceCleanup(false);
        hr = this->ResetDevice();
        Trace(hr, "kD3D9Server::EnterDialogBoxMode(): Failed to reset d3d device!");
        this->InitDeviceState();
        this->OnDeviceInit(false);
    }
}

void kD3D9Server::LeaveDialogBoxMode()
{
    k_assert(this->windowHandler.GetDisplayMode().GetDialogBoxMode());
    k_assert(this->d3d9Device);
    kGfxServer2::LeaveDialogBoxMode();
    gfx::Result hr = this->d3d9Device->SetDialogBoxMode(false);
    Trace(hr, "kD3D9Server::LeaveDialogBoxMode()");
}

//------------------------------------------------------------------------------
void kD3D9Server::UpdateCursor()
{
    if (!this->cursorDirty) {
        return;
    }
    // The flag is cleared even when there is no device. A change made without a device is applied
    // only when OnDeviceInit marks the cursor dirty again.
    this->cursorDirty = false;
    if (!this->d3d9Device) {
        return;
    }
    this->UpdateCursorImage();
    // None hides both cursors. System hides only the device cursor and leaves the system cursor as
    // it is. Custom hides the system cursor and shows the device one.
    switch (this->cursorVisibility) {
        case None:
            win::ShowSystemCursor(false);
            this->d3d9Device->ShowCursor(false);
            break;
        case System:
            this->d3d9Device->ShowCursor(false);
            break;
        case Custom:
            win::ShowSystemCursor(false);
            this->d3d9Device->ShowCursor(true);
            break;
        default:
            break;
    }
}

void kD3D9Server::UpdateStats()
{
    double now = kTimeServer::Instance()->GetTime();
    double frameTime = now - this->lastFrameTime;
    // Clamped at one microsecond, so a zero or backward step gives at most 1,000,000 FPS instead
    // of a division by zero. The first call measures from time 0.
    if (frameTime < 0.000001) {
        frameTime = 0.000001;
    }
    this->dbgQueryFPS->SetF(float(1.0 / frameTime));
    this->lastFrameTime = now;
    this->dbgQueryNumRenderStateChanges->SetI(this->numRenderStateChanges);
    this->dbgQueryNumTextureChanges->SetI(this->numTextureChanges);
    this->dbgQueryNumDrawCalls->SetI(this->numDrawCalls);
    this->dbgQueryNumPrimitives->SetI(this->numPrimitives);
    // The counters restart after being published, so this must run once per frame for the values
    // to count one frame.
    this->numRenderStateChanges = 0;
    this->numTextureChanges = 0;
    this->numDrawCalls = 0;
    this->numPrimitives = 0;
}
