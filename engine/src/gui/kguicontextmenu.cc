/*
 * Shows a modal pop-up menu at the mouse with one text button per caption. Captions are added
 * through AddEntry, reachable from script as addentry, and persist across shows. OnShow builds a
 * stack of equally sized buttons as wide as the widest caption, and OnHide releases them. A
 * right-button release closes the menu. If the release lands on one of its buttons, it first
 * records the index and posts MenuEntrySelected.
 */
#include "gui/kguicontextmenu.h"
#include "kguichildren.h"
#include "kguicmdargs.h"
#include "gui/kguiformlayout.h"
#include "gui/kguiserver.h"
#include "gui/kguiskin.h"
#include "gui/kguitextbutton.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

#include <cstdio>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiContextMenu");
    cl->SetInstanceSize(sizeof(kGuiContextMenu));
    ks->AddClass("kguiclientwindow", cl);
    kGuiContextMenu::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiContextMenu);
}

void n_addentry(kRoot* o, kCmd* cmd)
{
    // Takes the command's single string argument as the caption.
    static_cast<kGuiContextMenu*>(o)->AddEntry(cmd->In()->GetS());
}

/// Room beside the widest caption.
const float CaptionMargin = 0.01f;

} // namespace

const kClassModule kGuiContextMenu::Module = { "kguicontextmenu", InitClass, NewObject };

void kGuiContextMenu::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    // Signature: no return value, one string argument.
    cl->AddCmd("v_addentry_s", K_FOURCC('A', 'D', 'D', 'E'), n_addentry);
    cl->EndCmds();
}

kGuiContextMenu::kGuiContextMenu() :
    selectedIndex(-1)
{
}

kGuiContextMenu::~kGuiContextMenu()
{
}

void kGuiContextMenu::AddEntry(const char* caption)
{
    k_assert(caption);
    // Captions are never removed here, so entries added before each show accumulate.
    this->entries.Append(kString(caption));
}

//------------------------------------------------------------------------------
void kGuiContextMenu::OnShow()
{
    kGuiServer* gui = kGuiServer::Instance();
    kGuiSkin* skin = gui->GetSkin();
    k_assert(skin);
    // Reset on every show, so -1 means nothing has been picked in this showing.
    this->selectedIndex = -1;
    this->windowFlags = 0;
    this->SetModal(true);
    this->SetDefaultBrush(nullptr);
    kGuiClientWindow::OnShow();

    kGuiFormLayout* layout = this->refFormLayout.Get();
    float width = 0.0f;
    {
        kGuiWorkingObject cwd(layout);
        kGuiTextButton* prev = nullptr;
        for (int i = 0; i < this->entries.Size(); i++) {
            char name[32];
            // Button names follow the index: Entry0, Entry1, and so on.
            snprintf(name, sizeof(name), "Entry%d", i);
            kGuiTextButton* btn = static_cast<kGuiTextButton*>(kGuiNewWidget("kguitextbutton",
                                                                             name));
            btn->SetText(this->entries[i].Get());
            btn->SetColor(skin->GetMenuTextColor());
            btn->SetFont("GuiSmall");
            btn->SetAlignment(kGuiTextLabel::Left);
            kGuiSetBrushes(btn, "menu_n", "menu_h", "menu_h");
            layout->AttachForm(btn, kGuiFormLayout::Left, 0.0f);
            layout->AttachForm(btn, kGuiFormLayout::Right, 0.0f);
            if (prev) {
                // Each button hangs below the previous one, stacking them in caption order from
                // the top.
                layout->AttachWidget(btn, kGuiFormLayout::Top, prev, 0.0f);
            } else {
                layout->AttachForm(btn, kGuiFormLayout::Top, 0.0f);
            }
            this->entryButtons.Append(kRef<kGuiTextButton>(btn));
            btn->OnShow();
            const float w = btn->GetTextExtent().x;
            // The widest text extent sets the menu width.
            width = w > width ? w : width;
            prev = btn;
        }
    }
    width += CaptionMargin;
    const float h = gui->ComputeScreenSpaceBrushSize("menu_n").y;
    // Every button gets the same fixed size, so the stack is exactly entries times h tall.
    for (int i = 0; i < this->entryButtons.Size(); i++) {
        this->entryButtons[i]->SetMinSize(vector2(width, h));
        this->entryButtons[i]->SetMaxSize(vector2(width, h));
    }
    // The menu's corner sits one pixel from the mouse. For example, 3 entries at h=0.03 make it
    // 0.09 tall before it is pushed back onto the screen.
    const vector2 corner = gui->GetMousePos() + gui->GetPixelSize();
    rectangle r(corner.x, corner.y, corner.x + width,
                corner.y + float(this->entries.Size()) * h);
    kGuiServer::MoveRectIntoScreen(r);
    this->SetRect(r);
    this->UpdateLayout(r);
}

void kGuiContextMenu::OnHide()
{
    for (int i = 0; i < this->entryButtons.Size(); i++) {
        kGuiReleaseChild(this->entryButtons[i]);
    }
    // The buttons are rebuilt on each show, so the list is emptied after releasing them.
    this->entryButtons.Clear();
    kGuiClientWindow::OnHide();
}

void kGuiContextMenu::OnEvent(const kGuiEvent& event)
{
    if (kGuiEvent::RButtonUp == event.GetType()) {
        const vector2& mouse = kGuiServer::Instance()->GetMousePos();
        for (int i = 0; i < this->entryButtons.Size(); i++) {
            kGuiTextButton* btn = this->entryButtons[i].IsValid() ? this->entryButtons[i].Get()
                                                                  : nullptr;
            // The selection counts only when the release comes from that button and the mouse is
            // still inside it.
            if (btn && btn == event.GetWidget() && btn->Inside(mouse)) {
                this->selectedIndex = i;
                kRef<kRoot> self(this);
                this->PostEvent(kGuiEvent::MenuEntrySelected);
                if (!self.IsValid()) {
                    // Posting may destroy the menu; if it survived, the loop stops at the first
                    // match.
                    return;
                }
                break;
            }
        }
        // Any right-button release closes the menu, whether or not an entry was hit.
        this->Close();
    }
    kGuiClientWindow::OnEvent(event);
}
