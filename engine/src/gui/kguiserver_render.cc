// Drawing of the GUI server: the frame's render pass and the draw calls
// that widgets make during it.
#include "gui/kguiserver.h"
#include "kguiquadbatch.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/ktexture2.h"
#include "gui/kguibrush.h"
#include "gui/kguidragbox.h"
#include "gui/kguiresource.h"
#include "gui/kguiskin.h"
#include "gui/kguitextlabel.h"
#include "gui/kguiwindow.h"

namespace
{

/// How far in front of the eye the GUI plane lies, in near-plane distances.
const float GuiPlaneDistance = 1.1f;

/// The view-space point under a normalised device position at a view
/// depth, through the inverse projection with the division by w.
vector3 Unproject(const matrix44& proj, const matrix44& invProj, float ndcX, float ndcY,
                  float viewZ)
{
    const vector4 clip = proj.Transform(vector4(0.0f, 0.0f, viewZ, 1.0f));
    const float ndcZ = clip.w != 0.0f ? clip.z / clip.w : clip.z;
    const vector4 p = invProj.Transform(vector4(ndcX, ndcY, ndcZ, 1.0f));
    const float w = p.w != 0.0f ? p.w : 1.0f;
    return vector3(p.x / w, p.y / w, p.z / w);
}

/// The model matrix that stretches the GUI's model square (-0.5..0.5, y
/// up) over the whole screen, just beyond the near plane. Unprojecting with
/// the division by w places it correctly for perspective and orthographic
/// projections alike.
matrix44 ComputeGuiTransform(const kGfxServer2* gfx)
{
    const matrix44& proj = gfx->GetTransform(kGfxServer2::Projection);
    matrix44 invProj = proj;
    invProj.Invert();
    const float viewZ = -gfx->GetCamera().GetNearPlane() * GuiPlaneDistance;
    // Screen (0, 0) and (1, 1) as device positions: (x - 0.5) * 2, (y - 0.5) * 2.
    const vector3 c0 = Unproject(proj, invProj, -1.0f, -1.0f, viewZ);
    const vector3 c1 = Unproject(proj, invProj, 1.0f, 1.0f, viewZ);
    matrix44 m;
    m.Scale(c1 - c0);
    m.Translate((c0 + c1) * 0.5f);
    return m;
}

} // namespace

void kGuiServer::Render()
{
    this->profDrawBrush.ResetAccum();
    this->profDrawTexture.ResetAccum();
    this->profDrawText.ResetAccum();
    if (!this->refRootWindow.IsValid()) {
        return;
    }
    kGfxServer2* gfx = kGfxServer2::Instance();
    this->quadBatch->Validate();

    gfx->PushTransform(kGfxServer2::View, matrix44());
    gfx->PushTransform(kGfxServer2::Model, ComputeGuiTransform(gfx));
    gfx->SetShader(this->quadBatch->GetShader());
    const int numPasses = this->quadBatch->Begin();
    for (int pass = 0; pass < numPasses; pass++) {
        this->quadBatch->BeginPass(pass);
        if (this->refRootWindow.IsValid()) {
            this->refRootWindow->Render();
        }
        this->RenderOverlays();
        this->quadBatch->EndPass();
    }
    this->quadBatch->End();
    gfx->PopTransform(kGfxServer2::Model);
    gfx->PopTransform(kGfxServer2::View);

    kGuiSkin* skin = this->GetSkin();
    if (skin) {
        skin->EndFrame();
    }
}

void kGuiServer::RenderOverlays()
{
    if (this->refToolTip.IsValid()) {
        kGuiTextLabel* tip = this->refToolTip.Get();
        if (tip->IsShown() && !this->toolTipSet) {
            tip->Hide();
        }
        tip->Render();
    }
    this->toolTipSet = false;
    if (this->refDragBox.IsValid()) {
        this->refDragBox->Render();
    }
}

//------------------------------------------------------------------------------
void kGuiServer::DrawBrush(const rectangle& rect, kGuiBrush& brush)
{
    if (!brush.HasName()) {
        return;
    }
    this->profDrawBrush.Start();
    kGuiResource* guiResource = brush.GetGuiResource();
    k_assert(guiResource);
    kTexture2* tex = guiResource->GetTexture();
    if (tex) {
        this->DrawTexture(rect, guiResource->GetUvRect(), guiResource->GetColor(), tex);
    }
    this->profDrawBrush.StopAccum();
}

void kGuiServer::DrawTexture(const rectangle& rect, const rectangle& uvRect, const vector4& color,
                             kTexture2* tex)
{
    k_assert(tex);
    this->profDrawTexture.Start();
    const vector4& g = this->globalColor;
    const vector4 c(color.x * g.x, color.y * g.y, color.z * g.z, color.w * g.w);
    this->quadBatch->AddQuad(rect, uvRect, c, tex);
    this->profDrawTexture.StopAccum();
}

void kGuiServer::DrawText(const char* text, const vector4& color, const rectangle& rect,
                          uint flags)
{
    k_assert(text);
    this->quadBatch->Flush();
    this->profDrawText.Start();
    const vector4 c(color.x, color.y, color.z, color.w * this->globalColor.w);
    const vector4 r(rect.v0.x, rect.v0.y, rect.v1.x, rect.v1.y);
    kGfxServer2::Instance()->DrawText(kString(text), c, r, flags);
    this->profDrawText.StopAccum();
}

void kGuiServer::FlushQuads()
{
    this->quadBatch->Flush();
}

vector2 kGuiServer::ComputeScreenSpaceBrushSize(const char* brushName)
{
    kGuiBrush brush;
    brush.SetName(brushName);
    kGuiResource* guiResource = brush.GetGuiResource();
    k_assert(guiResource);
    const rectangle uv = guiResource->GetUvRect();
    return vector2(uv.Width() * float(guiResource->GetTextureWidth()) / this->displaySize.x,
                   uv.Height() * float(guiResource->GetTextureHeight()) / this->displaySize.y);
}
