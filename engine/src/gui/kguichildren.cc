/*
 * Helpers that composite widgets use to build their children. A scope object makes a given object
 * the kernel's working object, so new widgets become its children. A checked factory creates
 * widgets, and presets build dialog buttons and slider labels.
 */
#include "kguichildren.h"
#include "gui/kguiserver.h"
#include "gui/kguiskin.h"
#include "gui/kguitextbutton.h"
#include "gui/kguiwidget.h"
#include "kernel/kkernelserver.h"

kGuiWorkingObject::kGuiWorkingObject(kRoot* o)
{
    // Each push is paired with the pop in the destructor, so nested scopes restore the previous
    // working object in order.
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
    // Asserts that the object made is a widget, so the cast below holds in checked builds.
    k_assert2(o->IsA(widgetClass), name);
    return static_cast<kGuiWidget*>(o);
}

void kGuiSetBrushes(kGuiWidget* w, const char* normal, const char* pressed, const char* highlight)
{
    w->SetDefaultBrush(normal);
    w->SetPressedBrush(pressed);
    w->SetHighlightBrush(highlight);
}

kGuiTextButton* kGuiNewDialogButton(const char* name, const char* text, const char* font)
{
    kGuiServer* gui = kGuiServer::Instance();
    kGuiSkin* skin = gui->GetSkin();
    k_assert(skin);
    kGuiTextButton* btn = static_cast<kGuiTextButton*>(kGuiNewWidget("kguitextbutton", name));
    btn->SetText(text);
    btn->SetFont(font);
    btn->SetAlignment(kGuiTextLabel::Center);
    kGuiSetBrushes(btn, "button_n", "button_p", "button_h");
    // Min and max both take the size of the normal brush, so the button keeps exactly that size.
    const vector2 size = gui->ComputeScreenSpaceBrushSize("button_n");
    btn->SetMinSize(size);
    btn->SetMaxSize(size);
    btn->SetColor(skin->GetButtonTextColor());
    return btn;
}

kGuiTextLabel* kGuiNewSliderLabel(const char* name, const char* text, const char* font,
                                  int align, const kGuiWidget* slider)
{
    kGuiTextLabel* label = static_cast<kGuiTextLabel*>(kGuiNewWidget("kguitextlabel", name));
    label->SetText(text);
    label->SetFont(font);
    label->SetAlignment(kGuiTextLabel::Alignment(align));
    label->SetColor(kGuiServer::Instance()->GetSkin()->GetLabelTextColor());
    // The label spans zero to full width and matches the slider's min and max heights, so the two
    // line up in a row.
    label->SetMinSize(vector2(0.0f, slider->GetMinSize().y));
    label->SetMaxSize(vector2(1.0f, slider->GetMaxSize().y));
    return label;
}
