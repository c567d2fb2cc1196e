/*
 * Shows the difficulty page: a backdrop and three picture buttons stacked at 0.6, 0.7 and 0.8 of
 * the screen's height. A release on one of them stores its difficulty, sets the rules up for a
 * game started from the menu, requests "LoadLevel" and closes the page; the escape input hides it
 * instead. OnHide releases the three buttons.
 */
#include "game/ui/rsmissionoptionmenu.h"
#include "game/ui/rsscreenparts.h"
#include "game/ui/rsscreenrules.h"
#include "gui/kguibutton.h"
#include "gui/kguievent.h"
#include "gui/kguiformlayout.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("UI::RsMissionOptionMenu");
    cl->SetInstanceSize(sizeof(UI::RsMissionOptionMenu));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(UI::RsMissionOptionMenu);
}

// Pressed and highlighted share the highlight brush and disabled looks like normal; the button
// takes the size of its normal brush, centred horizontally at height v.
kGuiButton* NewChoice(kGuiFormLayout* layout, const char* name, const char* normal,
                      const char* highlight, float v)
{
    kGuiButton* button = static_cast<kGuiButton*>(UI::RsNewWidget(layout, "kguibutton", name));
    button->SetDefaultBrush(normal);
    button->SetPressedBrush(highlight);
    button->SetHighlightBrush(highlight);
    button->SetDisabledBrush(normal);
    UI::RsSizeToBrush(button, normal);
    UI::RsAttachCentre(layout, button, 0.5f, v);
    button->Show();
    return button;
}

} // namespace

namespace UI
{

const kClassModule RsMissionOptionMenu::Module = { "rsmissionoptionmenu", InitClass, NewObject };

RsMissionOptionMenu::RsMissionOptionMenu()
{
}

RsMissionOptionMenu::~RsMissionOptionMenu()
{
}

void
RsMissionOptionMenu::OnShow()
{
    RsPrepareScreen(this, "mission_options_bg");
    kGuiClientWindow::OnShow();
    kGuiFormLayout* layout = this->GetFormLayout();
    this->refEasyButton = NewChoice(layout, "easyButton", "mission_options_easy_n",
                                    "mission_options_easy_h", 0.6f);
    this->refMediumButton = NewChoice(layout, "mediumButton", "mission_options_medium_n",
                                      "mission_options_medium_h", 0.7f);
    this->refHardButton = NewChoice(layout, "hardButton", "mission_options_hard_n",
                                    "mission_options_hard_h", 0.8f);
    layout->SetRect(rectangle(0.0f, 0.0f, 1.0f, 1.0f));
}

void
RsMissionOptionMenu::OnHide()
{
    RsReleaseChild(this->refEasyButton, "!this->refEasyButton.isvalid()");
    RsReleaseChild(this->refMediumButton, "!this->refMediumButton.isvalid()");
    RsReleaseChild(this->refHardButton, "!this->refHardButton.isvalid()");
    kGuiClientWindow::OnHide();
}

int
RsMissionOptionMenu::DifficultyOf(const kGuiWidget* widget) const
{
    // The array order is the difficulty: easy 0, medium 1, hard 2. A null widget, or a button
    // already released, matches none and gives -1.
    const kRef<kGuiButton>* const refs[] = { &this->refEasyButton, &this->refMediumButton,
                                             &this->refHardButton };
    for (int i = 0; i < 3; i++) {
        if (widget && refs[i]->IsValid() && refs[i]->Get() == widget) {
            return i;
        }
    }
    return -1;
}

void
RsMissionOptionMenu::OnEvent(const kGuiEvent& event)
{
    RsScreenRules* rules = RsScreenRules::Instance();
    const int difficulty = this->DifficultyOf(event.GetWidget());
    // Any other event type, or a widget that is no difficulty button, skips the start.
    if (kGuiEvent::ButtonUp == event.GetType() && difficulty >= 0) {
        rules->SetDifficulty(difficulty);
        rules->SetReturnState("AssayMenuMain");
        // Return state, menu flag and highscore list are set up before the state request, and the
        // app time restarts from 0.
        rules->SetMenuGameStarted(true);
        RsEnsureHighscoreLoaded();
        rules->SetRequestedState("LoadLevel");
        rules->SetAppTime(0.0);
        this->Close();
    }
    // Checked on every event, independent of any button: while the page is shown and escape is
    // active it is hidden, not closed.
    if (this->IsShown() && rules->IsInputActive("escape")) {
        this->Hide();
    }
    kGuiClientWindow::OnEvent(event);
}

} // namespace UI
