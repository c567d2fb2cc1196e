/*
 * A text label that sits just below the mouse pointer, sized to its text, and fades in when shown
 * if the fade time is positive. Place recomputes the size after a text or font change and moves
 * the rectangle with the mouse, kept on screen. OnShow arms the fade, and the first Render draws
 * the label fully transparent and stamps the start. Later renders raise the alpha linearly over
 * the GUI server's tooltip fade time.
 */
#include "gui/kguitooltip.h"
#include "gfx2/kdisplaymode2.h"
#include "gfx2/kgfxserver2.h"
#include "gui/kguiserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"
#include "mathlib/kmath.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiToolTip");
    cl->SetInstanceSize(sizeof(kGuiToolTip));
    ks->AddClass("kguitextlabel", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiToolTip);
}

/// Extra width beyond the text and its border.
const float ExtraWidth = 0.0025f;
/// How far below the mouse the tooltip sits, in display pixels.
const float MouseGapPixels = 32.0f;

} // namespace

const kClassModule kGuiToolTip::Module = { "kguitooltip", InitClass, NewObject };

kGuiToolTip::kGuiToolTip() :
    extentDirty(true),
    fadeColor(1.0f, 1.0f, 1.0f, 1.0f),
    fadeStart(0.0),
    startFade(false),
    fading(false)
{
}

kGuiToolTip::~kGuiToolTip()
{
}

void kGuiToolTip::SetText(const char* t)
{
    kGuiTextLabel::SetText(t);
    this->extentDirty = true;
    this->Place();
}

void kGuiToolTip::SetFont(const char* name)
{
    kGuiTextLabel::SetFont(name);
    this->extentDirty = true;
    this->Place();
}

void kGuiToolTip::Place()
{
    kFont2* font = this->ValidateFont();
    if (this->extentDirty && font) {
        // The size is the text extent plus the border on both sides, plus ExtraWidth horizontally.
        // It is redone only after a change and when a font exists.
        this->size = this->GetTextExtent() + this->border * 2.0f;
        this->size.x += ExtraWidth;
        this->extentDirty = false;
    }
    const vector2& mouse = kGuiServer::Instance()->GetMousePos();
    // Converts the pixel gap to screen units: on a display 768 pixels high it is 32 / 768, about
    // 0.042.
    const float o = MouseGapPixels / float(kGfxServer2::Instance()->GetDisplayMode().GetHeight());
    rectangle r(mouse.x, mouse.y + o, mouse.x + this->size.x, mouse.y + this->size.y + o);
    // Shifts the rectangle back onto the screen, for example when the mouse is near the bottom
    // edge.
    kGuiServer::MoveRectIntoScreen(r);
    this->SetRect(r);
}

bool kGuiToolTip::OnMouseMoved(const vector2& mousePos)
{
    this->Place();
    return kGuiTextLabel::OnMouseMoved(mousePos);
}

void kGuiToolTip::OnShow()
{
    this->Place();
    this->startFade = true;
    this->fading = true;
    kGuiTextLabel::OnShow();
}

bool kGuiToolTip::Render()
{
    if (!this->shown) {
        return false;
    }
    kGuiServer* gui = kGuiServer::Instance();
    const double now = kTimeServer::Instance()->GetTime();
    const double f = gui->GetToolTipFadeTime();
    // Every frame starts opaque; the steps below lower only the alpha.
    this->fadeColor.Set(1.0f, 1.0f, 1.0f, 1.0f);
    if (this->startFade && f > 0.0) {
        this->fadeColor.w = 0.0f;
    } else if (this->fading) {
        if (f > 0.01 && this->fadeStart + f > now) {
            // Example: a fade time of 0.5 with 0.25 elapsed since the start gives an alpha of 0.5.
            // Once the time has passed, fading stops and the tip stays opaque.
            this->fadeColor.w = kSaturate(float((now - this->fadeStart) / f));
        } else {
            this->fading = false;
        }
    }
    const vector4 previous = gui->GetGlobalColor();
    gui->SetGlobalColor(this->fadeColor);
    if (this->startFade) {
        // Stamped after the transparent first frame, so the fade counts from the first drawn frame
        // rather than from OnShow.
        this->fadeStart = now;
        this->startFade = false;
    }
    kGuiTextLabel::Render();
    gui->SetGlobalColor(previous);
    return true;
}
