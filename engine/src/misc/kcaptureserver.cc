/*
 * Captures numbered screenshots into a fresh numbered folder and locks the time server to a fixed
 * frame step while capturing, so each saved frame advances game time by the same amount. Start
 * picks the first unused folder, Trigger saves one frame per call while capturing, and Stop
 * releases the time lock. Script commands registered by InitCmds reach the same methods through
 * small wrappers.
 */
#include "misc/kcaptureserver.h"
#include "gfx2/kgfxserver2.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"

#include <cstdio>

kCaptureServer* kCaptureServer::Singleton = nullptr;

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kCaptureServer");
    cl->SetInstanceSize(int(sizeof(kCaptureServer)));
    ks->AddClass("kroot", cl);
    kCaptureServer::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kCaptureServer);
}

/// dir + "/" + the number with at least digits digits; never cut short,
/// however long dir is.
kString NumberedName(const kString& dir, int number, int digits, const char* ext)
{
    char text[32];
    // For example, dir "temp:", number 7, 4 digits and ext "" give "temp:/0007"; a number with
    // more digits than asked is written in full.
    snprintf(text, sizeof(text), "/%0*d%s", digits, number, ext);
    kString name = dir;
    name.Append(text);
    return name;
}

kCaptureServer* Self(kRoot* o)
{
    return static_cast<kCaptureServer*>(o);
}

void n_setbasedirectory(kRoot* o, kCmd* cmd)
{
    Self(o)->SetBaseDirectory(cmd->In()->GetS());
}

void n_getbasedirectory(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetBaseDirectory().Get());
}

void n_setframetime(kRoot* o, kCmd* cmd)
{
    Self(o)->SetFrameTime(double(cmd->In()->GetF()));
}

void n_getframetime(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetF(float(Self(o)->GetFrameTime()));
}

void n_start(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->Start();
}

void n_stop(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->Stop();
}

void n_toggle(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->Toggle();
}

void n_iscapturing(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsCapturing());
}

} // namespace

const kClassModule kCaptureServer::Module = { "kcaptureserver", InitClass, NewObject };

void kCaptureServer::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    // Each command name puts the output type before the name and the input type after it; for
    // example, v_setframetime_f takes a float and returns nothing.
    cl->AddCmd("v_setbasedirectory_s", K_FOURCC('S', 'B', 'S', 'D'), n_setbasedirectory);
    cl->AddCmd("s_getbasedirectory_v", K_FOURCC('G', 'B', 'S', 'D'), n_getbasedirectory);
    cl->AddCmd("v_setframetime_f", K_FOURCC('S', 'F', 'R', 'T'), n_setframetime);
    cl->AddCmd("f_getframetime_v", K_FOURCC('G', 'F', 'R', 'T'), n_getframetime);
    cl->AddCmd("v_start_v", K_FOURCC('S', 'T', 'R', 'T'), n_start);
    cl->AddCmd("v_stop_v", K_FOURCC('S', 'T', 'O', 'P'), n_stop);
    cl->AddCmd("v_toggle_v", K_FOURCC('T', 'O', 'G', 'L'), n_toggle);
    cl->AddCmd("b_iscapturing_v", K_FOURCC('I', 'S', 'C', 'P'), n_iscapturing);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
kCaptureServer::kCaptureServer() :
    isCapturing(false),
    frameTime(0.04),
    baseDirectory("temp:"),
    folderIndex(0),
    frameIndex(0),
    refGfxServer("/sys/servers/gfx")
{
    k_assert(0 == Singleton);
    Singleton = this;
}

kCaptureServer::~kCaptureServer()
{
    // Stopping releases the time lock, so a server destroyed in the middle of a capture does not
    // leave the step fixed.
    if (this->isCapturing) {
        this->Stop();
    }
    k_assert(Singleton);
    Singleton = nullptr;
}

kCaptureServer* kCaptureServer::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

bool kCaptureServer::SaveCmds(kPersistServer* /*ps*/)
{
    return true;
}

void kCaptureServer::SetBaseDirectory(const kString& dir)
{
    this->baseDirectory = dir;
}

void kCaptureServer::SetFrameTime(double seconds)
{
    // The time server asserts on a negative step; a script must not get there.
    if (seconds < 0.0) {
        kPrintf("kCaptureServer::SetFrameTime(): refusing the negative frame time %f\n", seconds);
        return;
    }
    this->frameTime = seconds;
}

kString kCaptureServer::GetFolderName() const
{
    return NumberedName(this->baseDirectory, this->folderIndex, 4, "");
}

bool kCaptureServer::Start()
{
    k_assert(!this->IsCapturing());
    kFileServer2* fs = kFileServer2::Instance();
    // folderIndex always moves past its current value and persists across starts. For example,
    // with 0001 and 0002 present and the index at 0, it stops at 3.
    do {
        this->folderIndex++;
    } while (fs->DirectoryExists(this->GetFolderName()));
    // On failure nothing is locked and capturing stays off, but folderIndex keeps its new value.
    if (!fs->MakePath(this->GetFolderName())) {
        kPrintf("kCaptureServer::Start(): could not create the folder '%s'\n",
                fs->ManglePath(this->GetFolderName()).Get());
        return false;
    }
    // Stop undoes this with LockDeltaT(0.0).
    kTimeServer::Instance()->LockDeltaT(this->frameTime);
    // Frame numbers restart in each folder; since the index is raised before saving, the first
    // file is 00001.
    this->frameIndex = 0;
    this->isCapturing = true;
    return true;
}

void kCaptureServer::Stop()
{
    k_assert(this->IsCapturing());
    kTimeServer::Instance()->LockDeltaT(0.0);
    this->isCapturing = false;
}

void kCaptureServer::Toggle()
{
    if (this->IsCapturing()) {
        this->Stop();
    } else {
        this->Start();
    }
}

bool kCaptureServer::Trigger()
{
    // Not capturing counts as success, so a caller can call Trigger every frame.
    return this->IsCapturing() ? this->CaptureFrame() : true;
}

bool kCaptureServer::CaptureFrame()
{
    k_assert(this->IsCapturing());
    this->frameIndex++;
    // For example, folder temp:/0003 and frame 12 give temp:/0003/00012.jpg; the graphics server's
    // save result is returned.
    return this->refGfxServer->SaveScreenshot(NumberedName(this->GetFolderName(), this->frameIndex, 5, ".jpg"));
}
