/*
 * Plays one video clip at a time, drawing decoded pictures through a textured quad and playing the
 * clip's sound. PlayFile stops any running clip, blanks the screen, opens the decoder and quad,
 * works out the screen rectangle, and hides the cursor in dialog-box mode. Trigger is called each
 * frame while a clip plays. It starts the clip clock on its first call, advances and uploads
 * pictures, updates the sound and draws. It stops on completion or on a skip key. Stop undoes
 * PlayFile's setup and frees the decoder and quad, which are non-null only while a clip plays.
 */
#include "video/kdshowserver.h"
#include "kvideoquad.h"
#include "kvideosound.h"
#include "audio3/kaudioserver3.h"
#include "audio3/kdsound3.h"
#include "gfx2/kd3d9server.h"
#include "input/kinputevent.h"
#include "input/kinputserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"
#include "platform/video/viddecoder.h"

#include <string>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kDShowServer");
    cl->SetInstanceSize(int(sizeof(kDShowServer)));
    ks->AddClass("kvideoserver", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kDShowServer);
}

/// The graphics server when it draws through the device layer, else null.
kD3D9Server* DeviceServer()
{
    kGfxServer2* gfx = kGfxServer2::Instance();
    kClass* d3d9 = kKernelServer::Instance()->FindClass("kd3d9server");
    // IsA tests the graphics server against the kd3d9server class, so any other graphics server
    // gives null and nothing is drawn.
    return (d3d9 && gfx->IsA(d3d9)) ? static_cast<kD3D9Server*>(gfx) : nullptr;
}

/// The volume of the music category, in the sound layer's unit.
int MusicVolume()
{
    kRoot* audio = kKernelServer::Instance()->Lookup("/sys/servers/audio");
    // Without an audio server at that path, the master volume counts as 1.
    const float master = audio ? static_cast<kAudioServer3*>(audio)->GetMasterVolume(kAudioServer3::Music)
                               : 1.0f;
    return kDSound3::VolumeToDS(master);
}

} // namespace

const kClassModule kDShowServer::Module = { "kdshowserver", InitClass, NewObject };

kDShowServer::kDShowServer() :
    refInputServer("/sys/servers/input"),
    decoder(nullptr),
    quad(nullptr),
    sound(kNew(kVideoSound)),
    firstFrame(false),
    clockStarted(false),
    startTime(0.0),
    videoRect{ 0, 0, 0, 0 },
    savedCursor(kGfxServer2::System)
{
}

kDShowServer::~kDShowServer()
{
    // A clip still playing is stopped through Close before the sound object is freed.
    if (this->IsOpen()) {
        this->Close();
    }
    kDelete(this->sound);
}

bool kDShowServer::Open()
{
    k_assert(!this->IsOpen());
    k_assert(0 == this->decoder);
    // Only PlayFile creates the decoder and quad, so neither may exist yet.
    k_assert(0 == this->quad);
    return kVideoServer::Open();
}

void kDShowServer::Close()
{
    k_assert(this->IsOpen());
    if (this->IsPlaying()) {
        this->Stop();
    }
    kVideoServer::Close();
}

kDShowServer::Rect kDShowServer::ComputeVideoRect(int clientWidth, int clientHeight, int videoWidth,
                                                  int videoHeight, bool scaling)
{
    Rect r = { 0, 0, clientWidth, clientHeight };
    // Unscaled, the video is centred at its own size. A 640x480 clip in an 800x600 client gives
    // left 80, top 60, right 720, bottom 540. A clip larger than the client gets a negative left
    // or top. Scaled, it fills the whole client without keeping its aspect.
    if (!scaling) {
        r.left = (clientWidth - videoWidth) / 2;
        r.top = (clientHeight - videoHeight) / 2;
        r.right = r.left + videoWidth;
        r.bottom = r.top + videoHeight;
    }
    return r;
}

//------------------------------------------------------------------------------
void kDShowServer::BlankScreen()
{
    kGfxServer2* gfx = kGfxServer2::Instance();
    // Presents one cleared black frame, and does nothing without an open display or frame.
    if (!gfx->IsDisplayOpen() || !gfx->BeginFrame()) {
        return;
    }
    if (gfx->BeginScene()) {
        gfx->Clear(kGfxServer2::AllBuffers, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
        gfx->EndScene();
        gfx->PresentScene();
    }
    gfx->EndFrame();
}

bool kDShowServer::PlayFile(const char* filename)
{
    k_assert(filename);
    if (this->IsPlaying()) {
        this->Stop();
    }
    k_assert(0 == this->decoder);
    k_assert(0 == this->quad);
    this->BlankScreen();

    // The whole expanded path goes to the decoder, however long it is.
    const kString path = kFileServer2::Instance()->ManglePath(filename);
    kD3D9Server* gfx = DeviceServer();
    std::string error;
    vid::Decoder* clip = kNew(vid::Decoder);
    kVideoQuad* picture = kNew(kVideoQuad);
    // Each step below runs only if the one before succeeded, and a failure leaves its text in
    // error.
    bool ok = gfx && gfx->GetD3D9Device();
    if (!ok) {
        error = "no display is open";
    }
    // Without a sound device the clip's sound is not even decoded.
    ok = ok && clip->Open(path.Get(), this->sound->OpenDevice(), error) &&
         picture->Setup(gfx->GetD3D9Device(), clip->GetInfo().width, clip->GetInfo().height, error);
    if (!ok) {
        kError("kDShowServer::PlayFile(): could not render file '%s'\n%s\n", path.Get(), error.c_str());
    }
    // Trigger, DrawFrame and Stop reach the clip through these members.
    this->decoder = clip;
    this->quad = picture;
    this->playingPath = path;
    this->sound->Prepare(clip);

    const gfx::PresentParameters& params = gfx->GetPresentParams();
    // The rectangle is worked out once per clip, from the back-buffer size.
    this->videoRect = ComputeVideoRect(int(params.backBufferWidth), int(params.backBufferHeight),
                                       clip->GetInfo().width, clip->GetInfo().height,
                                       this->GetEnableScaling());
    gfx->EnterDialogBoxMode();
    // The cursor state is saved before hiding it, so Stop can put it back.
    this->savedCursor = gfx->GetCursorVisibility();
    gfx->SetCursorVisibility(kGfxServer2::None);

    // The clock starts on the first Trigger rather than here, and that first Trigger ignores skip
    // keys.
    this->firstFrame = true;
    this->clockStarted = false;
    return kVideoServer::PlayFile(filename);
}

void kDShowServer::Stop()
{
    k_assert(this->IsPlaying());
    kGfxServer2* gfx = kGfxServer2::Instance();
    // Undoes PlayFile's dialog-box mode and cursor change.
    gfx->LeaveDialogBoxMode();
    gfx->SetCursorVisibility(this->savedCursor);
    // A decoder error is only logged; the clip still stops normally.
    if (!this->decoder->GetError().empty()) {
        kPrintf("kDShowServer: '%s' is damaged: %s\n", this->playingPath.Get(),
                this->decoder->GetError().c_str());
    }
    this->sound->Stop();
    kDelete(this->quad);
    this->quad = nullptr;
    kDelete(this->decoder);
    this->decoder = nullptr;
    kD3D9Server* d3d9 = DeviceServer();
    if (d3d9 && d3d9->GetWindowHandler().IsWindowOpen()) {
        d3d9->GetWindowHandler().RestoreWindow();
    }
    kVideoServer::Stop();
}

//------------------------------------------------------------------------------
double kDShowServer::ClipTime() const
{
    // Seconds since the first Trigger: a start at frame time 12.5 and a current frame time of 13.0
    // give 0.5. Before the clock starts, the result is 0.
    return this->clockStarted ? kTimeServer::Instance()->GetFrameTime() - this->startTime : 0.0;
}

bool kDShowServer::IsComplete(double t) const
{
    // The clip ends only when the pictures have run out and the sound has drained at time t.
    return this->decoder->PicturesEnded(t) && this->sound->Drained(t);
}

void kDShowServer::DrawFrame()
{
    kD3D9Server* gfx = DeviceServer();
    if (!gfx || !gfx->IsDisplayOpen() || !gfx->BeginFrame()) {
        return;
    }
    if (gfx->BeginScene()) {
        gfx->Clear(kGfxServer2::AllBuffers, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
        // Until the decoder has a picture, the frame stays black.
        if (this->decoder->HasPicture()) {
            this->quad->Draw(gfx->GetD3D9Device(), this->videoRect);
        }
        gfx->EndScene();
        gfx->PresentScene();
    }
    gfx->EndFrame();
}

bool kDShowServer::SkipKeyPressed()
{
    kInputServer* input = this->refInputServer.Get();
    // Scans every input event of the frame for a key-down of Escape or Space.
    for (kInputEvent* e = input->FirstEvent(); e; e = input->NextEvent(e)) {
        if (kInputEvent::KeyDown == e->GetType() &&
            (EscapeKey == e->GetIndex() || SpaceKey == e->GetIndex())) {
            return true;
        }
    }
    return false;
}

void kDShowServer::Trigger()
{
    k_assert(this->IsOpen());
    if (!this->IsPlaying()) {
        return;
    }
    k_assert(this->decoder);
    // Clock and sound start together on the first Trigger, so picture time and sound begin on the
    // same frame.
    if (!this->clockStarted) {
        this->clockStarted = true;
        this->startTime = kTimeServer::Instance()->GetFrameTime();
        this->sound->Play(MusicVolume());
    }
    const double t = this->ClipTime();
    // A picture is uploaded only when the decoder has advanced to a new one.
    if (this->decoder->Advance(t)) {
        this->quad->Upload(*this->decoder);
    }
    this->sound->Update(MusicVolume());
    // A finished clip stops without drawing this frame.
    if (this->IsComplete(t)) {
        this->Stop();
        return;
    }
    this->DrawFrame();

    // The first drawn frame does not check for skip keys, so a key event in that frame does not
    // end the clip.
    if (this->firstFrame) {
        this->firstFrame = false;
        return;
    }
    if (this->SkipKeyPressed()) {
        this->Stop();
    }
}
