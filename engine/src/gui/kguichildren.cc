#include "kguichildren.h"
#include "gui/kguiwidget.h"
#include "kernel/kkernelserver.h"

kGuiWorkingObject::kGuiWorkingObject(kRoot* o)
{
    kKernelServer::Instance()->PushCwd(o);
}

kGuiWorkingObject::~kGuiWorkingObject()
{
    kKernelServer::Instance()->PopCwd();
}

kGuiWidget* kGuiNewWidget(const char* className, const char* name)
{
    kRoot* o = kKernelServer::Instance()->NewNoFail(className, name);
    k_assert2(o, name);
    kClass* widgetClass = kKernelServer::Instance()->FindClass("kguiwidget");
    k_assert2(o->IsA(widgetClass), name);
    return static_cast<kGuiWidget*>(o);
}

void kGuiSetBrushes(kGuiWidget* w, const char* normal, const char* pressed, const char* highlight)
{
    w->SetDefaultBrush(normal);
    w->SetPressedBrush(pressed);
    w->SetHighlightBrush(highlight);
}
