/*
 * A widget that draws one brush over its rectangle, the blinking brush while enabled and the
 * disabled brush otherwise, and tracks whether the mouse is over it.
 */
#include "gui/kguilabel.h"
#include "gui/kguiserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiLabel");
    cl->SetInstanceSize(sizeof(kGuiLabel));
    ks->AddClass("kguiwidget", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiLabel);
}

} // namespace

const kClassModule kGuiLabel::Module = { "kguilabel", InitClass, NewObject };

kGuiLabel::kGuiLabel() :
    mouseOver(false)
{
}

kGuiLabel::~kGuiLabel()
{
}

kGuiBrush& kGuiLabel::CurrentBrush()
{
    return this->enabled ? this->GetBlinkBrush() : this->disabledBrush;
}

bool kGuiLabel::Render()
{
    if (!this->shown) {
        return false;
    }
    // The brush is drawn at the widget's screen-space rectangle before the base class renders.
    kGuiServer::Instance()->DrawBrush(this->GetScreenSpaceRect(), this->CurrentBrush());
    return kGuiWidget::Render();
}

bool kGuiLabel::OnMouseMoved(const vector2& mousePos)
{
    // mouseOver is updated on every move, before the base class handles the move.
    this->mouseOver = this->Inside(mousePos);
    return kGuiWidget::OnMouseMoved(mousePos);
}
