/*
 * Registers the picture button class with the kernel under kguiwidget. It routes input and
 * per-frame hover tracking to the shared button rules, which update this button's mouseOver and
 * pressed flags.
 */
#include "gui/kguibutton.h"
#include "kguibuttonlogic.h"
#include "gui/kguiserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiButton");
    cl->SetInstanceSize(sizeof(kGuiButton));
    ks->AddClass("kguiwidget", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiButton);
}

} // namespace

const kClassModule kGuiButton::Module = { "kguibutton", InitClass, NewObject };

kGuiButton::kGuiButton() :
    mouseOver(false),
    pressed(false)
{
}

kGuiButton::~kGuiButton()
{
}

bool kGuiButton::Render()
{
    if (!this->shown) {
        return false;
    }
    // The brush follows the flags that the shared rules set; the base widget then renders.
    kGuiServer::Instance()->DrawBrush(this->GetScreenSpaceRect(),
                                      this->GetButtonBrush(this->pressed, this->mouseOver));
    return kGuiWidget::Render();
}

bool kGuiButton::OnButtonDown(const vector2& mousePos)
{
    return kGuiButtonPress(this, mousePos, this->mouseOver, this->pressed);
}

bool kGuiButton::OnButtonUp(const vector2& mousePos)
{
    return kGuiButtonRelease(this, mousePos, this->mouseOver, this->pressed);
}

void kGuiButton::OnFrame()
{
    // Hover and press are settled for this frame before the widget frame runs.
    kGuiButtonFrame(this, this->mouseOver, this->pressed);
    kGuiWidget::OnFrame();
}
