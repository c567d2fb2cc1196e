/*
 * Extends the widget into a window that manages the windows among its own children. The last shown
 * window child in the list is the top one; it receives most input and is moved to the end of the
 * list when clicked. Windows start hidden and fade in on their first render after being shown.
 * When closed, a window fades out until OnFrame marks it dismissed. UpdateWindowColor picks the
 * skin's active or inactive colour and scales its alpha by the fade, and Render sets that as the
 * GUI server's global colour while drawing the window and its children.
 */
#include "gui/kguiwindow.h"
#include "kguikeys.h"
#include "kguichildwalker.h"
#include "gui/kguiserver.h"
#include "gui/kguiskin.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiWindow");
    cl->SetInstanceSize(sizeof(kGuiWindow));
    ks->AddClass("kguiwidget", cl);
    kGuiWindow::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiWindow);
}

double Now()
{
    return kTimeServer::Instance()->GetTime();
}

// Clamps to 0..1 so fade factors never go negative or above full.
double Saturate(double v)
{
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

} // namespace

const kClassModule kGuiWindow::Module = { "kguiwindow", InitClass, NewObject };

kGuiWindow::kGuiWindow() :
    modal(false),
    dismissed(false),
    closeRequested(false),
    fadeInPending(false),
    fadeInTime(0.0),
    fadeOutTime(0.0),
    fadeInStart(0.0),
    closeTime(0.0),
    windowColor(1.0f, 1.0f, 1.0f, 1.0f)
{
    // shown starts false, so a window stays hidden until Show is called.
    k_assert(this->windowClass);
    this->shown = false;
}

kGuiWindow::~kGuiWindow()
{
}

//------------------------------------------------------------------------------
kGuiWindow* kGuiWindow::GetTopWindow()
{
    // Scans the children from the tail backward. BringToFront appends to the tail, so the first
    // shown window found is the front-most.
    for (kRoot* o = this->GetTail(); o; o = o->GetPred()) {
        if (this->IsWindow(o) && static_cast<kGuiWindow*>(o)->IsShown()) {
            return static_cast<kGuiWindow*>(o);
        }
    }
    return nullptr;
}

void kGuiWindow::BringToFront(kGuiWindow* window)
{
    k_assert(window);
    k_assert(window->IsA(this->windowClass));
    k_assert(this == window->GetParent());
    k_assert(this != window);
    // Background windows never come forward. Otherwise the old top loses focus before the move and
    // the raised window gains focus after it.
    if (window->IsBackground()) {
        return;
    }
    kGuiWindow* top = this->GetTopWindow();
    if (top && top->HasFocus()) {
        top->OnLoseFocus();
    }
    window->Remove();
    this->AddTail(window);
    window->OnObtainFocus();
}

void kGuiWindow::UpdateWindowColor()
{
    kGuiServer* gui = kGuiServer::Instance();
    kGuiSkin* skin = gui->GetSkin();
    const vector4 white(1.0f, 1.0f, 1.0f, 1.0f);
    const vector4 active = skin ? skin->GetActiveWindowColor() : white;
    const vector4 inactive = skin ? skin->GetInactiveWindowColor() : white;
    // The server's root window always uses the active colour.
    const bool isActive = this->hasFocus || this == gui->GetRootWindowPointer();
    this->windowColor = isActive ? active : inactive;

    const double now = Now();
    // While a fade-in waits for its first render, alpha is 0. After Close, alpha falls linearly:
    // with fadeOutTime 0.5, 0.25 s past closeTime gives a factor of 0.5. Otherwise a fade-in ramps
    // up: with fadeInTime 1.0, 0.25 s after the start gives 0.25. Times of 0.01 or less skip the
    // ramp.
    if (this->fadeInPending && this->fadeInTime > 0.0) {
        this->windowColor.w = 0.0f;
    } else if (this->closeRequested) {
        if (this->fadeOutTime > 0.01 && now > this->closeTime) {
            this->windowColor.w *= float(1.0 - Saturate((now - this->closeTime) / this->fadeOutTime));
        }
    } else if (this->fadeInTime > 0.01 && now < this->fadeInStart + this->fadeInTime) {
        this->windowColor.w *= float(Saturate((now - this->fadeInStart) / this->fadeInTime));
    }
}

//------------------------------------------------------------------------------
bool kGuiWindow::Render()
{
    if (!this->shown) {
        return false;
    }
    kGuiServer* gui = kGuiServer::Instance();
    this->UpdateWindowColor();
    const vector4 savedColor = gui->GetGlobalColor();
    gui->SetGlobalColor(this->windowColor);
    gui->DrawBrush(this->GetScreenSpaceRect(), this->defaultBrush);
    // The start is stamped after the colour was computed, so the first frame after showing is
    // drawn fully transparent and the ramp begins from this moment.
    if (this->fadeInPending) {
        this->fadeInStart = Now();
        this->fadeInPending = false;
    }
    kGuiWidget::Render();
    // Restores the previous global colour so drawing done after this window is not tinted by it.
    gui->SetGlobalColor(savedColor);
    return true;
}

bool kGuiWindow::OnMouseMoved(const vector2& mousePos)
{
    return kGuiWidget::OnMouseMoved(mousePos);
}

bool kGuiWindow::OnButtonDown(const vector2& mousePos)
{
    if (!this->shown || !this->Inside(mousePos)) {
        return false;
    }
    // When this window has shown child windows, the top one gets the press if the press is inside
    // it. A modal top swallows presses outside it. Otherwise the front-most shown window under the
    // mouse is raised and gets the press. Any press inside this window reports true.
    kGuiWindow* top = this->GetTopWindow();
    if (!top) {
        return kGuiWidget::OnButtonDown(mousePos);
    }
    if (top->Inside(mousePos)) {
        top->OnButtonDown(mousePos);
        return true;
    }
    if (top->IsModal()) {
        return true;
    }
    for (kRoot* o = this->GetTail(); o; o = o->GetPred()) {
        if (o != top && this->IsWindow(o)) {
            kGuiWindow* w = static_cast<kGuiWindow*>(o);
            if (w->IsShown() && w->Inside(mousePos)) {
                this->BringToFront(w);
                w->OnButtonDown(mousePos);
                break;
            }
        }
    }
    return true;
}

bool kGuiWindow::OnButtonUp(const vector2& mousePos)
{
    if (!this->shown) {
        return false;
    }
    kGuiWindow* top = this->GetTopWindow();
    if (top) {
        top->OnButtonUp(mousePos);
    } else {
        kGuiWidget::OnButtonUp(mousePos);
    }
    return true;
}

bool kGuiWindow::OnRButtonDown(const vector2& mousePos)
{
    if (!this->shown || !this->Inside(mousePos)) {
        return false;
    }
    kGuiWindow* top = this->GetTopWindow();
    if (top) {
        top->OnRButtonDown(mousePos);
    } else {
        kGuiWidget::OnRButtonDown(mousePos);
    }
    return true;
}

bool kGuiWindow::OnRButtonUp(const vector2& mousePos)
{
    if (!this->shown) {
        return false;
    }
    kGuiWindow* top = this->GetTopWindow();
    if (top) {
        top->OnRButtonUp(mousePos);
    } else {
        kGuiWidget::OnRButtonUp(mousePos);
    }
    return true;
}

void kGuiWindow::OnChar(uchar chr)
{
    if (!this->shown) {
        return;
    }
    kGuiWindow* top = this->GetTopWindow();
    if (top) {
        top->OnChar(chr);
    } else {
        kGuiWidget::OnChar(chr);
    }
}

bool kGuiWindow::OnKeyDown(int key)
{
    if (!this->shown) {
        return false;
    }
    kRef<kRoot> self(this);
    kGuiWindow* top = this->GetTopWindow();
    // Escape runs the escape command only when neither the top window nor the children handled the
    // key and this window survived.
    bool handled = top ? top->OnKeyDown(key) : kGuiWidget::OnKeyDown(key);
    if (self.IsValid() && !handled && kGuiKeyEscape == key && !this->escapeCommand.IsEmpty()) {
        this->RunCommand(this->escapeCommand);
        handled = true;
    }
    return handled;
}

void kGuiWindow::OnKeyUp(int key)
{
    if (!this->shown) {
        return;
    }
    kGuiWindow* top = this->GetTopWindow();
    if (top) {
        top->OnKeyUp(key);
    } else {
        kGuiWidget::OnKeyUp(key);
    }
}

void kGuiWindow::OnShow()
{
    kRef<kRoot> self(this);
    kGuiWidget::OnShow();
    if (self.IsValid()) {
        // The fade-in is armed only after a show that did not release the window, and Render turns
        // it into a start time.
        this->fadeInPending = true;
    }
}

void kGuiWindow::OnFrame()
{
    // Gives focus to the current top window on every frame if it has lost it.
    kGuiWindow* top = this->GetTopWindow();
    if (top && !top->HasFocus()) {
        top->OnObtainFocus();
    }
    const double now = Now();
    if (now < this->fadeInStart) {
        // A jump back in time counts the fade-in as finished.
        this->fadeInStart = now - this->fadeInTime;
    }
    if (this->closeRequested) {
        // If the clock moved back, closeTime is pulled to now. The window is dismissed once
        // fadeOutTime has fully passed: closed at 3.0 with a 0.5 fade, it is dismissed on the
        // first frame after 3.5.
        if (this->closeTime > now) {
            this->closeTime = now;
        }
        if (now > this->closeTime + this->fadeOutTime) {
            this->dismissed = true;
        }
    }
    kGuiWidget::OnFrame();
}

//------------------------------------------------------------------------------
void kGuiWindow::Close()
{
    // A second Close keeps the first close time, so the fade-out is not restarted.
    if (this->closeRequested) {
        return;
    }
    this->closeRequested = true;
    this->closeTime = Now();
}

void kGuiWindow::SetEscapeCommand(const char* cmd)
{
    this->escapeCommand = cmd;
}

const char* kGuiWindow::GetEscapeCommand() const
{
    return this->escapeCommand.IsEmpty() ? nullptr : this->escapeCommand.Get();
}
