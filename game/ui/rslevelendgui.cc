/*
 * Builds the level-end tally when shown: a title with the level number, a three-column table of
 * nine rows, and the "more" button. The rows come from the rules server's statistics through
 * FillTally or FillTimedTally, which also write the credited total back as the new score. A
 * release of the button picks the next state by whether the part is chained and closes the window;
 * OnHide releases the three widgets.
 */
#include "game/ui/rslevelendgui.h"
#include "game/ui/rsscreenparts.h"
#include "game/ui/rsscreenrules.h"
#include "game/ui/rsstatuswindow.h"
#include "gui/kguievent.h"
#include "gui/kguiformlayout.h"
#include "gui/kguitextbutton.h"
#include "gui/kguitextlabel.h"
#include "gui/kguitexttable.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

// Gives the class its proper name and instance size and adds it to the kernel server with
// "kguiclientwindow"; NewObject creates instances through the module.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("UI::RsLevelEndGui");
    cl->SetInstanceSize(sizeof(UI::RsLevelEndGui));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(UI::RsLevelEndGui);
}

// Rows 0 to 8; rows 3 and 7 are never written here, leaving a gap before the bonus block and
// before the total.
const int TallyRows = 9;
const float ColumnWidths[] = { 0.25f, 0.12f, 0.1f };
// The time bonus of a world's last part, "360 x 100", fits its column in the
// game's font on the default display.
const float TableWidth = 1.08f;

/// The three cells of a row.
void SetRow(kGuiTextTable* table, int row, const kString& title, const kString& factor,
            const kString& value)
{
    table->SetText(0, row, title.Get());
    table->SetText(1, row, factor.Get());
    table->SetText(2, row, value.Get());
}

/// The rows both tallies share below their first: score, Cloudlord and
/// life bonus; returns the score with the life bonus.
int FillCommonRows(kGuiTextTable* table, int score, int cloudlords, int lives)
{
    // Each life is worth 500: 3 lives give 1500, and a score of 12000 returns 12000 + 1500 =
    // 13500.
    const int lifeBonus = lives * UI::RsLevelEndGui::LifeBonus;
    SetRow(table, 1, "Score", "", UI::RsNumber(score));
    // Cloudlord points were scored when the images showed: shown only.
    SetRow(table, 2, "Cloudlord ", UI::RsNumber(cloudlords) + " x 500",
           UI::RsNumber(cloudlords * UI::RsLevelEndGui::CloudlordPoints));
    SetRow(table, 4, "Bonus Points", "", "");
    SetRow(table, 5, "Life Bonus ", UI::RsNumber(lives) + " x 500", UI::RsNumber(lifeBonus));
    return score + lifeBonus;
}

} // namespace

namespace UI
{

const kClassModule RsLevelEndGui::Module = { "rslevelendgui", InitClass, NewObject };

RsLevelEndGui::RsLevelEndGui()
{
}

RsLevelEndGui::~RsLevelEndGui()
{
}

//------------------------------------------------------------------------------
int
RsLevelEndGui::KillPercent(int killed, int enemies)
{
    // Equal counts cover zero of zero, and a non-positive enemy count would otherwise divide by
    // zero or give a negative share.
    if (killed == enemies || enemies <= 0) {
        return 100;
    }
    // In integers, so no rounding of 100 / enemies can cost a percent.
    const int percent = killed * 100 / enemies;
    // The multiply comes first: 7 of 9 gives 700 / 9 = 77. The cap catches more kills than
    // enemies.
    return percent > 100 ? 100 : percent;
}

bool
RsLevelEndGui::IsTimedLevel(int levelNumber)
{
    return 6 == levelNumber || 12 == levelNumber || 17 == levelNumber;
}

kString
RsLevelEndGui::MinutesSeconds(int seconds)
{
    return RsStatusWindow::TimeText(double(seconds));
}

void
RsLevelEndGui::FillTally(kGuiTextTable* table)
{
    RsScreenRules* rules = RsScreenRules::Instance();
    const int percent = KillPercent(rules->GetStatKills(), rules->GetStatEnemies());
    SetRow(table, 0, "Robots Defeated", "", RsNumber(percent) + "%");
    int total = FillCommonRows(table, rules->GetScore(), rules->GetStatCloudlords(),
                               rules->GetStatLives());
    // Only a full kill rate earns the perfect bonus, and it joins the total before the total row
    // is written.
    if (100 == percent) {
        SetRow(table, 6, "Perfect Bonus", "", RsNumber(PerfectBonus));
        total += PerfectBonus;
    }
    SetRow(table, 8, "Total Score", "", RsNumber(total));
    // Each call adds the bonuses on top of the rules' current score.
    rules->SetScore(total);
}

void
RsLevelEndGui::FillTimedTally(kGuiTextTable* table)
{
    RsScreenRules* rules = RsScreenRules::Instance();
    const double time = rules->GetStatTime();
    // A time left of zero or less counts as 0 seconds and fractions are cut off: 83.7 seconds give
    // 83, a bonus of 83 x 100 = 8300.
    const int t = time > 0.0 ? int(time) : 0;
    SetRow(table, 0, "Time Left", "", MinutesSeconds(t));
    int total = FillCommonRows(table, rules->GetScore(), rules->GetStatCloudlords(),
                               rules->GetStatLives());
    SetRow(table, 6, "Time Bonus ", RsNumber(t) + " x 100", RsNumber(t * TimeBonus));
    total += t * TimeBonus;
    SetRow(table, 8, "Total Score", "", RsNumber(total));
    rules->SetScore(total);
}

//------------------------------------------------------------------------------
void
RsLevelEndGui::OnShow()
{
    RsPrepareScreen(this, "rsendabrechnung");
    kGuiClientWindow::OnShow();
    kGuiFormLayout* layout = this->GetFormLayout();
    RsScreenRules* rules = RsScreenRules::Instance();
    // The rules keep a zero-based index: index 5 shows "Statistics Level 6" and picks the timed
    // tally.
    const int levelNumber = rules->GetCurrentLevelIndex() + 1;

    kGuiTextLabel* label =
        static_cast<kGuiTextLabel*>(RsNewWidget(layout, "kguitextlabel", "levellabel"));
    label->SetText((kString("Statistics Level ") + RsNumber(levelNumber)).Get());
    label->SetFont("FontRsIngame42");
    label->SetAlignment(kGuiTextLabel::Center);
    label->SetColor(RsWhite);
    label->SetClipping(false);
    const vector2 extent = label->GetTextExtent();
    // Pinning minimum and maximum size to the text's extent gives the label exactly the text's
    // size, so centring it centres the words.
    label->SetMinSize(extent);
    label->SetMaxSize(extent);
    RsAttachCentre(layout, label, 0.48f, 0.2f);
    label->Show();
    this->refLevelLabel = label;

    kGuiTextTable* table =
        static_cast<kGuiTextTable*>(RsNewWidget(layout, "kguitexttable", "statustable"));
    table->SetFont("FontRsIngame32");
    table->SetTableSize(3, TallyRows);
    table->SetNumColAttrs(3);
    table->SetColAttrs(0, RsWhite, kGuiTextLabel::Left, ColumnWidths[0]);
    table->SetColAttrs(1, RsWhite, kGuiTextLabel::Right, ColumnWidths[1]);
    table->SetColAttrs(2, RsWhite, kGuiTextLabel::Right, ColumnWidths[2]);
    RsAttachCentre(layout, table, 0.75f, 0.5f);
    if (IsTimedLevel(levelNumber)) {
        this->FillTimedTally(table);
    } else {
        this->FillTally(table);
    }
    RsShowTable(table, "FontRsIngame32", ColumnWidths, TableWidth);
    this->refStatusTable = table;

    kGuiTextButton* more = RsNewMoreButton(layout, "FontVt");
    this->refMoreButton = more;

    layout->SetRect(rectangle(0.0f, 0.0f, 1.0f, 1.0f));
    rules->PlayMusic("PRRSEndscreen");
}

void
RsLevelEndGui::OnHide()
{
    RsReleaseChild(this->refMoreButton, "!this->refMoreButton.isvalid()");
    RsReleaseChild(this->refStatusTable, "!this->refStatusTable.isvalid()");
    RsReleaseChild(this->refLevelLabel, "!this->refLevelLabel.isvalid()");
    kGuiClientWindow::OnHide();
}

void
RsLevelEndGui::OnEvent(const kGuiEvent& event)
{
    const kGuiWidget* w = event.GetWidget();
    // The widget is compared with the live button reference, so events of other widgets, or after
    // the button was released, do nothing here.
    if (kGuiEvent::ButtonUp == event.GetType() && w && this->refMoreButton.IsValid() &&
        w == this->refMoreButton.Get()) {
        // A chained part goes straight on to the next one; otherwise the game returns to
        // "AssayMenuMain".
        if (RsScreenRules::Instance()->IsChained()) {
            RsContinueWithCurrentLevel();
        } else {
            RsScreenRules::Instance()->SetRequestedState("AssayMenuMain");
        }
        this->Close();
    }
    // The base class still sees every event, handled or not.
    kGuiClientWindow::OnEvent(event);
}

} // namespace UI
