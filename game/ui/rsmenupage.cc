/*
 * Shared body of the menu pages: OnShow builds the backdrop, an empty label and the button row,
 * OnHide releases them, and OnEvent turns a button release into that button's action. RsMainMenu
 * only passes the three constructor arguments.
 */
#include "game/ui/rsmenupage.h"
#include "game/ui/rsscreenrules.h"
#include "gui/kguievent.h"
#include "gui/kguiformlayout.h"
#include "gui/kguitextlabel.h"

namespace UI
{

// The two strings are kept as pointers, not copied, so they must outlive the page; string literals
// do.
RsMenuPage::RsMenuPage(const char* bg, const char* ret, RsMenuButtons::Button own) :
    background(bg),
    returnState(ret),
    ownButton(own)
{
}

RsMenuPage::~RsMenuPage()
{
}

void
RsMenuPage::OnShow()
{
    RsPrepareScreen(this, this->background);
    kGuiClientWindow::OnShow();

    kGuiFormLayout* layout = this->GetFormLayout();
    kGuiTextLabel* label =
        static_cast<kGuiTextLabel*>(RsNewWidget(layout, "kguitextlabel", "menulabel"));
    label->SetText("");
    label->SetFont("FontRsIngame28");
    label->SetColor(RsWhite);
    RsAttachCentre(layout, label, 0.5f, 0.25f);
    label->Show();
    this->refMenuLabel = label;

    this->buttons.Create(layout);
    layout->SetRect(rectangle(0.0f, 0.0f, 1.0f, 1.0f));
}

void
RsMenuPage::OnHide()
{
    this->buttons.Release();
    RsReleaseChild(this->refMenuLabel, "!this->refMenuLabel.isvalid()");
    kGuiClientWindow::OnHide();
}

void
RsMenuPage::OnEvent(const kGuiEvent& event)
{
    const RsMenuButtons::Button button = this->buttons.Which(event.GetWidget());
    // Which is asked for every event, but only a release on a button other than the page's own one
    // acts.
    if (kGuiEvent::ButtonUp == event.GetType() && RsMenuButtons::None != button &&
        button != this->ownButton) {
        RsScreenRules* rules = RsScreenRules::Instance();
        // Start stops the title music before the button sound plays.
        if (RsMenuButtons::Start == button) {
            rules->StopNamedSound(RsTitleMusic);
        }
        rules->PlayNamedSound(RsButtonSound);
        RsMenuButtons::Act(button, this->returnState);
        this->Close();
    }
    kGuiClientWindow::OnEvent(event);
}

} // namespace UI
