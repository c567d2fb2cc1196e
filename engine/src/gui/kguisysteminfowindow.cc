/*
 * A client window that fills its form layout with one text view and rewrites it every frame with
 * system information: the resolved paths of six folder assigns, the kernel time, and per-type
 * resource counts, some with their size in megabytes. OnShow creates and attaches the view, OnHide
 * releases it, and UpdateText does nothing while no view exists.
 */
#include "gui/kguisysteminfowindow.h"
#include "kguichildren.h"
#include "gui/kguiformlayout.h"
#include "gui/kguitextview.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"
#include "resource/kresourceserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiSystemInfoWindow");
    cl->SetInstanceSize(sizeof(kGuiSystemInfoWindow));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiSystemInfoWindow);
}

// The tabs in each label line up the paths; each assign is resolved with the file server's
// ManglePath.
const struct
{
    const char* label;
    const char* assign;
} Folders[] = {
    { "Home Directory:\t\t", "home:" },     { "User Directory:\t\t", "user:" },
    { "Project Directory:\t", "proj:" },    { "Texture Directory:\t", "textures:" },
    { "Mesh Directory:\t\t", "meshes:" },   { "Shader Directory:\t", "shaders:" },
};

/// Resource lines: with the size in megabytes when the format asks for it.
const struct
{
    const char* format;
    kResource::Type type;
    // Must agree with the format: a true entry passes the count and the size to Format, a false
    // one only the count.
    bool withSize;
} Resources[] = {
    { "Number of Meshes:\t%d (%.3f MBytes)", kResource::Mesh, true },
    { "Number of Textures:\t%d (%.3f MBytes)", kResource::Texture, true },
    { "Number of Shaders:\t%d", kResource::Shader, false },
    { "Number of Animations:\t%d (%.3f MBytes)", kResource::Animation, true },
    { "Number of Fonts:\t%d", kResource::Font, false },
    { "Num Sound Resources:\t%d (%.3f MBytes)", kResource::SoundResource, true },
    { "Num Sound Instances:\t%d", kResource::SoundInstance, false },
};

} // namespace

const kClassModule kGuiSystemInfoWindow::Module = { "kguisysteminfowindow", InitClass,
                                                    NewObject };

// The resource server is reached by its path in the object hierarchy.
kGuiSystemInfoWindow::kGuiSystemInfoWindow() :
    refResourceServer("/sys/servers/resource")
{
}

kGuiSystemInfoWindow::~kGuiSystemInfoWindow()
{
}

kGuiTextView* kGuiSystemInfoWindow::GetTextView() const
{
    return this->refTextView.IsValid() ? this->refTextView.Get() : nullptr;
}

void kGuiSystemInfoWindow::OnShow()
{
    // The base window runs first; the text view is then created inside the form layout it holds.
    kGuiClientWindow::OnShow();
    this->SetTitle("System Information");
    kGuiFormLayout* layout = this->refFormLayout.Get();
    {
        kGuiWorkingObject cwd(layout);
        kGuiTextView* view = static_cast<kGuiTextView*>(kGuiNewWidget("kguitextview",
                                                                      "TextView"));
        // A small inset at top and bottom; the view spans the full width.
        layout->AttachForm(view, kGuiFormLayout::Top, 0.005f);
        layout->AttachForm(view, kGuiFormLayout::Bottom, 0.005f);
        layout->AttachForm(view, kGuiFormLayout::Left, 0.0f);
        layout->AttachForm(view, kGuiFormLayout::Right, 0.0f);
        this->refTextView = view;
    }
    // The layout is shown after the view is attached, and the window is laid out again for its
    // current rectangle.
    layout->OnShow();
    this->UpdateLayout(this->rect);
}

void kGuiSystemInfoWindow::OnHide()
{
    // The view is released before the base window hides its own children.
    kGuiReleaseChild(this->refTextView);
    kGuiClientWindow::OnHide();
}

void kGuiSystemInfoWindow::OnFrame()
{
    // The text is rebuilt every frame, so the time and resource counts stay current.
    this->UpdateText();
    kGuiClientWindow::OnFrame();
}

void kGuiSystemInfoWindow::UpdateText()
{
    if (!this->refTextView.IsValid()) {
        return;
    }
    kGuiTextView* view = this->refTextView.Get();
    kKernelServer* ks = kKernelServer::Instance();
    const kFileServer2* fs = ks->GetFileServer();
    // All lines are written between BeginAppend and EndAppend, replacing the whole text each call.
    view->BeginAppend();
    for (const auto& folder : Folders) {
        const kString line = kString(folder.label) + fs->ManglePath(folder.assign);
        view->AppendLine(line.Get());
    }
    kString line;
    line.Format("Kestrel Time:\t\t%.4f", ks->GetTimeServer()->GetTime());
    view->AppendLine(line.Get());
    const kResourceServer* rs = this->refResourceServer.Get();
    for (const auto& res : Resources) {
        const int num = rs->GetNumResources(res.type);
        if (res.withSize) {
            // Bytes are divided by 1 << 20 = 1048576, so 3145728 bytes print as 3.000 MBytes.
            const double mb = double(rs->GetResourceByteSize(res.type)) / double(1 << 20);
            line.Format(res.format, num, mb);
        } else {
            line.Format(res.format, num);
        }
        view->AppendLine(line.Get());
    }
    view->EndAppend();
}
