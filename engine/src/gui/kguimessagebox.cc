/*
 * A movable, fixed-size client window that shows a text, an optional icon and no, one or two
 * buttons, as set by type. OnShow builds the children into the window's form layout and sizes the
 * window from its background brush, grown to fit the text when autoSize is set. It then centres
 * the window at 0.5, 0.5. OnHide releases the children. A click on Ok or Cancel closes the window
 * and calls OnOk or OnCancel, then posts DialogOk or DialogCancel if the window still exists.
 */
#include "gui/kguimessagebox.h"
#include "kguichildren.h"
#include "gui/kguibutton.h"
#include "gui/kguiformlayout.h"
#include "gui/kguiserver.h"
#include "gui/kguiskin.h"
#include "gui/kguitextbutton.h"
#include "gui/kguitextlabel.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiMessageBox");
    cl->SetInstanceSize(sizeof(kGuiMessageBox));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiMessageBox);
}

const float Gap = 0.005f;
/// The text is given this much room around its extent with auto size.
const float AutoSizeFactor = 1.2f;

} // namespace

const kClassModule kGuiMessageBox::Module = { "kguimessagebox", InitClass, NewObject };

kGuiMessageBox::kGuiMessageBox() :
    okText("Ok"),
    cancelText("Cancel"),
    type(OkButton),
    autoSize(false)
{
}

kGuiMessageBox::~kGuiMessageBox()
{
}

void kGuiMessageBox::OnOk()
{
}

void kGuiMessageBox::OnCancel()
{
}

void kGuiMessageBox::SetText(const char* t)
{
    k_assert(t);
    this->text = t;
}

void kGuiMessageBox::SetOkText(const char* t)
{
    k_assert(t);
    this->okText = t;
}

void kGuiMessageBox::SetCancelText(const char* t)
{
    k_assert(t);
    this->cancelText = t;
}

void kGuiMessageBox::SetIconBrush(const char* name)
{
    k_assert(name);
    this->iconBrush = name;
}

//------------------------------------------------------------------------------
void kGuiMessageBox::OnShow()
{
    kGuiServer* gui = kGuiServer::Instance();
    kGuiSkin* skin = gui->GetSkin();
    k_assert(skin);
    this->SetMovable(true);
    this->SetResizable(false);
    this->SetCloseButton(false);
    // A brush named before OnShow is kept; only an unnamed one gets the default.
    if (!this->defaultBrush.HasName()) {
        this->defaultBrush.SetName("bgmessagebox");
    }
    kGuiClientWindow::OnShow();

    kGuiFormLayout* layout = this->refFormLayout.Get();
    kGuiTextLabel* label = nullptr;
    {
        kGuiWorkingObject cwd(layout);
        label = static_cast<kGuiTextLabel*>(kGuiNewWidget("kguitextlabel", "TextLabel"));
        label->SetText(this->text.Get());
        label->SetFont(skin->GetWindowFont().Get());
        label->SetColor(skin->GetTextColor());
        label->SetClipping(false);
        label->SetAlignment(kGuiTextLabel::Center);
        label->SetVCenter(true);
        label->SetWordBreak(true);
        // The label fills the layout from its top; its left, right and bottom come from the icon
        // and button rules below.
        layout->AttachForm(label, kGuiFormLayout::Top, 0.0f);
        this->refTextLabel = label;

        kGuiButton* icon = nullptr;
        if (!this->iconBrush.IsEmpty()) {
            icon = static_cast<kGuiButton*>(kGuiNewWidget("kguibutton", "iconbutton"));
            icon->SetDisabledBrush(this->iconBrush.Get());
            const vector2 size = gui->ComputeScreenSpaceBrushSize(this->iconBrush.Get());
            // Min and max size both equal the brush's screen size, so the size limits hold the
            // icon at exactly that size whatever its rules give.
            icon->SetMinSize(size);
            icon->SetMaxSize(size);
            icon->SetEnabled(false);
            icon->OnShow();
            // The negative offsets put the icon slightly beyond the layout's left and top edges.
            layout->AttachForm(icon, kGuiFormLayout::Left, -0.007f);
            layout->AttachForm(icon, kGuiFormLayout::Top, -0.01f);
            layout->AttachWidget(label, kGuiFormLayout::Left, icon, 0.0f);
            this->refIconButton = icon;
        } else {
            layout->AttachForm(label, kGuiFormLayout::Left, 0.0f);
        }

        if (NoButtons == this->type) {
            layout->AttachForm(label, kGuiFormLayout::Right, Gap);
            layout->AttachForm(label, kGuiFormLayout::Bottom, Gap);
        } else {
            const char* font = skin->GetButtonFont().Get();
            kGuiTextButton* ok = kGuiNewDialogButton("OkButton", this->okText.Get(), font);
            // With an icon, Ok sits Gap right of it. A lone Ok without an icon is centred, and Ok
            // with Cancel starts at the left edge.
            if (icon) {
                layout->AttachWidget(ok, kGuiFormLayout::Left, icon, Gap);
            } else if (OkButton == this->type) {
                layout->AttachPos(ok, kGuiFormLayout::HCenter, 0.5f);
            } else {
                layout->AttachForm(ok, kGuiFormLayout::Left, Gap);
            }
            layout->AttachForm(ok, kGuiFormLayout::Bottom, Gap);
            layout->AttachForm(label, kGuiFormLayout::Right, Gap);
            // The text ends Gap above the Ok button.
            layout->AttachWidget(label, kGuiFormLayout::Bottom, ok, Gap);
            ok->OnShow();
            this->refOkButton = ok;
            if (OkCancelButtons == this->type) {
                kGuiTextButton* cancel = kGuiNewDialogButton("CancelButton",
                                                             this->cancelText.Get(), font);
                layout->AttachForm(cancel, kGuiFormLayout::Right, Gap);
                layout->AttachForm(cancel, kGuiFormLayout::Bottom, Gap);
                cancel->OnShow();
                this->refCancelButton = cancel;
            }
        }
    }
    label->OnShow();

    // The brush's size, or the text's with room around it where larger.
    vector2 size = gui->ComputeScreenSpaceBrushSize(this->defaultBrush.GetName());
    // Example: a brush of 0.4 by 0.1 and a text extent of 0.3 by 0.1, which the factor makes 0.36
    // by 0.12, give a window of 0.4 by 0.12.
    if (this->autoSize) {
        const vector2 extent = label->GetTextExtent() * AutoSizeFactor;
        size.x = extent.x > size.x ? extent.x : size.x;
        size.y = extent.y > size.y ? extent.y : size.y;
    }
    // Equal min and max sizes keep the window at this size.
    this->SetMinSize(size);
    this->SetMaxSize(size);
    // For a width of 0.4 the window spans 0.3 to 0.7, centred at 0.5, 0.5.
    const rectangle r(0.5f - size.x / 2, 0.5f - size.y / 2, 0.5f + size.x / 2, 0.5f + size.y / 2);
    this->SetRect(r);
    this->UpdateLayout(r);
}

void kGuiMessageBox::OnHide()
{
    kGuiReleaseChild(this->refTextLabel);
    kGuiReleaseChild(this->refOkButton);
    kGuiReleaseChild(this->refCancelButton);
    kGuiReleaseChild(this->refIconButton);
    kGuiClientWindow::OnHide();
}

void kGuiMessageBox::OnEvent(const kGuiEvent& event)
{
    const kGuiWidget* w = event.GetWidget();
    if (kGuiEvent::ButtonUp == event.GetType() && w) {
        kRef<kRoot> self(this);
        if (this->refOkButton.IsValid() && w == this->refOkButton.Get()) {
            // Close runs before OnOk. The event is posted only if self shows the window still
            // exists afterwards.
            this->Close();
            this->OnOk();
            if (self.IsValid()) {
                this->PostEvent(kGuiEvent::DialogOk);
            }
        } else if (this->refCancelButton.IsValid() && w == this->refCancelButton.Get()) {
            this->Close();
            this->OnCancel();
            if (self.IsValid()) {
                this->PostEvent(kGuiEvent::DialogCancel);
            }
        }
        // If closing destroyed the window, the base class must not see the event.
        if (!self.IsValid()) {
            return;
        }
    }
    kGuiClientWindow::OnEvent(event);
}
