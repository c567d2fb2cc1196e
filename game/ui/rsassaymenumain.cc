/*
 * Registers UI::RsAssayMenuMain with the kernel as a kguiclientwindow subclass and builds the
 * screen shown between levels. OnShow takes the background from WorldEndBrush for the current
 * level index and plays the end-screen sound only when that lookup finds a picture. It then adds
 * an empty label and a "more" button and keeps both in references. A release of that button either
 * requests the "Highscore" state after LastLevel or continues the current level, and then closes
 * the window. OnHide releases both children before the base class hides.
 */
#include "game/ui/rsassaymenumain.h"
#include "game/ui/rsscreenparts.h"
#include "game/ui/rsscreenrules.h"
#include "gui/kguievent.h"
#include "gui/kguiformlayout.h"
#include "gui/kguitextbutton.h"
#include "gui/kguitextlabel.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

// The kernel calls this to describe the class: its name, its instance size and kguiclientwindow as
// the class it derives from.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("UI::RsAssayMenuMain");
    cl->SetInstanceSize(sizeof(UI::RsAssayMenuMain));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

// The module's factory: each call makes one new RsAssayMenuMain.
kRoot* NewObject()
{
    return kNew(UI::RsAssayMenuMain);
}


} // namespace

namespace UI
{

const kClassModule RsAssayMenuMain::Module = { "rsassaymenumaingui", InitClass, NewObject };
const char* const RsAssayMenuMain::LastLevel = "levels:scrollevel3_part5.xml";

RsAssayMenuMain::RsAssayMenuMain()
{
}

RsAssayMenuMain::~RsAssayMenuMain()
{
}

const char*
RsAssayMenuMain::WorldEndBrush(int levelIndex)
{
    // Only the three world-end indices map to a picture. For example, index 11 gives
    // "pause_screen2_bg", while index 10 gives null, which OnShow passes on as the background.
    switch (levelIndex) {
    case 5: return "pause_screen1_bg";
    case 11: return "pause_screen2_bg";
    case 16: return "pause_screen3_bg";
    default: return nullptr;
    }
}

void
RsAssayMenuMain::OnShow()
{
    RsScreenRules* rules = RsScreenRules::Instance();
    const char* background = WorldEndBrush(rules->GetCurrentLevelIndex());
    RsPrepareScreen(this, background);
    // The end-screen sound plays only after a world's last part, so ordinary between-level screens
    // stay silent.
    if (background) {
        rules->PlayNamedSound("PRRSEndscreen");
    }
    kGuiClientWindow::OnShow();
    kGuiFormLayout* layout = this->GetFormLayout();

    kGuiTextLabel* label =
        static_cast<kGuiTextLabel*>(RsNewWidget(layout, "kguitextlabel", "menulabel"));
    label->SetText("");
    label->SetFont("FontVt");
    label->SetColor(RsWhite);
    RsAttachCentre(layout, label, 0.5f, 0.25f);
    label->Show();
    // The reference lets OnHide release the label.
    this->refMenuLabel = label;

    kGuiTextButton* more = RsNewMoreButton(layout, "FontRsIngame32");
    this->refContinueButton = more;

    layout->SetRect(rectangle(0.0f, 0.0f, 1.0f, 1.0f));
}

void
RsAssayMenuMain::OnHide()
{
    // Children are released in the reverse order of their creation, before the base class hides
    // the window.
    RsReleaseChild(this->refContinueButton, "!this->refContinueButton.isvalid()");
    RsReleaseChild(this->refMenuLabel, "!this->refMenuLabel.isvalid()");
    kGuiClientWindow::OnHide();
}

void
RsAssayMenuMain::OnEvent(const kGuiEvent& event)
{
    const kGuiWidget* w = event.GetWidget();
    // Only a button release on the continue button counts. Checking IsValid first keeps events
    // that arrive after OnHide from matching a released widget.
    if (kGuiEvent::ButtonUp == event.GetType() && w && this->refContinueButton.IsValid() &&
        w == this->refContinueButton.Get()) {
        RsScreenRules* rules = RsScreenRules::Instance();
        // This compares the level's path with LastLevel, so only the final level goes to the
        // highscore screen.
        if (rules->GetCurrentLevel() == LastLevel) {
            rules->SetRequestedState("Highscore");
        } else {
            RsContinueWithCurrentLevel();
        }
        // The window closes whichever branch ran, and the event still reaches the base class
        // afterwards.
        this->Close();
    }
    kGuiClientWindow::OnEvent(event);
}

} // namespace UI
