/*
 * The GUI server singleton. It owns the window tree under its root path, the skins, the event
 * listener list, the tool tip and drag box references and a quad batch, and runs the GUI each
 * frame. Open must run before NewWindow, NewSkin and Close. It adds two system fonts, creates the
 * GUI root, the skins root and the system root window, validates the quad batch and runs the
 * OnGuiServerOpen script; Close undoes these steps. Trigger, once per frame, releases dismissed
 * windows and compacts the listener list. It then copies the input events and feeds them to the
 * root window, tool tip and drag box, and finally calls the root's OnFrame.
 */
#include "gui/kguiserver.h"
#include "kguichildwalker.h"
#include "kguiquadbatch.h"
#include "audio3/kaudioserver3.h"
#include "audio3/ksound3.h"
#include "gfx2/kfont2.h"
#include "gfx2/kfontdesc.h"
#include "gfx2/kgfxserver2.h"
#include "gui/kguidragbox.h"
#include "gui/kguiskin.h"
#include "gui/kguitextlabel.h"
#include "gui/kguiwindow.h"
#include "input/kinputevent.h"
#include "input/kinputserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "kernel/kscriptserver.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

// Registers the class with kroot as the parent and adds its script commands.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiServer");
    cl->SetInstanceSize(sizeof(kGuiServer));
    ks->AddClass("kroot", cl);
    kGuiServer::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiServer);
}

const char* const SkinsPath = "/sys/share/rsrc/skins";
const char* const SystemRootWindowName = "SystemRootWindow";
const char* const ToolTipName = "Tooltip";

/// What Trigger needs of an input event, copied so that handlers may flush
/// the input server's list.
struct InputRecord
{
    int type;
    int deviceId;
    int index;
    vector2 pos;
};

} // namespace

const kClassModule kGuiServer::Module = { "kguiserver", InitClass, NewObject };
kGuiServer* kGuiServer::Singleton = nullptr;

// Only one instance may exist (asserted). The window class is looked up once for the IsA checks
// elsewhere, and the display size defaults to 1024 x 768 for GetPixelSize.
kGuiServer::kGuiServer() :
    refGui("/res/gui"),
    refInputServer("/sys/servers/input"),
    refScriptServer("/sys/servers/script"),
    refAudioServer("/sys/servers/audio"),
    guiWindowClass(nullptr),
    windowCounter(0),
    isOpen(false),
    time(0.0),
    globalColor(1.0f, 1.0f, 1.0f, 1.0f),
    toolTipSet(false),
    toolTipFadeTime(0.15),
    toolTipDelay(0.2),
    systemGuiActive(false),
    userCursorVisibility(kGfxServer2::System),
    quadBatch(nullptr),
    displaySize(1024.0f, 768.0f),
    profDrawBrush("profGUI_DrawBush"),
    profDrawTexture("profGUI_DrawTexture"),
    profDrawText("profGUI_DrawText")
{
    k_assert(0 == Singleton);
    Singleton = this;
    this->guiWindowClass = kKernelServer::Instance()->FindClass("kguiwindow");
    this->quadBatch = kNew(kGuiQuadBatch);
}

kGuiServer::~kGuiServer()
{
    // Closes first if still open, then frees the quad batch and clears the singleton.
    if (this->isOpen) {
        this->Close();
    }
    kDelete(this->quadBatch);
    this->quadBatch = nullptr;
    k_assert(Singleton);
    Singleton = nullptr;
}

kGuiServer* kGuiServer::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

bool kGuiServer::HasInstance()
{
    return 0 != Singleton;
}

//------------------------------------------------------------------------------
bool kGuiServer::Open()
{
    k_assert(!this->isOpen);
    // The batch shader must not exist yet; Close releases it, so a later Open passes this check.
    k_assert(!this->quadBatch->HasShader());
    kKernelServer* ks = kKernelServer::Instance();

    this->AddSystemFont("GuiDefault", "Arial", 16, false, false, false);
    this->AddSystemFont("GuiSmall", "Arial", 14, false, false, false);

    // The GUI root is made at its absolute path with no working object when it does not exist yet.
    if (!this->refGui.Resolve()) {
        ks->PushCwd(nullptr);
        ks->New("kroot", this->refGui.GetPath());
        ks->PopCwd();
    }
    k_assert(this->refGui.Resolve());
    // The skins root is made fresh each Open; Close releases it and asserts that it is gone.
    this->refSkins = ks->New("kroot", SkinsPath);
    k_assert(this->refSkins.IsValid());

    ks->PushCwd(this->refGui.Get());
    this->refSystemRootWindow = static_cast<kGuiWindow*>(ks->New("kguiwindow",
                                                                 SystemRootWindowName));
    ks->PopCwd();
    // The system root window is shown as root while the open script runs.
    this->SetRootWindow(SystemRootWindowName);

    this->quadBatch->Validate();
    this->isOpen = true;
    kString result;
    this->refScriptServer->Run("OnGuiServerOpen", result);

    // Whatever root the script left is hidden and cleared, so Open ends with no root window.
    // Trigger then does nothing until SetRootWindow or ToggleSystemGui sets one.
    if (this->refRootWindow.IsValid()) {
        this->refRootWindow->Hide();
        this->refRootWindow.Invalidate();
    }
    return true;
}

void kGuiServer::Close()
{
    k_assert(this->isOpen);
    kString result;
    // The close script runs while the windows still exist. The assert then checks that releasing
    // the system root window cleared its reference.
    this->refScriptServer->Run("OnGuiServerClose", result);
    this->refRootWindow.Invalidate();
    if (this->refSystemRootWindow.IsValid()) {
        this->refSystemRootWindow->Release();
    }
    k_assert(!this->refSystemRootWindow.IsValid());

    kGfxServer2* gfx = kGfxServer2::Instance();
    // The graphics server's current mesh, shader and font are cleared before the batch shader is
    // released.
    gfx->SetMesh(nullptr, nullptr);
    gfx->SetShader(nullptr);
    gfx->SetFont(nullptr);
    this->quadBatch->ReleaseShader();

    k_assert(this->refSkins.IsValid());
    this->refSkins->Release();
    k_assert(!this->refSkins.IsValid());
    this->isOpen = false;
}

//------------------------------------------------------------------------------
void kGuiServer::SetRootPath(const char* path)
{
    k_assert(path);
    this->refGui.SetPath(path);
}

const char* kGuiServer::GetRootPath() const
{
    return this->refGui.GetPath();
}

vector2 kGuiServer::GetPixelSize() const
{
    // One pixel in 0 to 1 screen units: 1024 x 768 gives about (0.000977, 0.001302).
    return vector2(1.0f / this->displaySize.x, 1.0f / this->displaySize.y);
}

//------------------------------------------------------------------------------
void kGuiServer::SetRootWindow(const char* name)
{
    if (!name) {
        this->SetRootWindowPointer(nullptr);
        return;
    }
    // Looked up by name directly under the GUI root; a missing object or a non-window is reported
    // through kError.
    kRoot* o = this->refGui->Find(name);
    if (!o || !o->IsA(this->guiWindowClass)) {
        kError("kGuiServer: window '%s' not found!", name);
    }
    this->SetRootWindowPointer(static_cast<kGuiWindow*>(o));
}

const char* kGuiServer::GetRootWindow() const
{
    return this->refRootWindow.IsValid() ? this->refRootWindow->GetName() : nullptr;
}

void kGuiServer::SetRootWindowPointer(kGuiWindow* window)
{
    // The new root is shown if hidden; the previous root is not hidden here.
    this->refRootWindow.Set(window);
    if (window && !window->IsShown()) {
        window->Show();
    }
}

kGuiWindow* kGuiServer::GetRootWindowPointer() const
{
    return this->refRootWindow.IsValid() ? this->refRootWindow.Get() : nullptr;
}

kGuiWindow* kGuiServer::NewWindow(const char* className, bool show)
{
    k_assert(this->isOpen);
    k_assert(className);
    kKernelServer* ks = kKernelServer::Instance();
    // The current top window loses focus before the new one appears.
    kGuiWindow* root = this->GetRootWindowPointer();
    if (root) {
        kGuiWindow* top = root->GetTopWindow();
        if (top) {
            top->OnLoseFocus();
        }
    }
    char name[32];
    // The counter advances on every call, including failed ones: windowCounter 3 gives "window3".
    snprintf(name, sizeof(name), "window%d", this->windowCounter++);
    // Parent is the root window when one is set, otherwise the GUI root itself.
    kRoot* parent = root ? static_cast<kRoot*>(root) : this->refGui.Get();
    ks->PushCwd(parent);
    kRoot* o = ks->NewNoFail(className, name);
    ks->PopCwd();
    if (!o) {
        return nullptr;
    }
    if (!o->IsA(this->guiWindowClass)) {
        kPrintf("kGuiServer::NewWindow(): '%s' is not a window class\n", className);
        o->Release();
        return nullptr;
    }
    kGuiWindow* window = static_cast<kGuiWindow*>(o);
    // Showing may release the window; the guard detects this, and null is returned.
    kRef<kGuiWindow> guard(window);
    if (show) {
        window->Show();
    }
    if (!guard.IsValid()) {
        return nullptr;
    }
    // Other windows are brought to front only when they are direct children of the root.
    if (window->IsBackground()) {
        // Drawn first, never the top window.
        window->Remove();
        parent->AddHead(window);
    } else if (root && root == window->GetParent()) {
        root->BringToFront(window);
    }
    return window;
}

bool kGuiServer::IsMouseOverGui() const
{
    // A modal top window claims the mouse everywhere. Otherwise only direct children of the root
    // that are shown and not background are tested against curMousePos.
    kGuiWindow* root = this->GetRootWindowPointer();
    if (!root) {
        return false;
    }
    kGuiWindow* top = root->GetTopWindow();
    if (top && top->IsModal()) {
        return true;
    }
    for (kRoot* o = root->GetHead(); o; o = o->GetSucc()) {
        if (root->IsWidget(o)) {
            kGuiWidget* w = static_cast<kGuiWidget*>(o);
            if (w->IsShown() && !w->IsBackground() && w->Inside(this->curMousePos)) {
                return true;
            }
        }
    }
    return false;
}

//------------------------------------------------------------------------------
kGuiSkin* kGuiServer::NewSkin(const char* name)
{
    k_assert(this->isOpen);
    k_assert2(name, "skinName");
    k_assert(this->refSkins.IsValid());
    // A duplicate skin name is reported through kError before the skin is created.
    if (this->refSkins->Find(name)) {
        kError("kGuiServer::NewSkin(): skin '%s' already exists!", name);
    }
    kKernelServer* ks = kKernelServer::Instance();
    ks->PushCwd(this->refSkins.Get());
    kGuiSkin* skin = static_cast<kGuiSkin*>(ks->New("kguiskin", name));
    ks->PopCwd();
    return skin;
}

void kGuiServer::SetSkin(kGuiSkin* skin)
{
    k_assert(skin);
    this->refSkin = skin;
}

kGuiSkin* kGuiServer::GetSkin() const
{
    return this->refSkin.IsValid() ? this->refSkin.Get() : nullptr;
}

void kGuiServer::SetSystemSkin(kGuiSkin* skin)
{
    k_assert(skin);
    this->refSystemSkin = skin;
}

kGuiSkin* kGuiServer::GetSystemSkin() const
{
    return this->refSystemSkin.IsValid() ? this->refSystemSkin.Get() : nullptr;
}

kGuiSkin* kGuiServer::GetOtherSkin() const
{
    // Returns the skin that is not in use: the saved user skin while the system GUI is active, the
    // system skin otherwise.
    const kRef<kGuiSkin>& other = this->systemGuiActive ? this->refUserSkin : this->refSystemSkin;
    return other.IsValid() ? other.Get() : nullptr;
}

void kGuiServer::ToggleSystemGui()
{
    kGfxServer2* gfx = kGfxServer2::Instance();
    // Turning on saves the user skin, root window and cursor mode, then switches to the system
    // ones. SetSkin asserts a non-null skin, so a system skin must be set first.
    if (!this->systemGuiActive) {
        this->refUserSkin.Set(this->GetSkin());
        this->refUserRootWindow.Set(this->GetRootWindowPointer());
        this->userCursorVisibility = gfx->GetCursorVisibility();
        gfx->SetCursorVisibility(kGfxServer2::System);
        this->SetSkin(this->GetSystemSkin());
        this->SetRootWindowPointer(this->refSystemRootWindow.IsValid()
                                       ? this->refSystemRootWindow.Get() : nullptr);
        this->systemGuiActive = true;
    } else {
        gfx->SetCursorVisibility(kGfxServer2::CursorVisibility(this->userCursorVisibility));
        // Restores through refSkin.Set, which accepts a null user skin where SetSkin would assert.
        this->refSkin.Set(this->refUserSkin.IsValid() ? this->refUserSkin.Get() : nullptr);
        this->SetRootWindowPointer(this->refUserRootWindow.IsValid()
                                       ? this->refUserRootWindow.Get() : nullptr);
        this->systemGuiActive = false;
    }
}

void kGuiServer::AddSystemFont(const char* fontName, const char* typeFace, int height, bool bold,
                               bool italic, bool underline)
{
    k_assert(fontName && typeFace);
    // System fonts have no file and come from the typeface alone.
    this->AddCustomFont(fontName, nullptr, typeFace, height, bold, italic, underline);
}

void kGuiServer::AddCustomFont(const char* fontName, const char* fontFile, const char* typeFace,
                               int height, bool bold, bool italic, bool underline)
{
    k_assert(fontName && typeFace);
    // Every font is anti-aliased; bold picks the bold weight, otherwise normal.
    kFontDesc desc;
    desc.SetHeight(height);
    desc.SetWeight(bold ? kFontDesc::WeightBold : kFontDesc::WeightNormal);
    desc.SetItalic(italic);
    desc.SetUnderline(underline);
    desc.SetAntiAliased(true);
    desc.SetTypeFace(typeFace);
    if (fontFile) {
        desc.SetFilename(fontFile);
    }
    // The reference the factory hands out is kept: widgets find the font
    // by name as long as the server lives.
    kGfxServer2::Instance()->NewFont(fontName, desc);
}

//------------------------------------------------------------------------------
void kGuiServer::RegisterEventListener(kGuiWidget* widget)
{
    k_assert(widget);
    // A widget already listed is not added twice; dead slots stay until CompactListeners.
    for (int i = 0; i < this->eventListeners.Size(); i++) {
        const kRef<kGuiWidget>& ref = this->eventListeners[i];
        if (ref.IsValid() && ref.Get() == widget) {
            return;
        }
    }
    this->eventListeners.Append(kRef<kGuiWidget>(widget));
}

void kGuiServer::UnregisterEventListener(kGuiWidget* widget)
{
    // Slots are only invalidated, never erased, so indices stay stable during a PutEvent walk;
    // Trigger compacts them later.
    for (int i = 0; i < this->eventListeners.Size(); i++) {
        kRef<kGuiWidget>& ref = this->eventListeners[i];
        if (ref.IsValid() && ref.Get() == widget) {
            ref.Invalidate();
        }
    }
}

void kGuiServer::PutEvent(const kGuiEvent& event)
{
    // Listeners registered during the walk get the next event.
    const int num = this->eventListeners.Size();
    for (int i = 0; i < num && i < this->eventListeners.Size(); i++) {
        if (this->eventListeners[i].IsValid()) {
            this->eventListeners[i]->OnEvent(event);
        }
    }
}

void kGuiServer::CompactListeners()
{
    // Walking backwards keeps each Erase from shifting entries not yet visited.
    for (int i = this->eventListeners.Size() - 1; i >= 0; i--) {
        if (!this->eventListeners[i].IsValid()) {
            this->eventListeners.Erase(i);
        }
    }
}

bool kGuiServer::RunCommand(kGuiWidget* who, const kString& cmd)
{
    k_assert(who);
    // An empty command returns false. Otherwise the result is true whatever the script does, and
    // it runs with the widget as working object.
    if (cmd.IsEmpty()) {
        return false;
    }
    kKernelServer* ks = kKernelServer::Instance();
    ks->PushCwd(who);
    kString result;
    this->refScriptServer->Run(cmd.Get(), result);
    ks->PopCwd();
    return true;
}

void kGuiServer::PlaySound(const char* name)
{
    // Returns silently when there is no skin or the skin lacks the sound.
    kGuiSkin* skin = this->GetSkin();
    if (!skin || !skin->HasSound(name)) {
        return;
    }
    kSound3* sound = skin->GetSound(name);
    kAudioServer3* audio = this->refAudioServer.Resolve();
    // Sounds start only inside the audio server's scene; the game state
    // triggers the GUI before it opens one.
    if (!audio || !audio->InBeginScene()) {
        kPrintf("kGuiServer::PlaySound(): '%s' not played outside an audio scene\n", name);
        return;
    }
    audio->StartSound(sound);
}

void kGuiServer::ShowToolTip(const char* text, const vector4& color)
{
    k_assert(text);
    // The first call only finds the Tooltip label and hides it; text appears from the next call
    // on.
    this->toolTipSet = true;
    if (!this->refToolTip.IsValid()) {
        kRoot* o = this->refGui->Find(ToolTipName);
        kClass* labelClass = kKernelServer::Instance()->FindClass("kguitextlabel");
        if (o && labelClass && o->IsA(labelClass)) {
            kGuiTextLabel* label = static_cast<kGuiTextLabel*>(o);
            this->refToolTip = label;
            label->Hide();
        }
        return;
    }
    kGuiTextLabel* tip = this->refToolTip.Get();
    // Colour is applied only together with a text change; an unchanged text keeps the old colour.
    if (0 != strcmp(tip->GetText(), text)) {
        tip->SetColor(color);
        tip->SetText(text);
    }
    if (!tip->IsShown()) {
        tip->Show();
    }
}

void kGuiServer::SetDragBox(kGuiWidget* dragBox)
{
    if (!dragBox) {
        this->refDragBox.Invalidate();
        return;
    }
    kClass* dragBoxClass = kKernelServer::Instance()->FindClass("kguidragbox");
    // Asserts that the widget is a kguidragbox.
    k_assert(dragBoxClass && dragBox->IsA(dragBoxClass));
    this->refDragBox = static_cast<kGuiDragBox*>(dragBox);
}

kGuiDragBox* kGuiServer::GetDragBox() const
{
    return this->refDragBox.IsValid() ? this->refDragBox.Get() : nullptr;
}

bool kGuiServer::IsDragBoxDragging() const
{
    return this->refDragBox.IsValid() && this->refDragBox->IsDragging();
}

void kGuiServer::MoveRectIntoScreen(rectangle& r)
{
    vector2 d;
    // Shifts without resizing: (-0.1, 0.2)-(0.3, 0.5) moves right by 0.1 to (0, 0.2)-(0.4, 0.5).
    // When both sides stick out, the left or top edge wins.
    if (r.v0.x < 0.0f) {
        d.x = -r.v0.x;
    } else if (r.v1.x > 1.0f) {
        d.x = 1.0f - r.v1.x;
    }
    if (r.v0.y < 0.0f) {
        d.y = -r.v0.y;
    } else if (r.v1.y > 1.0f) {
        d.y = 1.0f - r.v1.y;
    }
    r.Move(d);
}

//------------------------------------------------------------------------------
void kGuiServer::Trigger()
{
    k_assert(this->guiWindowClass);
    if (!this->refRootWindow.IsValid()) {
        return;
    }
    // Dismissed windows go first, then dead listeners, then input; the root is checked again
    // because dispatch may clear it.
    this->ReleaseDismissedWindows();
    this->CompactListeners();
    this->DispatchInput();
    if (this->refRootWindow.IsValid()) {
        this->refRootWindow->OnFrame();
    }
}

void kGuiServer::ReleaseDismissedWindows()
{
    kGuiChildWalker walk(this->refRootWindow.Get());
    while (kGuiWidget* child = walk.Next()) {
        if (child->IsA(this->guiWindowClass) && static_cast<kGuiWindow*>(child)->IsDismissed()) {
            // Hiding may release the child; the reference shows whether it still exists before
            // Release.
            kRef<kGuiWidget> ref(child);
            if (child->IsShown()) {
                child->Hide();
            }
            if (ref.IsValid()) {
                child->Release();
            }
        }
    }
}

void kGuiServer::DispatchInput()
{
    kInputServer* input = this->refInputServer.Resolve();
    if (!input) {
        return;
    }
    // Events are dispatched from the copies, and the loop stops once the root window goes away.
    std::vector<InputRecord> records;
    for (kInputEvent* e = input->FirstEvent(); e; e = input->NextEvent(e)) {
        // Keys the open developer console took are not typed twice.
        if (kInputEvent::Keyboard == e->GetDeviceId() && e->IsHandled()) {
            continue;
        }
        records.push_back({ e->GetType(), e->GetDeviceId(), e->GetIndex(),
                            vector2(e->GetRelX(), e->GetRelY()) });
    }
    for (const InputRecord& rec : records) {
        if (!this->refRootWindow.IsValid()) {
            break;
        }
        if (kInputEvent::Mouse == rec.deviceId) {
            if (kInputEvent::MouseMove == rec.type || kInputEvent::ButtonDown == rec.type
                || kInputEvent::ButtonUp == rec.type) {
                // The mouse position is stored before dispatch so that IsMouseOverGui sees it;
                // other mouse event types are ignored.
                this->curMousePos = rec.pos;
                this->DispatchMouse(rec.type, rec.index);
            }
        } else if (kInputEvent::Keyboard == rec.deviceId) {
            this->DispatchKey(rec.type, rec.index);
        }
    }
}

void kGuiServer::DispatchMouse(int type, int button)
{
    kGuiWindow* root = this->refRootWindow.Get();
    const vector2 pos = this->curMousePos;
    if (kInputEvent::MouseMove == type) {
        root->OnMouseMoved(pos);
        if (this->refToolTip.IsValid()) {
            this->refToolTip->OnMouseMoved(pos);
        }
        if (this->refDragBox.IsValid()) {
            this->refDragBox->OnMouseMoved(pos);
        }
    } else if (kInputEvent::ButtonDown == type) {
        // Button 0 reaches the drag box on down only when the mouse is not over the GUI, but on up
        // always, so a drag ends even when released over a window. Button 1 goes to the
        // right-button handlers; other buttons are ignored.
        if (0 == button) {
            root->OnButtonDown(pos);
            if (this->refDragBox.IsValid() && !this->IsMouseOverGui()) {
                this->refDragBox->OnButtonDown(pos);
            }
        } else if (1 == button) {
            root->OnRButtonDown(pos);
            if (this->refDragBox.IsValid()) {
                this->refDragBox->OnRButtonDown(pos);
            }
        }
    } else if (kInputEvent::ButtonUp == type) {
        if (0 == button) {
            root->OnButtonUp(pos);
            if (this->refDragBox.IsValid()) {
                this->refDragBox->OnButtonUp(pos);
            }
        } else if (1 == button) {
            root->OnRButtonUp(pos);
            if (this->refDragBox.IsValid()) {
                this->refDragBox->OnRButtonUp(pos);
            }
        }
    }
}

void kGuiServer::DispatchKey(int type, int index)
{
    // The root is valid here because DispatchInput checks it before each record.
    kGuiWindow* root = this->refRootWindow.Get();
    if (kInputEvent::KeyDown == type) {
        root->OnKeyDown(index);
    } else if (kInputEvent::KeyUp == type) {
        root->OnKeyUp(index);
    } else if (kInputEvent::Char == type) {
        // Only the low byte is passed: index 0x141 gives 0x41.
        root->OnChar(uchar(index & 0xff));
    }
}
