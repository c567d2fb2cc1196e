/*
 * A widget that draws a brush, text items and polyline curves. Curve points are relative to its
 * screen rect, running 0 to 1 across and down. Curves are built with BeginCurve, then AddLine
 * calls, then EndCurve. Render turns them into one flat vertex array with one draw entry per
 * curve, but only after a change has marked them dirty. Resizing and gaining focus also mark them
 * dirty, because screen positions depend on the rect.
 */
#include "gui/kguicanvas.h"
#include "gfx2/kfont2.h"
#include "gfx2/kgfxserver2.h"
#include "gui/kguiserver.h"
#include "gui/kguiwindow.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "resource/kresourceserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiCanvas");
    cl->SetInstanceSize(sizeof(kGuiCanvas));
    ks->AddClass("kguiwidget", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiCanvas);
}

} // namespace

const kClassModule kGuiCanvas::Module = { "kguicanvas", InitClass, NewObject };

kGuiCanvas::Text::Text() :
    color(0.0f, 0.0f, 0.0f, 1.0f),
    fontName("GuiDefault")
{
}

kGuiCanvas::kGuiCanvas() :
    inCurve(false),
    dirty(true),
    activeCurveID(-1),
    currentColor(0.0f, 0.0f, 0.0f, 0.0f)
{
}

kGuiCanvas::~kGuiCanvas()
{
}

//------------------------------------------------------------------------------
void kGuiCanvas::BeginCurve(const vector4& color)
{
    this->inCurve = true;
    // The new curve's index is the current count. The curve itself is appended only on the first
    // AddLine, so a curve with no lines is never stored.
    this->activeCurveID = this->curves.Size();
    this->currentColor = color;
}

void kGuiCanvas::AddLine(const line2& line)
{
    k_assert(this->inCurve);
    k_assert(this->activeCurveID >= 0);
    this->dirty = true;
    // An id equal to the count means this curve has not been appended yet.
    if (this->activeCurveID == this->curves.Size()) {
        Curve curve;
        curve.id = this->activeCurveID;
        curve.lines.Append(line);
        curve.color = this->currentColor;
        this->curves.Append(curve);
    } else {
        this->curves[this->activeCurveID].lines.Append(line);
    }
}

void kGuiCanvas::EndCurve()
{
    k_assert2(this->inCurve, "inCurve");
    k_assert(this->activeCurveID >= 0);
    this->activeCurveID = -1;
    this->inCurve = false;
    this->dirty = true;
}

void kGuiCanvas::AddText(const Text& text)
{
    this->texts.Append(text);
}

//------------------------------------------------------------------------------
void kGuiCanvas::OnShow()
{
}

void kGuiCanvas::SetRect(const rectangle& r)
{
    kGuiWidget::SetRect(r);
    this->dirty = true;
}

void kGuiCanvas::OnObtainFocus()
{
    kGuiWidget::OnObtainFocus();
    this->dirty = true;
}

void kGuiCanvas::Rebuild()
{
    const rectangle r = this->GetScreenSpaceRect();
    const float rw = r.Width();
    const float rh = r.Height();
    this->vertices.Clear();
    this->drawList.Clear();
    // Each curve takes its vertices from its lines' b points plus the last line's end, so
    // numVertices is the line count plus one; e.g. three lines give four vertices starting at
    // firstVertex.
    for (int i = 0; i < this->curves.Size(); i++) {
        const Curve& curve = this->curves[i];
        DrawEntry entry;
        entry.firstVertex = this->vertices.Size();
        entry.numVertices = curve.lines.Size() + 1;
        entry.color = curve.color;
        this->drawList.Append(entry);
        for (int l = 0; l < curve.lines.Size(); l++) {
            const vector2& b = curve.lines[l].b;
            // Maps a relative point to screen space: b (0.5, 0.25) in a rect at (0.1, 0.2) of size
            // 0.4 by 0.8 becomes (0.3, 0.4).
            this->vertices.Append(vector2(b.x * rw + r.v0.x, b.y * rh + r.v0.y));
        }
        const vector2 end = curve.lines.Back().End();
        this->vertices.Append(vector2(end.x * rw + r.v0.x, end.y * rh + r.v0.y));
    }
    this->dirty = false;
}

bool kGuiCanvas::Render()
{
    if (!this->IsShown()) {
        return false;
    }
    kGuiWindow* window = this->GetParentWindow();
    k_assert(window);
    // All text and lines take the parent window's alpha instead of their own, so they fade with
    // the window.
    const float alpha = window->GetWindowColor().w;
    const rectangle r = this->GetScreenSpaceRect();
    kGuiServer* gui = kGuiServer::Instance();
    kGfxServer2* gfx = kGfxServer2::Instance();
    gui->DrawBrush(r, this->defaultBrush);

    for (int i = 0; i < this->texts.Size(); i++) {
        const Text& t = this->texts[i];
        // Fonts are looked up by name on every render; the assert requires the font to be loaded
        // already.
        kFont2* textfont = static_cast<kFont2*>(
            kResourceServer::Instance()->FindResource(t.fontName.Get(), kResource::Font));
        k_assert(textfont);
        gfx->SetFont(textfont);
        const vector2 extent = gfx->GetTextExtent(t.text);
        // Text positions are offsets from the rect's corner in screen units, not scaled like curve
        // points.
        const vector2 corner(r.v0.x + t.position.x, r.v0.y + t.position.y);
        const vector4 c(t.color.x, t.color.y, t.color.z, alpha);
        gui->DrawText(t.text.Get(), c, rectangle(corner, corner + extent),
                      kGfxServer2::Left | kGfxServer2::ExpandTabs);
    }

    if (this->dirty) {
        this->Rebuild();
    }
    // The lines go over the brush, which is still in the quad batch.
    gui->FlushQuads();
    gfx->BeginLines();
    for (int i = 0; i < this->drawList.Size(); i++) {
        const DrawEntry& e = this->drawList[i];
        const vector4 c(e.color.x, e.color.y, e.color.z, alpha);
        gfx->DrawLines2d(&this->vertices[e.firstVertex], e.numVertices, c);
    }
    gfx->EndLines();
    return true;
}
