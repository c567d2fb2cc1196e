/*
 * Draws a texture stretched over the widget's screen rectangle, on top of its default brush, using
 * a sub-rectangle of the texture and a tint color. The defaults show the whole texture untinted.
 */
#include "gui/kguitextureview.h"
#include "gfx2/ktexture2.h"
#include "gui/kguiserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiTextureView");
    cl->SetInstanceSize(sizeof(kGuiTextureView));
    ks->AddClass("kguiwidget", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiTextureView);
}

} // namespace

const kClassModule kGuiTextureView::Module = { "kguitextureview", InitClass, NewObject };

kGuiTextureView::kGuiTextureView() :
    color(1.0f, 1.0f, 1.0f, 1.0f),
    uvRect(0.0f, 0.0f, 1.0f, 1.0f)
{
}

kGuiTextureView::~kGuiTextureView()
{
}

void kGuiTextureView::SetTexture(kTexture2* tex)
{
    this->refTexture.Set(tex);
}

kTexture2* kGuiTextureView::GetTexture() const
{
    // Returns null both when no texture was set and when the held reference is no longer valid.
    return this->refTexture.IsValid() ? this->refTexture.Get() : nullptr;
}

bool kGuiTextureView::Render()
{
    if (!this->shown) {
        return false;
    }
    kGuiServer* gui = kGuiServer::Instance();
    const rectangle screen = this->GetScreenSpaceRect();
    gui->DrawBrush(screen, this->defaultBrush);
    if (this->refTexture.IsValid()) {
        const vector4 windowColor = gui->GetGlobalColor();
        // The global color is forced to white while the texture draws, so only this widget's own
        // color tints it. The window's color is then restored for the children drawn by the base
        // class.
        gui->SetGlobalColor(vector4(1.0f, 1.0f, 1.0f, 1.0f));
        gui->DrawTexture(screen, this->uvRect, this->color, this->refTexture.Get());
        gui->SetGlobalColor(windowColor);
    }
    return kGuiWidget::Render();
}
