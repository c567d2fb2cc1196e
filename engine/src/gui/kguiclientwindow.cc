/*
 * A movable, resizable window frame that builds a title bar, a close button, a size button and a
 * form layout as children when shown, and releases them when hidden. OnShow and OnHide must
 * alternate, and UpdateLayout places the children from the window's size whenever SetRect runs
 * while shown. A button press on the title bar or the size button starts a drag, OnMouseMoved
 * applies it from the saved start rectangle and mouse position, and the button's release ends it.
 * Releasing the close button closes the window.
 */
#include "gui/kguiclientwindow.h"
#include "kguichildren.h"
#include "gui/kguibutton.h"
#include "gui/kguiformlayout.h"
#include "gui/kguiserver.h"
#include "gui/kguiskin.h"
#include "gui/kguitextbutton.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

// Registers the class with the kernel server under kguiwindow, the class whose handlers this one
// chains to, and adds the script commands.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiClientWindow");
    cl->SetInstanceSize(sizeof(kGuiClientWindow));
    ks->AddClass("kguiwindow", cl);
    kGuiClientWindow::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiClientWindow);
}

/// Gap between the close button and the window's right edge.
const float CloseButtonMargin = 0.005f;
const double DefaultFadeTime = 0.2;

} // namespace

const kClassModule kGuiClientWindow::Module = { "kguiclientwindow", InitClass, NewObject };

kGuiClientWindow::kGuiClientWindow() :
    title("NoTitle"),
    windowFlags(Movable | Resizable | CloseButton | TitleBar),
    moving(false),
    resizing(false),
    titleBarHeight(0.0f)
{
    this->rect = rectangle(0.1f, 0.1f, 0.6f, 0.6f);
    this->fadeInTime = DefaultFadeTime;
    this->fadeOutTime = DefaultFadeTime;
}

kGuiClientWindow::~kGuiClientWindow()
{
}

//------------------------------------------------------------------------------
void kGuiClientWindow::OnShow()
{
    // Each frame reference must be empty, which holds only if OnHide ran since the previous
    // OnShow.
    k_assert(!this->refCloseButton.IsValid());
    k_assert(!this->refSizeButton.IsValid());
    k_assert(!this->refTitleBar.IsValid());
    k_assert(!this->refFormLayout.IsValid());
    kGuiServer* gui = kGuiServer::Instance();
    kGuiSkin* skin = gui->GetSkin();
    k_assert(skin);

    if (!this->defaultBrush.HasName()) {
        this->defaultBrush.SetName("window");
    }
    this->titleBarHeight = gui->ComputeScreenSpaceBrushSize("titlebar").y;
    // Example: a title bar 0.04 high gives a minimum window size of 0.2 by 0.08.
    this->minSize.Set(5.0f * this->titleBarHeight, 2.0f * this->titleBarHeight);

    this->CreateFrameChildren(skin);

    // The frame is laid out here: the shown flag is only set after OnShow,
    // so SetRect alone would leave a freshly shown frame unplaced.
    this->UpdateLayout(this->rect);
    gui->RegisterEventListener(this);
    kGuiWindow::OnShow();
}

void kGuiClientWindow::CreateFrameChildren(const kGuiSkin* skin)
{
    kGuiWorkingObject cwd(this);
    if (this->HasTitleBar()) {
        kGuiTextButton* bar = static_cast<kGuiTextButton*>(kGuiNewWidget("kguitextbutton",
                                                                         "TitleBar"));
        kGuiSetBrushes(bar, "titlebar", "titlebar", "titlebar");
        bar->SetText(this->title.Get());
        bar->SetColor(skin->GetTitleTextColor());
        bar->SetPressedOffset(vector2(0.0f, 0.0f));
        bar->SetSticky(this->IsMovable());
        bar->OnShow();
        this->refTitleBar = bar;
    }
    if (this->HasCloseButton()) {
        kGuiButton* btn = static_cast<kGuiButton*>(kGuiNewWidget("kguibutton", "CloseButton"));
        kGuiSetBrushes(btn, "close_n", "close_p", "close_h");
        btn->OnShow();
        this->refCloseButton = btn;
    }
    if (this->IsResizable()) {
        kGuiButton* btn = static_cast<kGuiButton*>(kGuiNewWidget("kguibutton", "SizeButton"));
        kGuiSetBrushes(btn, "size_n", "size_p", "size_h");
        btn->SetSticky(true);
        btn->OnShow();
        this->refSizeButton = btn;
    }
    // The form layout is made for every window, whatever its flags, and GetFormLayout hands it out
    // for content.
    this->refFormLayout = static_cast<kGuiFormLayout*>(kGuiNewWidget("kguiformlayout", "Layout"));
}

// Stops listening first, then releases the frame children, so GetFormLayout returns null until the
// next OnShow.
void kGuiClientWindow::OnHide()
{
    kGuiServer::Instance()->UnregisterEventListener(this);
    kGuiReleaseChild(this->refCloseButton);
    kGuiReleaseChild(this->refSizeButton);
    kGuiReleaseChild(this->refTitleBar);
    kGuiReleaseChild(this->refFormLayout);
    kGuiWindow::OnHide();
}

void kGuiClientWindow::SetRect(const rectangle& r)
{
    // While hidden, only the base rectangle changes; OnShow lays out the children from it later.
    if (this->shown) {
        this->UpdateLayout(r);
    }
    kGuiWindow::SetRect(r);
}

// Places the frame children in coordinates relative to r's own top-left corner, using only r's
// width and height.
void kGuiClientWindow::UpdateLayout(const rectangle& r)
{
    kGuiServer* gui = kGuiServer::Instance();
    kGuiSkin* skin = gui->GetSkin();
    k_assert(skin);
    const float width = r.Width();
    const float height = r.Height();
    const float h = this->titleBarHeight;
    const vector4& b = skin->GetWindowBorder();

    if (this->refCloseButton.IsValid()) {
        const vector2 s = gui->ComputeScreenSpaceBrushSize("close_n");
        // The close button is centred vertically in the title bar; e.g. width 0.5, h 0.04 and a
        // 0.03 square brush give 0.465, 0.005 to 0.495, 0.035.
        const float y0 = (h - s.y) * 0.5f;
        this->refCloseButton->SetRect(rectangle(width - s.x - CloseButtonMargin, y0,
                                                width - CloseButtonMargin, y0 + s.y));
    }
    float sizeButtonHeight = 0.0f;
    if (this->refSizeButton.IsValid()) {
        const vector2 s = gui->ComputeScreenSpaceBrushSize("size_n");
        sizeButtonHeight = s.y;
        this->refSizeButton->SetRect(rectangle(width - s.x, height - s.y, width, height));
    }
    if (this->refTitleBar.IsValid()) {
        this->refTitleBar->SetRect(rectangle(0.0f, 0.0f, width, h));
    }
    if (this->refFormLayout.IsValid()) {
        // The form fills the area inside the skin border (left x, top y, right z, bottom w), below
        // the title bar and above the size button.
        const float top = this->HasTitleBar() ? h : 0.0f;
        this->refFormLayout->SetRect(rectangle(b.x, top + b.y, width - b.z,
                                               height - sizeButtonHeight - b.w));
    }
}

//------------------------------------------------------------------------------
void kGuiClientWindow::OnEvent(const kGuiEvent& event)
{
    const kGuiWidget* w = event.GetWidget();
    const kGuiEvent::Type type = event.GetType();
    // Each branch checks IsValid before Get, since the frame children exist only while shown and
    // only for the enabled features.
    if (w && this->refTitleBar.IsValid() && w == this->refTitleBar.Get() && this->IsMovable()) {
        if (kGuiEvent::ButtonDown == type) {
            this->BeginMove();
        } else if (kGuiEvent::ButtonUp == type) {
            this->moving = false;
        }
    } else if (w && this->refCloseButton.IsValid() && w == this->refCloseButton.Get()) {
        if (kGuiEvent::ButtonUp == type) {
            this->Close();
        }
    } else if (w && this->refSizeButton.IsValid() && w == this->refSizeButton.Get()) {
        if (kGuiEvent::ButtonDown == type) {
            this->BeginResize();
        } else if (kGuiEvent::ButtonUp == type) {
            this->resizing = false;
        }
    }
    kGuiWindow::OnEvent(event);
}

bool kGuiClientWindow::OnMouseMoved(const vector2& mousePos)
{
    // Both drags work from the rectangle saved when they began plus the total mouse offset, rather
    // than adding up the steps of each move.
    const vector2 d = mousePos - this->dragStartMousePos;
    if (this->moving) {
        rectangle r = this->dragStartRect;
        r.Move(d);
        kGuiServer::MoveRectIntoScreen(r);
        this->SetRect(r);
    } else if (this->resizing) {
        // Resizing keeps the top-left corner and moves the bottom-right one; e.g. v0.x 0.1, start
        // v1.x 0.7 and an offset of -0.5 give 0.2, which the minimum width of 0.2 widens to 0.3.
        rectangle r(this->rect.v0, this->dragStartRect.v1 + d);
        if (r.Width() < this->minSize.x) {
            r.v1.x = r.v0.x + this->minSize.x;
        }
        if (r.Height() < this->minSize.y) {
            r.v1.y = r.v0.y + this->minSize.y;
        }
        // The far corner is clamped to 1 after the minimum size is applied, so at the screen edge
        // the clamp wins over the minimum.
        r.v1.x = r.v1.x > 1.0f ? 1.0f : r.v1.x;
        r.v1.y = r.v1.y > 1.0f ? 1.0f : r.v1.y;
        this->SetRect(r);
    }
    return kGuiWindow::OnMouseMoved(mousePos);
}

void kGuiClientWindow::BeginMove()
{
    k_assert(this->IsMovable());
    this->moving = true;
    this->dragStartMousePos = kGuiServer::Instance()->GetMousePos();
    this->dragStartRect = this->rect;
}

void kGuiClientWindow::BeginResize()
{
    k_assert(this->IsResizable());
    this->resizing = true;
    this->dragStartMousePos = kGuiServer::Instance()->GetMousePos();
    this->dragStartRect = this->rect;
}

// Marks every other child of this window's parent that has exactly the same class as dismissed.
// Siblings of other classes, derived ones included, are left alone, and a window without a parent
// does nothing.
void kGuiClientWindow::DismissSameClassWindows()
{
    kRoot* parent = this->GetParent();
    if (!parent) {
        return;
    }
    for (kRoot* o = parent->GetHead(); o; o = o->GetSucc()) {
        if (o != this && o->GetClass() == this->GetClass()) {
            static_cast<kGuiWindow*>(o)->SetDismissed(true);
        }
    }
}

//------------------------------------------------------------------------------
void kGuiClientWindow::SetTitle(const char* t)
{
    this->title = t;
    if (this->refTitleBar.IsValid()) {
        this->refTitleBar->SetText(this->title.Get());
    }
}

const char* kGuiClientWindow::GetTitle() const
{
    return this->title.IsEmpty() ? nullptr : this->title.Get();
}

// Sets or clears the bits of flag; e.g. clearing Resizable leaves Movable, CloseButton and
// TitleBar set. The frame children are built from the flags only at OnShow.
void kGuiClientWindow::SetFlag(int flag, bool on)
{
    if (on) {
        this->windowFlags |= flag;
    } else {
        this->windowFlags &= ~flag;
    }
}

void kGuiClientWindow::SetMovable(bool b)
{
    this->SetFlag(Movable, b);
}

void kGuiClientWindow::SetResizable(bool b)
{
    this->SetFlag(Resizable, b);
}

void kGuiClientWindow::SetCloseButton(bool b)
{
    this->SetFlag(CloseButton, b);
}

void kGuiClientWindow::SetTitleBar(bool b)
{
    this->SetFlag(TitleBar, b);
}

kGuiFormLayout* kGuiClientWindow::GetFormLayout() const
{
    return this->refFormLayout.IsValid() ? this->refFormLayout.Get() : nullptr;
}
