/*
 * Hosts a single colour-adjust widget inside a client window and keeps a copy of its colour across
 * hide and show. SetColor and GetColor go to the live widget while the window is shown and fall
 * back to the stored copy otherwise. OnShow builds the widget, seeds it from the copy and sizes
 * the window; OnHide copies the colour back before releasing the widget. A SliderChanged event
 * from the widget is passed on as the window's own SliderChanged event.
 */
#include "gui/kguicoloradjustwindow.h"
#include "kguichildren.h"
#include "gui/kguicoloradjust.h"
#include "gui/kguiformlayout.h"
#include "gui/kguiserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiColorAdjustWindow");
    cl->SetInstanceSize(sizeof(kGuiColorAdjustWindow));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiColorAdjustWindow);
}

} // namespace

const kClassModule kGuiColorAdjustWindow::Module = { "kguicoloradjustwindow", InitClass,
                                                     NewObject };

kGuiColorAdjustWindow::kGuiColorAdjustWindow() :
    color(1.0f, 1.0f, 1.0f, 1.0f)
{
}

kGuiColorAdjustWindow::~kGuiColorAdjustWindow()
{
}

kGuiColorAdjust* kGuiColorAdjustWindow::GetColorAdjust() const
{
    // Null before the first OnShow and after OnHide has released the widget.
    return this->refColorAdjust.IsValid() ? this->refColorAdjust.Get() : nullptr;
}

void kGuiColorAdjustWindow::SetColor(const vector4& c)
{
    // The value is stored even with no widget, so a colour set before OnShow still seeds the new
    // widget.
    this->color = c;
    if (kGuiColorAdjust* adjust = this->GetColorAdjust()) {
        adjust->SetColor(c);
    }
}

const vector4& kGuiColorAdjustWindow::GetColor() const
{
    const kGuiColorAdjust* adjust = this->GetColorAdjust();
    return adjust ? adjust->GetColor() : this->color;
}

void kGuiColorAdjustWindow::OnShow()
{
    this->SetResizable(false);
    kGuiClientWindow::OnShow();
    this->SetTitle("Color Adjustment");
    const vector2& display = kGuiServer::Instance()->GetDisplaySize();
    // The window is sized for a 640x480 reference display; on a 1280x960 display sx and sy are
    // both 0.5, so every gap and size halves.
    const float sx = 640.0f / display.x;
    const float sy = 480.0f / display.y;
    kGuiFormLayout* layout = this->refFormLayout.Get();
    {
        kGuiWorkingObject cwd(layout);
        kGuiColorAdjust* adjust = static_cast<kGuiColorAdjust*>(
            kGuiNewWidget("kguicoloradjust", "ColorAdjust"));
        layout->AttachForm(adjust, kGuiFormLayout::Top, 0.005f * sy);
        layout->AttachForm(adjust, kGuiFormLayout::Bottom, 0.005f * sy);
        layout->AttachForm(adjust, kGuiFormLayout::Left, 0.005f * sx);
        layout->AttachForm(adjust, kGuiFormLayout::Right, 0.005f * sx);
        adjust->OnShow();
        adjust->SetColor(this->color);
        this->refColorAdjust = adjust;
    }
    const rectangle r(0.0f, 0.0f, 0.4f * sx, 0.65f * sy);
    this->SetRect(r);
    this->UpdateLayout(r);
}

void kGuiColorAdjustWindow::OnHide()
{
    if (kGuiColorAdjust* adjust = this->GetColorAdjust()) {
        // Copies the last colour back first, so GetColor still returns it after the widget is
        // gone.
        this->color = adjust->GetColor();
    }
    kGuiReleaseChild(this->refColorAdjust);
    kGuiClientWindow::OnHide();
}

void kGuiColorAdjustWindow::OnEvent(const kGuiEvent& event)
{
    if (kGuiEvent::SliderChanged == event.GetType() && event.GetWidget()
        && event.GetWidget() == this->GetColorAdjust()) {
        // Posting may destroy this window; the reference shows whether it survived before the base
        // handler runs.
        kRef<kRoot> self(this);
        this->PostEvent(kGuiEvent::SliderChanged);
        if (!self.IsValid()) {
            return;
        }
    }
    kGuiClientWindow::OnEvent(event);
}
