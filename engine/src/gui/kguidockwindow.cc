/*
 * Builds a bar of image buttons along the bottom centre of the screen from the Buttons table. Each
 * button opens a tool window, toggles the system GUI, or requests quit. OnShow strips the window's
 * chrome, creates the buttons in a form layout chained left to right, and sizes the window to fit
 * them. OnHide releases the buttons again. OnEvent maps a button release back to its table row,
 * and refButtons holds the references it compares against.
 */
#include "gui/kguidockwindow.h"
#include "kguichildren.h"
#include "gui/kguibutton.h"
#include "gui/kguiformlayout.h"
#include "gui/kguiserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "kernel/kscriptserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiDockWindow");
    cl->SetInstanceSize(sizeof(kGuiDockWindow));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiDockWindow);
}

// One row of the dock's table. brush is a base name: "_n", "_p" and "_h" are appended to it to
// form the three brushes passed to kGuiSetBrushes.
struct DockButton
{
    const char* name;
    const char* brush;
    const char* tooltip;
    /// The window class a release opens, or null for the two actions.
    const char* windowClass;
};

// The order of the rows sets the left-to-right placement of the buttons, and HideIndex and
// QuitIndex must point at the two rows that have a null windowClass.
const DockButton Buttons[kGuiDockWindow::NumButtons] = {
    { "ConsoleButton", "console", "Command Console", "kguiconsolewindow" },
    { "TexBrowserButton", "texbrowser", "Texture Browser", "kguitexbrowserwindow" },
    { "GfxBrowserButton", "gfxbrowser", "Graphics Browser", "kguigraphicsbrowserwindow" },
    { "SceneControlButton", "contrwindow", "Scene Control", "kguiscenecontrolwindow" },
    { "WatcherButton", "dbgwindow", "Debug Watchers", "kguiwatcherwindow" },
    { "SysInfoButton", "syswindow", "System Info", "kguisysteminfowindow" },
    { "AdjustDisplayButton", "disp", "Adjust Display", "kguiadjustdisplaywindow" },
    { "HideButton", "hidegui", "Hide System GUI", nullptr },
    { "QuitButton", "quit", "Quit Application", nullptr },
};

// These indices must match the Hide and Quit rows of Buttons. Reordering the table requires
// updating them.
const int HideIndex = 7;
const int QuitIndex = 8;

} // namespace

const kClassModule kGuiDockWindow::Module = { "kguidockwindow", InitClass, NewObject };

// refScriptServer is bound by path to the script server. refButtons has one slot per button, and
// OnShow fills them.
kGuiDockWindow::kGuiDockWindow() :
    refScriptServer("/sys/servers/script"),
    refButtons(NumButtons)
{
}

kGuiDockWindow::~kGuiDockWindow()
{
}

// Returns null when the slot holds no live button, such as before the first OnShow. index is not
// range-checked.
kGuiButton* kGuiDockWindow::GetButton(int index) const
{
    const kRef<kGuiButton>& ref = this->refButtons[index];
    return ref.IsValid() ? ref.Get() : nullptr;
}

void kGuiDockWindow::OnShow()
{
    // The dock cannot be moved, resized or closed and has no title bar. These are set before the
    // base OnShow runs.
    this->SetMovable(false);
    this->SetResizable(false);
    this->SetCloseButton(false);
    this->SetTitleBar(false);
    kGuiClientWindow::OnShow();

    kGuiServer* gui = kGuiServer::Instance();
    // Every button takes the size of the console normal brush, so all dock brushes are expected to
    // share that size.
    const vector2 size = gui->ComputeScreenSpaceBrushSize("console_n");
    kGuiFormLayout* layout = this->refFormLayout.Get();
    {
        kGuiWorkingObject cwd(layout);
        kGuiButton* prev = nullptr;
        for (int i = 0; i < NumButtons; i++) {
            const DockButton& def = Buttons[i];
            kGuiButton* btn = static_cast<kGuiButton*>(kGuiNewWidget("kguibutton", def.name));
            const kString brush(def.brush);
            kGuiSetBrushes(btn, (brush + "_n").Get(), (brush + "_p").Get(),
                           (brush + "_h").Get());
            btn->SetMinSize(size);
            btn->SetMaxSize(size);
            btn->SetTooltip(def.tooltip);
            // Each button spans the full height of the layout. The first button is pinned to the
            // form's left edge and each later one to its predecessor, and the last button is also
            // pinned to the right edge, so the row fills the window.
            layout->AttachForm(btn, kGuiFormLayout::Top, 0.0f);
            layout->AttachForm(btn, kGuiFormLayout::Bottom, 0.0f);
            if (prev) {
                layout->AttachWidget(btn, kGuiFormLayout::Left, prev, 0.0f);
            } else {
                layout->AttachForm(btn, kGuiFormLayout::Left, 0.0f);
            }
            if (NumButtons - 1 == i) {
                layout->AttachForm(btn, kGuiFormLayout::Right, 0.0f);
            }
            btn->OnShow();
            this->refButtons[i] = btn;
            prev = btn;
        }
    }
    // The window is exactly as wide as the buttons and sits centred at the bottom. For example,
    // nine buttons of width 0.05 give w = 0.45, so x runs from 0.275 to 0.725 and y runs from 1 -
    // size.y to 1.
    const float w = NumButtons * size.x;
    const rectangle r(0.5f - w / 2, 1.0f - size.y, 0.5f + w / 2, 1.0f);
    this->SetRect(r);
    this->UpdateLayout(r);
}

void kGuiDockWindow::OnHide()
{
    // The buttons are rebuilt on every OnShow, so each hide releases all of them.
    for (int i = 0; i < NumButtons; i++) {
        kGuiReleaseChild(this->refButtons[i]);
    }
    kGuiClientWindow::OnHide();
}

void kGuiDockWindow::OnEvent(const kGuiEvent& event)
{
    const kGuiWidget* w = event.GetWidget();
    // Only button releases that carry a widget are matched. Every event, handled or not, is still
    // passed to the base class below.
    if (kGuiEvent::ButtonUp == event.GetType() && w) {
        for (int i = 0; i < NumButtons; i++) {
            if (!this->refButtons[i].IsValid() || w != this->refButtons[i].Get()) {
                continue;
            }
            // self detects whether the action destroyed this window. If it did, the method returns
            // before touching members or the base handler.
            kRef<kRoot> self(this);
            if (Buttons[i].windowClass) {
                // A row with a window class opens a new window of that class. The two rows without
                // a class are dispatched by their index instead.
                kGuiServer::Instance()->NewWindow(Buttons[i].windowClass, true);
            } else if (HideIndex == i) {
                kGuiServer::Instance()->ToggleSystemGui();
            } else if (QuitIndex == i) {
                this->refScriptServer->SetQuitRequested(true);
            }
            if (!self.IsValid()) {
                return;
            }
            break;
        }
    }
    kGuiClientWindow::OnEvent(event);
}
