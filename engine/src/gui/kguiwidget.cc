/*
 * Implements the base GUI element, which sits in a tree under kRoot parents. Most handlers for
 * drawing, mouse, keys, show/hide, frame and focus do the widget's own work, either posting a
 * kGuiEvent to the GUI server or running a script command, and then pass the call to the children
 * through kGuiChildWalker. A script command or event can release the widget in the middle of a
 * call, so handlers hold a kRef to themselves and stop as soon as it turns invalid. Rectangles are
 * kept relative to the parent widget and are summed up the chain to get screen space. Text
 * properties are stored as kString and handed back to scripts as null when empty.
 */
#include "gui/kguiwidget.h"
#include "kguichildwalker.h"
#include "gui/kguiserver.h"
#include "gui/kguiwindow.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"

#include <cmath>

namespace
{

// Registers the class with the kernel under the kroot class name and installs its script commands.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiWidget");
    cl->SetInstanceSize(sizeof(kGuiWidget));
    ks->AddClass("kroot", cl);
    kGuiWidget::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiWidget);
}

/// Longest gap of GUI time between two presses of a double click.
const double DoubleClickTime = 0.2;

// Lets the getters give scripts a null pointer instead of an empty string, so a text that was
// never set reads as absent.
const char* NullIfEmpty(const kString& s)
{
    return s.IsEmpty() ? nullptr : s.Get();
}

} // namespace

const kClassModule kGuiWidget::Module = { "kguiwidget", InitClass, NewObject };

// By default the rect spans 0..1 on both axes, with a minimum size of 0 and a maximum size of 1.
kGuiWidget::kGuiWidget() :
    lastButtonDownTime(0.0),
    hoverStart(0.0),
    shown(true),
    enabled(true),
    sticky(false),
    hasFocus(false),
    background(false),
    hovering(false),
    rect(0.0f, 0.0f, 1.0f, 1.0f),
    minSize(0.0f, 0.0f),
    maxSize(1.0f, 1.0f),
    blinking(false),
    blinkStarted(0.0),
    blinkDuration(0.0),
    widgetClass(nullptr),
    windowClass(nullptr)
{
    // The class pointers are looked up once for IsWidget and IsWindow. The widget class must
    // exist, but the window class may be missing.
    kKernelServer* ks = kKernelServer::Instance();
    this->widgetClass = ks->FindClass("kguiwidget");
    this->windowClass = ks->FindClass("kguiwindow");
    k_assert(this->widgetClass);
}

kGuiWidget::~kGuiWidget()
{
}

//------------------------------------------------------------------------------
bool kGuiWidget::IsWidget(const kRoot* o) const
{
    return o && o->IsA(this->widgetClass);
}

bool kGuiWidget::IsWindow(const kRoot* o) const
{
    // windowClass is null when no kguiwindow class was found, and then nothing counts as a window.
    return o && this->windowClass && o->IsA(this->windowClass);
}

kGuiWindow* kGuiWidget::GetParentWindow() const
{
    // The search starts at this widget itself, so a window returns itself. Otherwise it climbs the
    // parents to the first window, or returns null at the root.
    for (const kRoot* o = this; o; o = o->GetParent()) {
        if (this->IsWindow(o)) {
            return static_cast<kGuiWindow*>(const_cast<kRoot*>(o));
        }
    }
    return nullptr;
}

void kGuiWidget::PostEvent(kGuiEvent::Type type)
{
    kGuiServer::Instance()->PutEvent(kGuiEvent(this, type));
}

bool kGuiWidget::RunCommand(const kString& cmd)
{
    // An empty command counts as success, so callers carry on.
    if (cmd.IsEmpty()) {
        return true;
    }
    // The command may release this widget; a copy keeps the text alive.
    kRef<kRoot> self(this);
    const kString text(cmd);
    kGuiServer::Instance()->RunCommand(this, text);
    // False means the widget was released while the command ran, and callers must then return
    // without touching any member.
    return self.IsValid();
}

//------------------------------------------------------------------------------
bool kGuiWidget::Render()
{
    // A hidden widget skips its whole subtree. The base draws nothing of its own and only forwards
    // the call to its children.
    if (!this->shown) {
        return false;
    }
    kGuiChildWalker walk(this);
    while (kGuiWidget* child = walk.Next()) {
        child->Render();
    }
    return true;
}

bool kGuiWidget::OnMouseMoved(const vector2& mousePos)
{
    if (!this->shown) {
        return false;
    }
    kGuiChildWalker walk(this);
    while (kGuiWidget* child = walk.NextEnabled()) {
        child->OnMouseMoved(mousePos);
    }
    return true;
}

bool kGuiWidget::OnButtonDown(const vector2& mousePos)
{
    if (!this->shown) {
        return false;
    }
    kRef<kRoot> self(this);
    bool taken = false;
    // Children get the press first, and the first child that takes it stops the walk. This walker
    // is built with an extra true flag, unlike the walkers in the other handlers.
    kGuiChildWalker walk(this, true);
    while (kGuiWidget* child = walk.NextEnabled()) {
        if (child->OnButtonDown(mousePos)) {
            taken = true;
            break;
        }
    }
    // The widget's own event and command fire only when the press lands inside it. The return
    // value still reports only whether a child took the press.
    if (!self.IsValid() || !this->Inside(mousePos)) {
        return taken;
    }
    this->PostEvent(kGuiEvent::ButtonDown);
    if (!self.IsValid() || !this->RunCommand(this->buttonDownCommand)) {
        return taken;
    }
    // Two presses count as a double click when the gap is above zero and below DoubleClickTime.
    // For example, presses at 10.0 and 10.15 give a gap of 0.15 and fire OnDoubleClick. The time
    // is stored on every press, so a third press at 10.3 fires again.
    const double now = kGuiServer::Instance()->GetTime();
    const double d = now - this->lastButtonDownTime;
    if (d > 0.0 && d < DoubleClickTime) {
        this->OnDoubleClick(mousePos);
        if (!self.IsValid()) {
            return taken;
        }
    }
    this->lastButtonDownTime = now;
    return taken;
}

bool kGuiWidget::OnButtonUp(const vector2& mousePos)
{
    if (this->shown) {
        kRef<kRoot> self(this);
        // Unlike button down, the release is posted and forwarded to every child from NextEnabled
        // with no inside test, and the result is always false.
        this->PostEvent(kGuiEvent::ButtonUp);
        if (self.IsValid()) {
            kGuiChildWalker walk(this);
            while (kGuiWidget* child = walk.NextEnabled()) {
                child->OnButtonUp(mousePos);
            }
        }
    }
    return false;
}

bool kGuiWidget::OnRButtonDown(const vector2& mousePos)
{
    if (!this->shown) {
        return false;
    }
    kRef<kRoot> self(this);
    this->PostEvent(kGuiEvent::RButtonDown);
    bool taken = false;
    if (self.IsValid()) {
        kGuiChildWalker walk(this);
        while (kGuiWidget* child = walk.NextEnabled()) {
            // Every child from NextEnabled sees the right press, with no early stop. The result is
            // true if any child took it.
            taken |= child->OnRButtonDown(mousePos);
        }
    }
    return taken;
}

bool kGuiWidget::OnRButtonUp(const vector2& mousePos)
{
    if (this->shown) {
        kRef<kRoot> self(this);
        this->PostEvent(kGuiEvent::RButtonUp);
        if (self.IsValid()) {
            kGuiChildWalker walk(this);
            while (kGuiWidget* child = walk.NextEnabled()) {
                child->OnRButtonUp(mousePos);
            }
        }
    }
    return false;
}

void kGuiWidget::OnDoubleClick(const vector2& /*mousePos*/)
{
    if (this->shown) {
        this->PostEvent(kGuiEvent::DoubleClick);
    }
}

void kGuiWidget::OnChar(uchar chr)
{
    if (this->shown) {
        kRef<kRoot> self(this);
        this->PostEvent(kGuiEvent::Char);
        if (self.IsValid()) {
            kGuiChildWalker walk(this);
            while (kGuiWidget* child = walk.NextEnabled()) {
                child->OnChar(chr);
            }
        }
    }
}

bool kGuiWidget::OnKeyDown(int key)
{
    if (!this->shown) {
        return false;
    }
    kRef<kRoot> self(this);
    this->PostEvent(kGuiEvent::KeyDown);
    bool taken = false;
    if (self.IsValid()) {
        kGuiChildWalker walk(this);
        while (kGuiWidget* child = walk.NextEnabled()) {
            taken |= child->OnKeyDown(key);
        }
    }
    return taken;
}

void kGuiWidget::OnKeyUp(int key)
{
    if (this->shown) {
        kRef<kRoot> self(this);
        this->PostEvent(kGuiEvent::KeyUp);
        if (self.IsValid()) {
            kGuiChildWalker walk(this);
            while (kGuiWidget* child = walk.NextEnabled()) {
                child->OnKeyUp(key);
            }
        }
    }
}

// Runs the show command before posting Show. It recurses only into children whose own shown flag
// is set, so children hidden on their own stay silent. Show calls this before changing this
// widget's shown flag.
void kGuiWidget::OnShow()
{
    kRef<kRoot> self(this);
    if (!this->RunCommand(this->showCommand)) {
        return;
    }
    this->PostEvent(kGuiEvent::Show);
    if (!self.IsValid()) {
        return;
    }
    kGuiChildWalker walk(this);
    while (kGuiWidget* child = walk.Next()) {
        if (child->IsShown()) {
            child->OnShow();
        }
    }
}

void kGuiWidget::OnHide()
{
    // Unlike OnShow, this posts no event. The hide command runs first and ends the recursion if it
    // released the widget.
    if (!this->RunCommand(this->hideCommand)) {
        return;
    }
    kGuiChildWalker walk(this);
    while (kGuiWidget* child = walk.Next()) {
        if (child->IsShown()) {
            child->OnHide();
        }
    }
}

void kGuiWidget::OnFrame()
{
    if (!this->shown) {
        return;
    }
    kGuiServer* gui = kGuiServer::Instance();
    // The hover timer uses kTimeServer time. The tooltip appears once the mouse has stayed inside
    // for longer than the server's delay, and leaving the widget or having an empty tooltip resets
    // the timer.
    if (!this->tooltip.IsEmpty() && this->Inside(gui->GetMousePos())) {
        const double now = kTimeServer::Instance()->GetTime();
        if (!this->hovering) {
            this->hoverStart = now;
            this->hovering = true;
        }
        if (this->hoverStart + gui->GetToolTipDelay() < now) {
            gui->ShowToolTip(this->tooltip.Get(), vector4(0.0f, 0.0f, 0.0f, 1.0f));
        }
    } else {
        this->hovering = false;
    }
    // A positive blinkDuration ends blinking by itself. For example, SetBlinking(true, 2.0) at GUI
    // time 5.0 stops on the first frame at 7.0 or later. A duration of 0 keeps blinking on until
    // it is turned off.
    if (this->blinking && this->blinkDuration > 0.0
        && gui->GetTime() >= this->blinkStarted + this->blinkDuration) {
        this->SetBlinking(false, 0.0);
    }
    // The frame command runs before the children get OnFrame. If the command released the widget,
    // the children are skipped.
    if (!this->RunCommand(this->frameCommand)) {
        return;
    }
    kGuiChildWalker walk(this);
    while (kGuiWidget* child = walk.Next()) {
        child->OnFrame();
    }
}

void kGuiWidget::OnAction()
{
    // Action is posted only if the command ran and the widget still exists.
    if (this->RunCommand(this->command)) {
        this->PostEvent(kGuiEvent::Action);
    }
}

void kGuiWidget::OnEnable()
{
    this->PostEvent(kGuiEvent::Enable);
}

void kGuiWidget::OnDisable()
{
    this->PostEvent(kGuiEvent::Disable);
}

void kGuiWidget::SetRect(const rectangle& r)
{
    this->rect = r;
}

void kGuiWidget::OnEvent(const kGuiEvent& /*event*/)
{
}

// Focus is pushed to the whole subtree with Next rather than NextEnabled.
void kGuiWidget::OnObtainFocus()
{
    this->hasFocus = true;
    kGuiChildWalker walk(this);
    while (kGuiWidget* child = walk.Next()) {
        child->OnObtainFocus();
    }
}

void kGuiWidget::OnLoseFocus()
{
    this->hasFocus = false;
    kGuiChildWalker walk(this);
    while (kGuiWidget* child = walk.Next()) {
        child->OnLoseFocus();
    }
}

bool kGuiWidget::Inside(const vector2& p)
{
    // Background and hidden widgets never count as under the mouse, which keeps them out of hit
    // tests, tooltips and button commands.
    if (this->background || !this->shown) {
        return false;
    }
    return this->GetScreenSpaceRect().Inside(p);
}

// Treats r as relative to this widget, so it adds this widget's own origin and then the origin of
// each widget ancestor. The walk stops at the first ancestor that is not a widget.
rectangle kGuiWidget::ToScreenSpace(const rectangle& r)
{
    rectangle result = r;
    for (const kRoot* o = this; this->IsWidget(o); o = o->GetParent()) {
        result.Move(static_cast<const kGuiWidget*>(o)->rect.v0);
    }
    return result;
}

// Starts at the parent because rect is already relative to it. For example, a rect origin of (0.1,
// 0.1) in a parent at (0.2, 0.3) gives a screen origin of (0.3, 0.4).
rectangle kGuiWidget::GetScreenSpaceRect()
{
    rectangle result = this->rect;
    for (const kRoot* o = this->GetParent(); this->IsWidget(o); o = o->GetParent()) {
        result.Move(static_cast<const kGuiWidget*>(o)->rect.v0);
    }
    return result;
}

//------------------------------------------------------------------------------
void kGuiWidget::Show()
{
    // OnShow runs while the flag still holds its old value, and shown is set only if the widget
    // survived the call.
    kRef<kRoot> self(this);
    this->OnShow();
    if (self.IsValid()) {
        this->shown = true;
    }
}

void kGuiWidget::Hide()
{
    kRef<kRoot> self(this);
    this->OnHide();
    if (self.IsValid()) {
        this->shown = false;
    }
}

// The flag changes before the event is posted, so anything handling the event sees the new state.
void kGuiWidget::Enable()
{
    this->enabled = true;
    this->OnEnable();
}

void kGuiWidget::Disable()
{
    this->enabled = false;
    this->OnDisable();
}

void kGuiWidget::SetBlinking(bool on, double seconds)
{
    this->blinking = on;
    // Records the start in GUI time so OnFrame can end timed blinking.
    this->blinkStarted = kGuiServer::Instance()->GetTime();
    this->blinkDuration = seconds;
}

kGuiBrush& kGuiWidget::GetBlinkBrush()
{
    // Blinking alternates once per second. GUI time 12.7 has a fraction of 0.7, which is above
    // 0.5, so it gives the highlight brush, while 12.3 gives the default brush.
    if (this->blinking && std::fmod(kGuiServer::Instance()->GetTime(), 1.0) > 0.5) {
        return this->highlightBrush;
    }
    return this->defaultBrush;
}

kGuiBrush& kGuiWidget::GetButtonBrush(bool pressed, bool mouseOver)
{
    // Disabled outranks pressed, pressed outranks mouse-over, and only an idle enabled button
    // shows the blink state.
    if (!this->enabled) {
        return this->disabledBrush;
    }
    if (pressed) {
        return this->pressedBrush;
    }
    return mouseOver ? this->highlightBrush : this->GetBlinkBrush();
}

//------------------------------------------------------------------------------
void kGuiWidget::SetCommand(const char* cmd)
{
    this->command = cmd;
}

const char* kGuiWidget::GetCommand() const
{
    return NullIfEmpty(this->command);
}

void kGuiWidget::SetShowCommand(const char* cmd)
{
    this->showCommand = cmd;
}

const char* kGuiWidget::GetShowCommand() const
{
    return NullIfEmpty(this->showCommand);
}

void kGuiWidget::SetHideCommand(const char* cmd)
{
    this->hideCommand = cmd;
}

const char* kGuiWidget::GetHideCommand() const
{
    return NullIfEmpty(this->hideCommand);
}

void kGuiWidget::SetFrameCommand(const char* cmd)
{
    this->frameCommand = cmd;
}

const char* kGuiWidget::GetFrameCommand() const
{
    return NullIfEmpty(this->frameCommand);
}

void kGuiWidget::SetButtonDownCommand(const char* cmd)
{
    // Unlike the other command setters, this one and SetTooltip assert that the text is not null.
    k_assert(cmd);
    this->buttonDownCommand = cmd;
}

const char* kGuiWidget::GetButtonDownCommand() const
{
    return NullIfEmpty(this->buttonDownCommand);
}

void kGuiWidget::SetTooltip(const char* text)
{
    k_assert(text);
    this->tooltip = text;
}

const char* kGuiWidget::GetTooltip() const
{
    return NullIfEmpty(this->tooltip);
}

void kGuiWidget::SetDefaultBrush(const char* name)
{
    // Brushes are referred to by name. Their getters return whatever the brush reports, without
    // the empty-to-null rule used for commands.
    this->defaultBrush.SetName(name);
}

const char* kGuiWidget::GetDefaultBrush() const
{
    return this->defaultBrush.GetName();
}

void kGuiWidget::SetPressedBrush(const char* name)
{
    this->pressedBrush.SetName(name);
}

const char* kGuiWidget::GetPressedBrush() const
{
    return this->pressedBrush.GetName();
}

void kGuiWidget::SetHighlightBrush(const char* name)
{
    this->highlightBrush.SetName(name);
}

const char* kGuiWidget::GetHighlightBrush() const
{
    return this->highlightBrush.GetName();
}

void kGuiWidget::SetDisabledBrush(const char* name)
{
    this->disabledBrush.SetName(name);
}

const char* kGuiWidget::GetDisabledBrush() const
{
    return this->disabledBrush.GetName();
}
