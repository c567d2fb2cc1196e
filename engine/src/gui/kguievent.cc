/*
 * An event holds its type and a reference to the widget that raised it. GetWidget returns null
 * when no widget was given or when that widget has since gone.
 */
#include "gui/kguievent.h"
#include "gui/kguiwidget.h"

kGuiEvent::kGuiEvent(kGuiWidget* widget, Type t) :
    type(t)
{
    if (widget) {
        this->refWidget = widget;
    }
}

kGuiWidget* kGuiEvent::GetWidget() const
{
    return this->refWidget.IsValid() ? this->refWidget.Get() : nullptr;
}

kGuiEvent::Type kGuiEvent::GetType() const
{
    return this->type;
}
