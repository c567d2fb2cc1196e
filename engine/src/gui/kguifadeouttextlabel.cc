/*
 * A text label whose text fades out over fadeTime seconds, restarting each time SetText is called.
 * SetText records the start time. RenderText copies fadeColor into the label colour, scales its
 * alpha linearly, and draws nothing once the time is up.
 */
#include "gui/kguifadeouttextlabel.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiFadeOutTextLabel");
    cl->SetInstanceSize(sizeof(kGuiFadeOutTextLabel));
    ks->AddClass("kguitextlabel", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiFadeOutTextLabel);
}

} // namespace

const kClassModule kGuiFadeOutTextLabel::Module = { "kguifadeouttextlabel", InitClass,
                                                    NewObject };

kGuiFadeOutTextLabel::kGuiFadeOutTextLabel() :
    fadeColor(1.0f, 1.0f, 1.0f, 1.0f),
    fadeTime(10.0),
    fadeStart(0.0)
{
}

kGuiFadeOutTextLabel::~kGuiFadeOutTextLabel()
{
}

void kGuiFadeOutTextLabel::SetText(const char* t)
{
    this->fadeStart = kTimeServer::Instance()->GetTime();
    kGuiTextLabel::SetText(t);
}

void kGuiFadeOutTextLabel::SetColor(const vector4& c)
{
    // This sets the fade's base colour, not color itself, because RenderText overwrites color on
    // every draw.
    this->fadeColor = c;
}

void kGuiFadeOutTextLabel::RenderText(bool pressed)
{
    const double now = kTimeServer::Instance()->GetTime();
    if (now > this->fadeStart + this->fadeTime) {
        return;
    }
    this->color = this->fadeColor;
    // This check avoids dividing by zero. With fadeTime 10, alpha is scaled by 0.75 at 2.5 seconds
    // after SetText.
    if (this->fadeTime > 0.0) {
        this->color.w *= float(1.0 - (now - this->fadeStart) / this->fadeTime);
    }
    kGuiTextLabel::RenderText(pressed);
}
