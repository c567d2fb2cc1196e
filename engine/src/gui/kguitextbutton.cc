/*
 * A text label that works as a push button. It draws a button brush behind its text and shares
 * press, release and per-frame logic with the kGuiButtonPress, kGuiButtonRelease and
 * kGuiButtonFrame helpers, which receive its mouseOver and pressed flags.
 */
#include "gui/kguitextbutton.h"
#include "kguibuttonlogic.h"
#include "gui/kguiserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiTextButton");
    cl->SetInstanceSize(sizeof(kGuiTextButton));
    ks->AddClass("kguitextlabel", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiTextButton);
}

} // namespace

const kClassModule kGuiTextButton::Module = { "kguitextbutton", InitClass, NewObject };

kGuiTextButton::kGuiTextButton() :
    pressed(false)
{
}

kGuiTextButton::~kGuiTextButton()
{
}

bool kGuiTextButton::Render()
{
    if (!this->shown) {
        return false;
    }
    // The brush follows the pressed and mouse-over state, and pressed text is drawn shifted by the
    // label's pressed offset before the base widget renders.
    kGuiServer::Instance()->DrawBrush(this->GetScreenSpaceRect(),
                                      this->GetButtonBrush(this->pressed, this->mouseOver));
    this->RenderText(this->pressed);
    return kGuiWidget::Render();
}

bool kGuiTextButton::OnButtonDown(const vector2& mousePos)
{
    return kGuiButtonPress(this, mousePos, this->mouseOver, this->pressed);
}

bool kGuiTextButton::OnButtonUp(const vector2& mousePos)
{
    return kGuiButtonRelease(this, mousePos, this->mouseOver, this->pressed);
}

void kGuiTextButton::OnFrame()
{
    kGuiButtonFrame(this, this->mouseOver, this->pressed);
    kGuiWidget::OnFrame();
}
