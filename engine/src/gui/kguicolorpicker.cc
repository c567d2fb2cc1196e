/*
 * Implements a hexagonal colour field that the user clicks or drags in to pick a hue. FieldPos
 * maps the mouse into unit coordinates over the widget, and Inside tests that point against the
 * hexagon. ColorAt turns the point into a colour scaled to the current intensity and alpha. Button
 * and move handlers keep a dragging flag, pick on down, move and up, and post SliderChanged on
 * down and while dragging. Render draws the "colorhex" brush, tinted grey by intensity.
 */
#include "gui/kguicolorpicker.h"
#include "gui/kguiresource.h"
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
    cl->SetProperName("kGuiColorPicker");
    cl->SetInstanceSize(sizeof(kGuiColorPicker));
    ks->AddClass("kguiwidget", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiColorPicker);
}

// A third of a turn, 120 degrees, in radians.
const float TwoThirdsPi = 2.0943951f;

/// One colour channel of the field at (x, y): full along the right point,
/// falling off towards the other two.
float Channel(float x, float y)
{
    // Example: x=1, y=0.5 gives g=1, so 1; x=0.25, y=0.5 gives g=0.25, so 0.5; x=0.5, y=0 gives
    // g=0.25, so 0.5.
    x = kSaturate(x);
    y = kSaturate(y);
    const float g = x - 0.5f * std::fabs(y - 0.5f);
    if (g < 0.0f) {
        return 0.0f;
    }
    return g <= 0.5f ? 2.0f * g : 1.0f;
}

} // namespace

const kClassModule kGuiColorPicker::Module = { "kguicolorpicker", InitClass, NewObject };

kGuiColorPicker::kGuiColorPicker() :
    color(1.0f, 1.0f, 1.0f, 1.0f),
    intensity(1.0f),
    alpha(1.0f),
    dragging(false),
    aspect(141.0f / 170.0f)
{
    this->defaultBrush.SetName("colorhex");
}

kGuiColorPicker::~kGuiColorPicker()
{
}

vector2 kGuiColorPicker::FieldPos(const vector2& p)
{
    const rectangle r = this->GetScreenSpaceRect();
    const float w = r.Width();
    const float h = r.Height();
    // A zero-width or zero-height rect maps to 0 instead of dividing by zero.
    return vector2(w > 0.0f ? (p.x - r.v0.x) / w : 0.0f, h > 0.0f ? (p.y - r.v0.y) / h : 0.0f);
}

// The rectangle test gives the flat top and bottom edges, and the four slanted inequalities cut
// off the corners. tan(120°)/aspect is about -2.09, so at u=0 the bounds close to the single point
// v=0.5. The centre (0.5, 0.5) passes all four tests.
bool kGuiColorPicker::Inside(const vector2& p)
{
    if (!this->shown || !this->GetScreenSpaceRect().Inside(p)) {
        return false;
    }
    const vector2 f = this->FieldPos(p);
    const float k = std::tan(TwoThirdsPi) / this->aspect;
    const float u = f.x;
    const float v = f.y;
    return v > 0.5f + k * u && v < 0.5f - k * u && v > 0.5f + k * (1.0f - u)
           && v < 0.5f - k * (1.0f - u);
}

vector4 kGuiColorPicker::ColorAt(const vector2& p)
{
    const vector2 f = this->FieldPos(p);
    // Stretches the unit field to -0.05..1.05, so points near the border reach values that Channel
    // clamps.
    float x = f.x * 1.1f - 0.05f;
    float y = f.y * 1.1f - 0.05f;
    float rgb[3];
    const float c = std::cos(TwoThirdsPi);
    const float s = std::sin(TwoThirdsPi);
    for (int i = 0; i < 3; i++) {
        rgb[i] = Channel(x, y);
        // On to the next channel's place: a third of a turn about the
        // centre, in a space where the hexagon is regular.
        const float px = x - 0.5f;
        const float py = (y - 0.5f) * this->aspect;
        x = px * c - py * s + 0.5f;
        y = (px * s + py * c) / this->aspect + 0.5f;
    }
    const float m = std::fmax(rgb[0], std::fmax(rgb[1], rgb[2]));
    // Scales so the brightest channel equals intensity, e.g. rgb (1, 0.5, 0) at intensity 0.8
    // gives (0.8, 0.4, 0). All-zero channels give black instead of dividing by zero.
    const float scale = m > 0.0f ? this->intensity / m : 0.0f;
    return vector4(rgb[0] * scale, rgb[1] * scale, rgb[2] * scale, this->alpha);
}

void kGuiColorPicker::Pick(const vector2& p)
{
    this->color = this->ColorAt(p);
}

//------------------------------------------------------------------------------
bool kGuiColorPicker::OnButtonDown(const vector2& mousePos)
{
    if (!this->Inside(mousePos)) {
        return false;
    }
    // Picks and posts only on the first press; a press while already dragging goes straight to the
    // base handler.
    if (!this->dragging) {
        this->dragging = true;
        this->Pick(mousePos);
        kRef<kRoot> self(this);
        this->PostEvent(kGuiEvent::SliderChanged);
        if (!self.IsValid()) {
            return true;
        }
    }
    return kGuiWidget::OnButtonDown(mousePos);
}

bool kGuiColorPicker::OnMouseMoved(const vector2& mousePos)
{
    // The reference is taken before the base handler, which may destroy this widget.
    kRef<kRoot> self(this);
    const bool result = kGuiWidget::OnMouseMoved(mousePos);
    if (self.IsValid() && this->dragging && this->Inside(mousePos)) {
        this->Pick(mousePos);
        this->PostEvent(kGuiEvent::SliderChanged);
    }
    return result;
}

bool kGuiColorPicker::OnButtonUp(const vector2& mousePos)
{
    // Dragging ends even when the button is released outside the hexagon.
    this->dragging = false;
    if (!this->Inside(mousePos)) {
        return false;
    }
    this->Pick(mousePos);
    return kGuiWidget::OnButtonUp(mousePos);
}

void kGuiColorPicker::OnShow()
{
    this->defaultBrush.SetName("colorhex");
    const vector2 size = kGuiServer::Instance()->ComputeScreenSpaceBrushSize("colorhex");
    // Equal minimum and maximum sizes fix the widget to the brush's screen size.
    this->SetMinSize(size);
    this->SetMaxSize(size);
    kGuiWidget::OnShow();
}

bool kGuiColorPicker::Render()
{
    if (!this->shown || !this->defaultBrush.HasName()) {
        return false;
    }
    kGuiResource* rsrc = this->defaultBrush.GetGuiResource();
    k_assert2(rsrc, "guiResource");
    kTexture2* tex = rsrc->GetTexture();
    k_assert2(tex, "success");
    const float i = this->intensity;
    // The brush is tinted by intensity in all three channels, so lower intensity darkens the whole
    // field.
    kGuiServer::Instance()->DrawTexture(this->GetScreenSpaceRect(), rsrc->GetUvRect(),
                                        vector4(i, i, i, this->alpha), tex);
    return true;
}
