/*
 * Arranges a row of tab check buttons, each paired with a form layout that fills the space below
 * it, and keeps only the active tab's form visible. Script commands and C++ callers both go
 * through SetNumTabs, which rebuilds every button and form, and SetActiveTab, which records the
 * index and calls UpdateTabs. OnShow writes the attach rules and sets tabsShown, so forms are
 * shown or hidden only while the layout itself is shown; OnHide clears the rules again. Button
 * Action events reach OnEvent through the GUI server's listener list and select the pressed tab.
 * SetNumTabs must run with a positive count before the first OnShow, which asserts that tabs
 * exist.
 */
#include "gui/kguitabbedlayout.h"
#include "kguichildren.h"
#include "gui/kguicheckbutton.h"
#include "gui/kguiserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

#include <cstdio>

namespace
{

// Registers the class with the kernel server under kguiformlayout and adds the script commands
// from InitCmds.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiTabbedLayout");
    cl->SetInstanceSize(sizeof(kGuiTabbedLayout));
    ks->AddClass("kguiformlayout", cl);
    kGuiTabbedLayout::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiTabbedLayout);
}

kGuiTabbedLayout* Self(kRoot* o)
{
    return static_cast<kGuiTabbedLayout*>(o);
}

/// A script's tab index, or -1 after a line naming the command.
int TabIndexArg(kRoot* o, kCmd* cmd)
{
    // Accepts 0 to GetNumTabs()-1. With 3 tabs, 3 or -2 print the message and give -1, which each
    // caller in this file treats as no tab.
    const int index = cmd->In()->GetI();
    if (index < 0 || index >= Self(o)->GetNumTabs()) {
        kPrintf("%s %s: no tab %d (%d tabs)\n", o->GetFullName().Get(), cmd->GetProto()->GetProtoDef(),
                index, Self(o)->GetNumTabs());
        return -1;
    }
    return index;
}

void n_setnumtabs(kRoot* o, kCmd* cmd)
{
    const int n = cmd->In()->GetI();
    // Rejected here so that a script's zero or negative count never reaches the assert in
    // SetNumTabs.
    if (n <= 0) {
        kPrintf("%s.setnumtabs: %d tabs refused\n", o->GetFullName().Get(), n);
        return;
    }
    Self(o)->SetNumTabs(n);
}

void n_getnumtabs(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetNumTabs());
}

void n_setactivetab(kRoot* o, kCmd* cmd)
{
    const int index = TabIndexArg(o, cmd);
    if (index >= 0) {
        Self(o)->SetActiveTab(index);
    }
}

void n_getactivetab(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetActiveTab());
}

void n_gettabbuttonat(kRoot* o, kCmd* cmd)
{
    const int index = TabIndexArg(o, cmd);
    // A rejected index returns a null object instead of indexing tabs.
    cmd->Out()->SetO(index >= 0 ? Self(o)->GetTabButtonAt(index) : nullptr);
}

void n_getchildlayoutat(kRoot* o, kCmd* cmd)
{
    const int index = TabIndexArg(o, cmd);
    cmd->Out()->SetO(index >= 0 ? Self(o)->GetChildLayoutAt(index) : nullptr);
}

} // namespace

const kClassModule kGuiTabbedLayout::Module = { "kguitabbedlayout", InitClass, NewObject };

void kGuiTabbedLayout::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setnumtabs_i", K_FOURCC('S', 'N', 'T', 'B'), n_setnumtabs);
    cl->AddCmd("i_getnumtabs_v", K_FOURCC('G', 'N', 'T', 'B'), n_getnumtabs);
    cl->AddCmd("v_setactivetab_i", K_FOURCC('S', 'A', 'T', 'B'), n_setactivetab);
    cl->AddCmd("i_getactivetab_v", K_FOURCC('G', 'A', 'T', 'B'), n_getactivetab);
    cl->AddCmd("o_gettabbuttonat_i", K_FOURCC('G', 'T', 'B', 'A'), n_gettabbuttonat);
    cl->AddCmd("o_getchildlayoutat_i", K_FOURCC('G', 'C', 'H', 'L'), n_getchildlayoutat);
    cl->EndCmds();
}

// Tab 0 is active by default, and tabsShown stays false until OnShow, so UpdateTabs changes no
// form's visibility before then.
kGuiTabbedLayout::kGuiTabbedLayout() :
    activeTab(0),
    tabsShown(false)
{
}

kGuiTabbedLayout::~kGuiTabbedLayout()
{
}

kGuiCheckButton* kGuiTabbedLayout::GetTabButtonAt(int index) const
{
    // The index is not checked here; script callers pass it through TabIndexArg, and other callers
    // must keep it below GetNumTabs(). An invalid reference gives null.
    const kRef<kGuiCheckButton>& ref = this->tabs[index].refTabButton;
    return ref.IsValid() ? ref.Get() : nullptr;
}

kGuiFormLayout* kGuiTabbedLayout::GetChildLayoutAt(int index) const
{
    const kRef<kGuiFormLayout>& ref = this->tabs[index].refChildLayout;
    return ref.IsValid() ? ref.Get() : nullptr;
}

//------------------------------------------------------------------------------
void kGuiTabbedLayout::SetNumTabs(int n)
{
    // All old buttons and forms are released before the array is resized, so each call rebuilds
    // every tab instead of keeping the existing ones.
    k_assert2(n > 0, "numTabs > 0");
    for (int i = 0; i < this->tabs.Size(); i++) {
        kGuiReleaseChild(this->tabs[i].refTabButton);
        kGuiReleaseChild(this->tabs[i].refChildLayout);
    }
    // The widgets created below are made while this layout is the working object.
    kGuiWorkingObject cwd(this);
    this->tabs.SetSize(n);
    for (int i = 0; i < n; i++) {
        char name[32];
        // Names run TabButton0, TabButton1 and so on, and ChildForm0 and so on; 32 bytes hold the
        // prefix plus any int index.
        snprintf(name, sizeof(name), "TabButton%d", i);
        kGuiCheckButton* btn = static_cast<kGuiCheckButton*>(kGuiNewWidget("kguicheckbutton",
                                                                           name));
        // Each button uses the tabbutton brush set; OnShow later sizes the button from its default
        // brush.
        btn->SetDefaultBrush("tabbutton_n");
        btn->SetHighlightBrush("tabbutton_h");
        btn->SetPressedBrush("tabbutton_p");
        snprintf(name, sizeof(name), "ChildForm%d", i);
        this->tabs[i].refTabButton = btn;
        this->tabs[i].refChildLayout = static_cast<kGuiFormLayout*>(
            kGuiNewWidget("kguiformlayout", name));
    }
    // Keeps the active index in range: shrinking from 5 tabs to 3 while tab 4 is active resets it
    // to 0. No attach rules are set here; only OnShow sets them.
    if (this->activeTab >= n) {
        this->activeTab = 0;
    }
}

void kGuiTabbedLayout::OnShow()
{
    const int n = this->GetNumTabs();
    k_assert2(n > 0, "this->GetNumTabs() > 0");
    // The base form layout is shown first, and then the attach rules for every tab are added.
    kGuiFormLayout::OnShow();
    kGuiServer* gui = kGuiServer::Instance();
    kGuiCheckButton* prev = nullptr;
    for (int i = 0; i < n; i++) {
        kGuiCheckButton* btn = this->GetTabButtonAt(i);
        kGuiFormLayout* form = this->GetChildLayoutAt(i);
        if (!btn || !form) {
            continue;
        }
        // Each button is fixed to the screen size of its default brush, so its min and max sizes
        // match.
        const vector2 size = gui->ComputeScreenSpaceBrushSize(btn->GetDefaultBrush());
        btn->SetMinSize(size);
        btn->SetMaxSize(size);
        // Buttons line up along the top edge: the first at the left edge, each later one against
        // the previous valid one. A tab with a null button or form is skipped and does not become
        // prev.
        this->AttachForm(btn, Top, 0.0f);
        if (prev) {
            this->AttachWidget(btn, Left, prev, 0.0f);
        } else {
            this->AttachForm(btn, Left, 0.0f);
        }
        // The form must be at least as wide as the whole button row and as high as one button; for
        // example, 4 tabs of width 0.05 need 0.2. It fills the layout below its own button.
        form->SetMinSize(vector2(float(n) * size.x, size.y));
        this->AttachForm(form, Left, 0.0f);
        this->AttachForm(form, Right, 0.0f);
        this->AttachForm(form, Bottom, 0.0f);
        this->AttachWidget(form, Top, btn, 0.0f);
        prev = btn;
    }
    // Set before UpdateTabs so that this call shows the active form and hides the rest. After that
    // the layout registers for button events and lays itself out.
    this->tabsShown = true;
    this->UpdateTabs();
    gui->RegisterEventListener(this);
    this->Layout(this->rect);
}

void kGuiTabbedLayout::OnHide()
{
    // Reverses OnShow: it stops events, drops the attach rules (the next OnShow rebuilds them) and
    // clears tabsShown before the base hide.
    kGuiServer::Instance()->UnregisterEventListener(this);
    this->ClearAttachRules();
    this->tabsShown = false;
    kGuiFormLayout::OnHide();
}

void kGuiTabbedLayout::UpdateTabs()
{
    for (int i = 0; i < this->GetNumTabs(); i++) {
        kGuiCheckButton* btn = this->GetTabButtonAt(i);
        kGuiFormLayout* form = this->GetChildLayoutAt(i);
        if (btn) {
            // Only the active tab's button is checked; this runs whether or not the layout is
            // shown.
            btn->SetState(i == this->activeTab);
        }
        // Shown and hidden in pairs, so composite content builds once.
        if (form && this->tabsShown && i != this->activeTab && form->IsShown()) {
            form->Hide();
        }
    }
    // The active form is shown only after the other forms are hidden.
    kGuiFormLayout* active = this->GetChildLayoutAt(this->activeTab);
    if (active && this->tabsShown && !active->IsShown()) {
        active->Show();
    }
    if (this->tabsShown) {
        // Layout runs only while shown, because the attach rules exist only between OnShow and
        // OnHide.
        this->Layout(this->rect);
    }
}

void kGuiTabbedLayout::SetActiveTab(int index)
{
    // This only asserts the range; script calls were already checked by TabIndexArg.
    k_assert(index >= 0 && index < this->GetNumTabs());
    this->activeTab = index;
    this->UpdateTabs();
}

void kGuiTabbedLayout::OnEvent(const kGuiEvent& event)
{
    // An Action from any tab button selects that tab; the event is then passed to the base class
    // in every case.
    if (kGuiEvent::Action == event.GetType()) {
        for (int i = 0; i < this->GetNumTabs(); i++) {
            if (event.GetWidget() && event.GetWidget() == this->GetTabButtonAt(i)) {
                this->SetActiveTab(i);
                break;
            }
        }
    }
    kGuiFormLayout::OnEvent(event);
}
