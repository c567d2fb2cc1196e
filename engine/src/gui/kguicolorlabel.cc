/*
 * Draws a flat rectangle of one colour by tinting a white skin texture. OnShow acquires the
 * texture and OnHide or the destructor releases it. Render needs that texture, so it only works
 * after OnShow.
 */
#include "gui/kguicolorlabel.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/ktexture2.h"
#include "gui/kguiserver.h"
#include "gui/kguiskin.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiColorLabel");
    cl->SetInstanceSize(sizeof(kGuiColorLabel));
    ks->AddClass("kguiwidget", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiColorLabel);
}

} // namespace

const kClassModule kGuiColorLabel::Module = { "kguicolorlabel", InitClass, NewObject };

kGuiColorLabel::kGuiColorLabel() :
    color(1.0f, 1.0f, 1.0f, 1.0f)
{
}

kGuiColorLabel::~kGuiColorLabel()
{
    this->ReleaseTexture();
}

void kGuiColorLabel::ReleaseTexture()
{
    // Safe to call repeatedly: the reference is invalidated after release, so a second call does
    // nothing.
    if (this->refTexture.IsValid()) {
        this->refTexture->Release();
        this->refTexture.Invalidate();
    }
}

void kGuiColorLabel::OnShow()
{
    kGuiWidget::OnShow();
    // A repeated OnShow drops the old texture first, so each show holds exactly one reference.
    this->ReleaseTexture();
    const kGuiSkin* skin = kGuiServer::Instance()->GetSkin();
    k_assert(skin);
    // The name is the skin's prefix, then "white", then the skin's postfix.
    kString name = skin->GetTexturePrefix();
    name.Append("white");
    name.Append(skin->GetTexturePostfix());
    kTexture2* tex = kGfxServer2::Instance()->NewTexture(name.Get());
    // An already-loaded texture is reused. A failed load is only logged, and the texture is still
    // stored.
    if (!tex->IsValid()) {
        tex->SetFilename(name);
        if (!tex->Load()) {
            kError("kGuiColorLabel: failed to load texture '%s'!\n", name.Get());
        }
    }
    this->refTexture = tex;
}

void kGuiColorLabel::OnHide()
{
    this->ReleaseTexture();
    kGuiWidget::OnHide();
}

bool kGuiColorLabel::Render()
{
    if (!this->shown) {
        return false;
    }
    // The texture check follows from OnShow, which shows the widget and stores the texture.
    k_assert(this->refTexture.IsValid());
    kGuiServer::Instance()->DrawTexture(this->GetScreenSpaceRect(),
                                        rectangle(0.0f, 0.0f, 1.0f, 1.0f), this->color,
                                        this->refTexture.Get());
    return true;
}
