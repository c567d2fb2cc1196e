/*
 * A form layout that builds a row of check buttons from an option list, one button per option, and
 * turns on only the one at selectedIndex. Options, tooltips, brushes and font are set beforehand.
 * The buttons are made on show, laid out left to right, and released on hide. As an event
 * listener, it turns an Action from one of its buttons into a new selection, updates all states
 * and posts its own Action. Highlighting is driven here from mouse moves, not by the buttons
 * themselves.
 */
#include "gui/kguicheckbuttongroup2.h"
#include "kguichildren.h"
#include "gui/kguicheckbutton.h"
#include "gui/kguiserver.h"
#include "gui/kguiskin.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

#include <cstdio>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiCheckButtonGroup2");
    cl->SetInstanceSize(sizeof(kGuiCheckButtonGroup2));
    ks->AddClass("kguiformlayout", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiCheckButtonGroup2);
}

/// The i-th name, or the fallback when there are no names.
const char* BrushName(const kArray<kString>& names, int i, const char* fallback)
{
    // Missing entries repeat the last name: with two names, index 3 gets the second; an empty list
    // gives the fallback.
    return names.Size() > 0 ? names[i < names.Size() ? i : names.Size() - 1].Get() : fallback;
}

} // namespace

const kClassModule kGuiCheckButtonGroup2::Module = { "kguicheckbuttongroup2", InitClass,
                                                     NewObject };

kGuiCheckButtonGroup2::kGuiCheckButtonGroup2() :
    selectedIndex(0),
    spacing(0.005f),
    fontName("GuiSmall")
{
}

kGuiCheckButtonGroup2::~kGuiCheckButtonGroup2()
{
}

//------------------------------------------------------------------------------
void kGuiCheckButtonGroup2::SetFont(const char* name)
{
    k_assert(name);
    this->fontName = name;
    for (int i = 0; i < this->buttons.Size(); i++) {
        if (this->buttons[i].IsValid()) {
            this->buttons[i]->SetFont(name);
        }
    }
}

void kGuiCheckButtonGroup2::SetOptions(const kArray<kString>& o)
{
    // Options, tooltips and brushes take effect at the next show, when the buttons are rebuilt.
    this->options = o;
}

void kGuiCheckButtonGroup2::SetTooltips(const kArray<kString>& t)
{
    this->tooltips = t;
}

void kGuiCheckButtonGroup2::SetBrushes(const kArray<kString>& defaults,
                                       const kArray<kString>& pressed,
                                       const kArray<kString>& highlights)
{
    this->defaultBrushes = defaults;
    this->pressedBrushes = pressed;
    this->highlightBrushes = highlights;
}

void kGuiCheckButtonGroup2::SetSelectedIndex(int index)
{
    // An index with no button leaves every button off.
    this->selectedIndex = index;
    this->UpdateButtons();
}

kGuiCheckButton* kGuiCheckButtonGroup2::GetButton(int index) const
{
    const kRef<kGuiCheckButton>& ref = this->buttons[index];
    return ref.IsValid() ? ref.Get() : nullptr;
}

void kGuiCheckButtonGroup2::UpdateButtons()
{
    for (int i = 0; i < this->buttons.Size(); i++) {
        if (this->buttons[i].IsValid()) {
            this->buttons[i]->SetState(i == this->selectedIndex);
        }
    }
}

//------------------------------------------------------------------------------
void kGuiCheckButtonGroup2::OnShow()
{
    const int n = this->options.Size();
    k_assert(n > 0);
    kGuiServer* gui = kGuiServer::Instance();
    kGuiSkin* skin = gui->GetSkin();
    k_assert(skin);
    // Buttons from an earlier show are released first, so showing twice does not duplicate them.
    this->ReleaseButtons();
    kGuiFormLayout::OnShow();

    const vector2 size = gui->ComputeScreenSpaceBrushSize(
        BrushName(this->defaultBrushes, 0, "button_n"));
    // The row width is n buttons plus n-1 gaps: three buttons 0.1 wide with spacing 0.005 give
    // 0.31. Equal min and max sizes fix the group's size.
    const vector2 rowSize(float(n - 1) * this->spacing + float(n) * size.x, size.y);
    this->SetMinSize(rowSize);
    this->SetMaxSize(rowSize);
    {
        kGuiWorkingObject cwd(this);
        kGuiCheckButton* prev = nullptr;
        for (int i = 0; i < n; i++) {
            char name[32];
            snprintf(name, sizeof(name), "Button%d", i);
            kGuiCheckButton* btn = static_cast<kGuiCheckButton*>(
                kGuiNewWidget("kguicheckbutton", name));
            kGuiSetBrushes(btn, BrushName(this->defaultBrushes, i, "button_n"),
                           BrushName(this->pressedBrushes, i, "button_p"),
                           BrushName(this->highlightBrushes, i, "button_h"));
            if (i < this->tooltips.Size()) {
                btn->SetTooltip(this->tooltips[i].Get());
            }
            btn->SetMinSize(size);
            btn->SetMaxSize(size);
            btn->SetText(this->options[i].Get());
            btn->SetFont(this->fontName.Get());
            btn->SetAlignment(kGuiTextLabel::Center);
            btn->SetColor(skin->GetButtonTextColor());
            if (prev) {
                // Each button after the first is attached by its left side to the previous one,
                // spacing apart.
                this->AttachWidget(btn, Left, prev, this->spacing);
            } else {
                this->AttachForm(btn, Left, 0.0f);
            }
            this->AttachForm(btn, Top, 0.0f);
            // The buttons are made after the base show has run, so each one is shown here.
            btn->OnShow();
            this->buttons.Append(kRef<kGuiCheckButton>(btn));
            prev = btn;
        }
    }
    for (int i = 0; i < this->buttons.Size(); i++) {
        // The group sets hover itself in OnMouseMoved, so no button tracks its own. All states are
        // cleared before only the selected one is turned on.
        this->buttons[i]->SetHighlightManagedByGroup(true);
        this->buttons[i]->SetState(false);
    }
    this->UpdateButtons();
    // Layout runs with the current rect, so the new buttons get their places at once.
    this->Layout(this->rect);
    gui->RegisterEventListener(this);
}

void kGuiCheckButtonGroup2::OnHide()
{
    kGuiServer::Instance()->UnregisterEventListener(this);
    this->ReleaseButtons();
    kGuiFormLayout::OnHide();
}

void kGuiCheckButtonGroup2::ReleaseButtons()
{
    this->ClearAttachRules();
    for (int i = 0; i < this->buttons.Size(); i++) {
        kGuiReleaseChild(this->buttons[i]);
    }
    this->buttons.Clear();
}

void kGuiCheckButtonGroup2::OnEvent(const kGuiEvent& event)
{
    if (kGuiEvent::Action == event.GetType() && event.GetWidget()) {
        for (int i = 0; i < this->buttons.Size(); i++) {
            // Only actions from this group's own buttons change the selection; other events pass
            // straight to the base handler.
            if (this->buttons[i].IsValid() && this->buttons[i].Get() == event.GetWidget()) {
                this->selectedIndex = i;
                this->UpdateButtons();
                this->PostEvent(kGuiEvent::Action);
                break;
            }
        }
    }
    kGuiFormLayout::OnEvent(event);
}

bool kGuiCheckButtonGroup2::OnMouseMoved(const vector2& mousePos)
{
    for (int i = 0; i < this->buttons.Size(); i++) {
        if (this->buttons[i].IsValid()) {
            // Hover comes from hit tests alone, with no modal check.
            this->buttons[i]->SetMouseOver(this->buttons[i]->Inside(mousePos));
        }
    }
    return kGuiFormLayout::OnMouseMoved(mousePos);
}
