/*
 * Draws a progress bar as a full background in the disabled brush with the default brush over it,
 * clipped to the fill state along the fill direction. The fill is kept between 0 and 1 and, with
 * segments set, rounded down to whole segments before drawing.
 */
#include "gui/kguibar.h"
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
    cl->SetProperName("kGuiBar");
    cl->SetInstanceSize(sizeof(kGuiBar));
    ks->AddClass("kguiwidget", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiBar);
}

} // namespace

const kClassModule kGuiBar::Module = { "kguibar", InitClass, NewObject };

kGuiBar::kGuiBar() :
    fillDirection(LeftToRight),
    fillState(0.0f),
    segments(0)
{
}

kGuiBar::~kGuiBar()
{
}

void kGuiBar::SetFillState(float f)
{
    // Values outside 0 to 1 are clamped, e.g. 1.3 becomes 1.
    this->fillState = kSaturate(f);
}

float kGuiBar::GetShownFill() const
{
    if (!this->IsFillStateSegmented()) {
        return this->fillState;
    }
    const float v = this->fillState;
    k_assert(0.0f <= v && v <= 1.0f);
    const float n = float(this->segments);
    // Rounds down to whole segments, e.g. 4 segments and a fill of 0.6 give floor(2.4) / 4 = 0.5.
    return std::floor(v * n) / n;
}

// Draws the fraction e of rect and the matching part of the brush image, so the image is cut
// rather than squeezed; a brush with no name draws nothing.
void kGuiBar::DrawPart(kGuiBrush& brush, const rectangle& rect, float e)
{
    if (!brush.HasName()) {
        return;
    }
    kGuiResource* rsrc = brush.GetGuiResource();
    kTexture2* texture = rsrc->GetTexture();
    k_assert(texture != 0);
    rectangle r = rect;
    rectangle uv = rsrc->GetUvRect();
    // The uv rectangle's y runs upwards: the top of the image is uv y1.
    switch (this->fillDirection) {
    case LeftToRight:
        r.v1.x = r.v0.x + e * rect.Width();
        uv.v1.x = uv.v0.x + e * uv.Width();
        break;
    case RightToLeft:
        r.v0.x = r.v1.x - e * rect.Width();
        uv.v0.x = uv.v1.x - e * uv.Width();
        break;
    case TopToBottom:
        r.v1.y = r.v0.y + e * rect.Height();
        // Top-to-bottom keeps the top of the image, which is uv y1, and cuts from its bottom.
        uv.v0.y = uv.v1.y - e * uv.Height();
        break;
    case BottomToTop:
        r.v0.y = r.v1.y - e * rect.Height();
        uv.v1.y = uv.v0.y + e * uv.Height();
        break;
    }
    kGuiServer::Instance()->DrawTexture(r, uv, rsrc->GetColor(), texture);
}

bool kGuiBar::Render()
{
    if (!this->shown) {
        return false;
    }
    kGuiWidget::Render();
    const rectangle r = this->GetScreenSpaceRect();
    // The full background goes first so the filled part is drawn over it.
    this->DrawPart(this->disabledBrush, r, 1.0f);
    this->DrawPart(this->defaultBrush, r, this->GetShownFill());
    return true;
}
