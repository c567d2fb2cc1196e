/*
 * Lets the user drag out a rectangle with the mouse and reports the drag through posted events.
 * While shown, it is registered with the GUI server as an event listener. A button down records
 * the start point, and each mouse move recomputes the rectangle. Once both axes pass the
 * threshold, it posts Started once and then Updated on every move. A release posts Finished if the
 * box was valid, and a right click during a drag posts Cancelled. Render draws the box only while
 * a valid drag is in progress.
 */
#include "gui/kguidragbox.h"
#include "gui/kguiserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "mathlib/kmath.h"

#include <cmath>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiDragBox");
    cl->SetInstanceSize(sizeof(kGuiDragBox));
    ks->AddClass("kguiwidget", cl);
    kGuiDragBox::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiDragBox);
}

void n_setdragthreshold(kRoot* o, kCmd* cmd)
{
    static_cast<kGuiDragBox*>(o)->SetDragThreshold(cmd->In()->GetF());
}

void n_getdragthreshold(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetF(static_cast<kGuiDragBox*>(o)->GetDragThreshold());
}

/// 30 pixels of the 1024 wide reference display.
const float DefaultDragThreshold = 0.029296875f;

} // namespace

const kClassModule kGuiDragBox::Module = { "kguidragbox", InitClass, NewObject };

void kGuiDragBox::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setdragthreshold_f", K_FOURCC('S', 'D', 'T', 'S'), n_setdragthreshold);
    cl->AddCmd("f_getdragthreshold_v", K_FOURCC('G', 'D', 'T', 'S'), n_getdragthreshold);
    cl->EndCmds();
}

kGuiDragBox::kGuiDragBox() :
    dragThreshold(DefaultDragThreshold),
    dragging(false),
    dragValid(false),
    dragStarted(false),
    dragRect(0.0f, 0.0f, 0.0f, 0.0f)
{
    // The box is drawn with the "dragbox" brush unless defaultBrush is changed.
    this->defaultBrush.SetName("dragbox");
}

kGuiDragBox::~kGuiDragBox()
{
}

void kGuiDragBox::SetDragThreshold(float s)
{
    // Zero and negative values are rejected. Because both dx and dy must exceed the threshold, a
    // valid box always has nonzero width and height.
    k_assert(s > 0.0f);
    this->dragThreshold = s;
}

void kGuiDragBox::UpdateDragRect()
{
    k_assert(this->dragging);
    const vector2& mouse = kGuiServer::Instance()->GetMousePos();
    const float dx = std::fabs(mouse.x - this->dragStart.x);
    const float dy = std::fabs(mouse.y - this->dragStart.y);
    // Both axes must pass the threshold. For example, with the default of about 0.0293, a move of
    // 0.1 across but only 0.01 down gives no box, so a thin drag never becomes valid.
    if (dx > this->dragThreshold && dy > this->dragThreshold) {
        this->dragValid = true;
        // The fmin and fmax calls order the corners, so dragging up or left works. kSaturate
        // clamps the box to the 0 to 1 range.
        this->dragRect = rectangle(kSaturate(std::fmin(mouse.x, this->dragStart.x)),
                                   kSaturate(std::fmin(mouse.y, this->dragStart.y)),
                                   kSaturate(std::fmax(mouse.x, this->dragStart.x)),
                                   kSaturate(std::fmax(mouse.y, this->dragStart.y)));
        this->SetRect(this->dragRect);
    } else {
        this->dragValid = false;
    }
}

//------------------------------------------------------------------------------
bool kGuiDragBox::OnButtonDown(const vector2& mousePos)
{
    // A disabled box starts no drag, but the base class still sees the click.
    if (this->enabled) {
        this->dragging = true;
        // The start point is taken from the server's mouse position rather than mousePos, the same
        // source UpdateDragRect uses.
        this->dragStart = kGuiServer::Instance()->GetMousePos();
        this->dragValid = false;
        this->dragStarted = false;
    }
    return kGuiWidget::OnButtonDown(mousePos);
}

bool kGuiDragBox::OnMouseMoved(const vector2& mousePos)
{
    if (this->enabled && this->dragging) {
        this->UpdateDragRect();
        if (this->dragValid) {
            // A handler of a posted event may destroy this widget. If it does, the method returns
            // false without touching members.
            kRef<kRoot> self(this);
            // Started is posted once per drag. If the box shrinks back under the threshold,
            // Updated stops, but dragStarted stays set so Started is not repeated.
            if (!this->dragStarted) {
                this->dragStarted = true;
                this->PostEvent(kGuiEvent::DragBoxStarted);
            }
            if (!self.IsValid()) {
                return false;
            }
            this->PostEvent(kGuiEvent::DragBoxUpdated);
            if (!self.IsValid()) {
                return false;
            }
        }
    }
    return kGuiWidget::OnMouseMoved(mousePos);
}

bool kGuiDragBox::OnButtonUp(const vector2& mousePos)
{
    if (this->enabled && this->dragging) {
        // The final mouse position counts toward the result. A drag that never passed the
        // threshold posts neither Finished nor Cancelled.
        this->UpdateDragRect();
        this->dragging = false;
        if (this->dragValid) {
            kRef<kRoot> self(this);
            this->PostEvent(kGuiEvent::DragBoxFinished);
            if (!self.IsValid()) {
                return false;
            }
        }
    }
    return kGuiWidget::OnButtonUp(mousePos);
}

bool kGuiDragBox::OnRButtonDown(const vector2& mousePos)
{
    if (this->enabled && this->dragging) {
        // dragging is cleared before posting, so Render stops drawing the box even if the handler
        // keeps the widget alive.
        this->dragging = false;
        kRef<kRoot> self(this);
        this->PostEvent(kGuiEvent::DragBoxCancelled);
        if (!self.IsValid()) {
            return false;
        }
    }
    return kGuiWidget::OnRButtonDown(mousePos);
}

bool kGuiDragBox::Render()
{
    if (!this->shown || !this->dragging || !this->dragValid) {
        return false;
    }
    kGuiServer* gui = kGuiServer::Instance();
    const vector4 previous = gui->GetGlobalColor();
    // The box is drawn in opaque white whatever the global colour is, and the previous colour is
    // restored so later drawing is unaffected.
    gui->SetGlobalColor(vector4(1.0f, 1.0f, 1.0f, 1.0f));
    gui->DrawBrush(this->GetScreenSpaceRect(), this->defaultBrush);
    gui->SetGlobalColor(previous);
    return true;
}

void kGuiDragBox::OnShow()
{
    // The listener is registered before the base OnShow and unregistered after the base OnHide,
    // mirroring each other.
    kGuiServer::Instance()->RegisterEventListener(this);
    kGuiWidget::OnShow();
}

void kGuiDragBox::OnHide()
{
    kGuiWidget::OnHide();
    kGuiServer::Instance()->UnregisterEventListener(this);
}
