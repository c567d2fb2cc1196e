/*
 * Builds the highscore screen: a title, a ranked table of up to NumRows records, a name entry, a
 * "Continue" button, the shared menu buttons and a hidden prompt. OnShow creates the widgets and
 * fills the table from the rules' highscore, loading it first if needed. While the rules report a
 * new entry, OnFrame enables and places the name entry at that rank and shows the prompt. Return,
 * or a click on any button, commits the name and saves it. Only after a successful save does a
 * button act: Continue resumes or restarts the game, Start begins a new one, and the other menu
 * buttons go on with "MainMenu" as the state they return to. OnHide releases every child and drops
 * the highscore reference.
 */
#include "game/ui/rshighscoregui.h"
#include "game/ui/rsassaymenumain.h"
#include "game/ui/rsscreenrules.h"
#include "game/ui/rswidgets.h"
#include "gui/kguievent.h"
#include "gui/kguiformlayout.h"
#include "gui/kguitextbutton.h"
#include "gui/kguitextentry.h"
#include "gui/kguitextlabel.h"
#include "gui/kguitexttable.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

#include <cstring>

namespace
{

// Describes the class to the kernel: its name, its size and its base kguiclientwindow.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("UI::RsHighscoreGui");
    cl->SetInstanceSize(sizeof(UI::RsHighscoreGui));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

// Factory of the class module; each call makes one highscore screen.
kRoot* NewObject()
{
    return kNew(UI::RsHighscoreGui);
}

// The colour of the name while it is being typed; after the commit it turns white.
const vector4 EntryColour(1.0f, 0.25f, 0.01f, 1.0f);
// The colour of the prompt when the save fails, set apart from the white name prompt.
const vector4 FailureColour(1.0f, 0.35f, 0.3f, 1.0f);
const vector4 TitleColour(1.0f, 1.0f, 1.0f, 0.0f);
const char* const TableFont = "FontRsIngame32";
// Continue stays hidden on this level, as IsContinueShown shows.
const char* const FirstLevel = "levels:scrollevel1_part1.xml";
const char* const NamePrompt = "A new record! Type your name, then press Return or click a button.";
const char* const SaveFailedText = "The highscores could not be saved!";

/// Tops of the name entry by rank, level with the table's rows.
const float NameEntryTops[UI::RsHighscoreGui::NumRows] = {
    -0.475f, -0.393f, -0.306f, -0.226f, -0.143f, -0.058f, 0.027f, 0.112f, 0.196f, 0.28f,
};

// The shares of the four columns (rank, name, score and the word "points"), used when the table is
// built, when it is shown and when NamesLeft finds where the names start.
const float ColumnWidths[] = { 0.1f, 0.2f, 0.1f, 0.1f };
// What stands before each name in its column.
const char* const NameBlanks = "  ";
// NamesLeft returns this only when the table reference is not valid.
const float DefaultNamesLeft = 0.36f;
// Six-digit scores and "  points" fit their columns in the game's font on the
// default display.
const float TableWidth = 1.02f;

// Makes a table of 4 columns by NumRows rows. Rank and score are right-aligned so their digits
// line up, while name and "points" are left-aligned.
kGuiTextTable* NewScoreTable(kGuiFormLayout* layout)
{
    kGuiTextTable* table =
        static_cast<kGuiTextTable*>(UI::RsNewWidget(layout, "kguitexttable", "statustable"));
    table->SetFont(TableFont);
    table->SetTableSize(4, UI::RsHighscoreGui::NumRows);
    table->SetNumColAttrs(4);
    table->SetColAttrs(0, UI::RsWhite, kGuiTextLabel::Right, ColumnWidths[0]);
    table->SetColAttrs(1, UI::RsWhite, kGuiTextLabel::Left, ColumnWidths[1]);
    table->SetColAttrs(2, UI::RsWhite, kGuiTextLabel::Right, ColumnWidths[2]);
    table->SetColAttrs(3, UI::RsWhite, kGuiTextLabel::Left, ColumnWidths[3]);
    UI::RsAttachCentre(layout, table, 0.75f, 0.4f);
    return table;
}

// The prompt starts hidden; ShowPrompt sets its text and reveals it.
kGuiTextLabel* NewPrompt(kGuiFormLayout* layout)
{
    kGuiTextLabel* prompt =
        static_cast<kGuiTextLabel*>(UI::RsNewWidget(layout, "kguitextlabel", "promptlabel"));
    prompt->SetFont("FontRsIngame28");
    prompt->SetAlignment(kGuiTextLabel::Center);
    prompt->SetClipping(false);
    // Between "Continue" and the menu buttons.
    UI::RsAttachCentre(layout, prompt, 0.5f, 0.8f);
    prompt->SetShown(false);
    return prompt;
}

kGuiTextButton* NewContinueButton(kGuiFormLayout* layout)
{
    // A plate like the menu buttons', with the text written on it.
    kGuiTextButton* cont =
        UI::RsNewBrushButton(layout, "continuebutton", "btncontinue_n", "btncontinue_p", "Continue", TableFont);
    UI::RsAttachCentre(layout, cont, 0.5f, 0.7f);
    return cont;
}

// The entry starts disabled and is placed at the bottom. OnFrame enables it only when the rules
// report a new record, and PlaceNameEntry moves its left and top edges to that rank's row. Its
// length is capped at NameEntryLength characters.
kGuiTextEntry* NewNameEntry(kGuiFormLayout* layout)
{
    kGuiTextEntry* entry =
        static_cast<kGuiTextEntry*>(UI::RsNewWidget(layout, "kguitextentry", "HighscoreName"));
    entry->SetFont(TableFont);
    entry->SetAlignment(kGuiTextLabel::Left);
    entry->SetMaxLength(UI::RsHighscoreGui::NameEntryLength);
    entry->SetColor(EntryColour);
    entry->SetEmptyText("");
    entry->SetCursorBrush("textcursor");
    entry->SetRect(rectangle(0.1f, 0.8f, 0.7f, 0.9f));
    entry->SetEnabled(false);
    return entry;
}

} // namespace

namespace UI
{

const kClassModule RsHighscoreGui::Module = { "rshighscoregui", InitClass, NewObject };

// No name has been committed yet and no list is loaded; FillTable fetches the list on first use.
RsHighscoreGui::RsHighscoreGui() :
    listLoaded(false),
    nameEntered(false)
{
}

RsHighscoreGui::~RsHighscoreGui()
{
}

//------------------------------------------------------------------------------
float
RsHighscoreGui::NameEntryTop(int rank)
{
    // Ranks outside 0..NumRows-1 give 0.0. For example, rank 3 gives -0.226 and rank 12 gives 0.0.
    return (rank >= 0 && rank < NumRows) ? NameEntryTops[rank] : 0.0f;
}

const char*
RsHighscoreGui::PointsText(int points)
{
    // "1 point" but "0 points" and "250 points"; the two leading blanks keep the word apart from
    // the score.
    return 1 == points ? "  point" : "  points";
}

bool
RsHighscoreGui::IsContinueShown(const kString& currentLevel, bool gameCompleted)
{
    // On the first level there is nothing to continue, so the button is hidden.
    if (currentLevel == FirstLevel) {
        return false;
    }
    // After LastLevel with the game completed, Continue is also hidden. After LastLevel without
    // completion, or on any middle level, it is shown.
    return !(currentLevel == RsAssayMenuMain::LastLevel && gameCompleted);
}

void
RsHighscoreGui::FillTable(kGuiTextTable* table)
{
    // The highscore is fetched once per showing; OnHide clears the reference, so the next OnShow
    // fetches it again.
    if (!this->list.isvalid()) {
        RsEnsureHighscoreLoaded();
        this->list = RsScreenRules::Instance()->GetHighscore();
        this->listLoaded = true;
    }
    const Game::RsHighscore* highscore = this->list.get();
    const int count = highscore->GetNumPlayerRecords();
    // Rows stop at the smaller of the record count and NumRows, so 4 records fill rows 0 to 3 and
    // leave the others as they were.
    for (int i = 0; i < count && i < NumRows; i++) {
        const Game::RsHighscore::PlayerRecord& record = highscore->GetRecord(i);
        // The rank shown is one-based, so row 0 reads "1.".
        table->SetText(0, i, (RsNumber(i + 1) + ".").Get());
        table->SetText(1, i, (kString(NameBlanks) + record.name).Get());
        table->SetText(2, i, RsNumber(record.score).Get());
        table->SetText(3, i, PointsText(record.score));
    }
}

void
RsHighscoreGui::PlaceNameEntry(int rank)
{
    // The entry draws its text inside its border: it starts that far left
    // of the names, so that the typed name stands in their column.
    kGuiTextEntry* entry = this->refNameEntry.Get();
    // Only the left and top edges change; right and bottom keep what NewNameEntry set.
    rectangle r = entry->GetRect();
    r.v0.x = this->NamesLeft() - entry->GetBorder().x;
    r.v0.y = NameEntryTop(rank);
    entry->SetRect(r);
}

/// The table draws a name after its two blanks at its column's left: the
/// table's left, its border and the rank column's share of the width
/// inside the borders. Without the table, where the names stand on the
/// default display.
float
RsHighscoreGui::NamesLeft() const
{
    // The fallback applies when the table is not shown.
    if (!this->statusTable.IsValid()) {
        return DefaultNamesLeft;
    }
    const rectangle cells = this->statusTable->GetScreenSpaceRect();
    const float inner = cells.Width() - 2.0f * RsTableBorder;
    // For example, a table from x=0.1 to 0.9 with a border of 0.01 has an inner width of 0.78. The
    // names then start at 0.1 + 0.01 + 0.1*0.78 = 0.188, plus the width of the blanks in
    // TableFont.
    return cells.v0.x + RsTableBorder + ColumnWidths[0] * inner + RsTextWidth(TableFont, NameBlanks);
}

//------------------------------------------------------------------------------
void
RsHighscoreGui::OnShow()
{
    RsPrepareScreen(this, "menuhc_bg");
    kGuiClientWindow::OnShow();
    kGuiFormLayout* layout = this->GetFormLayout();
    RsScreenRules* rules = RsScreenRules::Instance();

    kGuiTextLabel* label =
        static_cast<kGuiTextLabel*>(RsNewWidget(layout, "kguitextlabel", "menulabel"));
    label->SetText("Highscore");
    label->SetFont("FontRsIngame42");
    label->SetAlignment(kGuiTextLabel::Center);
    // The page's picture letters the title here in the gold style of the
    // other pages' titles; the label keeps its text and place, drawn clear.
    label->SetColor(TitleColour);
    label->SetClipping(false);
    // Pinning the minimum and maximum size to the text extent keeps the layout from stretching or
    // shrinking the title.
    const vector2 extent = label->GetTextExtent();
    label->SetMinSize(extent);
    label->SetMaxSize(extent);
    RsAttachCentre(layout, label, 0.5f, 0.1f);
    label->Show();
    this->refMenuLabel = label;

    kGuiTextTable* table = NewScoreTable(layout);
    // The table is filled before RsShowTable, and only then stored in statusTable.
    this->FillTable(table);
    RsShowTable(table, TableFont, ColumnWidths, TableWidth);
    this->statusTable = table;

    kGuiTextEntry* entry = NewNameEntry(layout);
    entry->Show();
    this->refNameEntry = entry;

    kGuiTextButton* cont = NewContinueButton(layout);
    // The button is always created but shown only when IsContinueShown allows it; it stays
    // referenced either way, so OnHide releases it.
    if (IsContinueShown(rules->GetCurrentLevel(), rules->IsGameCompleted())) {
        cont->Show();
    } else {
        cont->SetShown(false);
    }
    this->refContinueButton = cont;

    this->buttons.Create(layout);
    // The prompt is created last and hidden; ShowPrompt reveals it later.
    this->refPrompt = NewPrompt(layout);
    layout->SetRect(rectangle(0.0f, 0.0f, 1.0f, 1.0f));
}

void
RsHighscoreGui::OnHide()
{
    this->buttons.Release();
    RsReleaseChild(this->refContinueButton, "!this->refContinueButton.isvalid()");
    RsReleaseChild(this->statusTable, "!this->statusTable.isvalid()");
    RsReleaseChild(this->refNameEntry, "!this->refNameEntry.isvalid()");
    RsReleaseChild(this->refMenuLabel, "!this->refMenuLabel.isvalid()");
    RsReleaseChild(this->refPrompt, "!this->refPrompt.isvalid()");
    // Dropping the reference here makes FillTable fetch the highscore again on the next show.
    this->list = nullptr;
    kGuiClientWindow::OnHide();
}

//------------------------------------------------------------------------------
bool
RsHighscoreGui::IsNamePending() const
{
    // A name is pending while the rules report a new entry that this screen has not yet committed.
    return RsScreenRules::Instance()->HasNewEntry() && !this->nameEntered;
}

void
RsHighscoreGui::OnFrame()
{
    kGuiClientWindow::OnFrame();
    RsScreenRules* rules = RsScreenRules::Instance();
    rules->UpdateMusic();
    // Nothing happens until there is a record to name and an entry to type it into.
    if (!rules->HasNewEntry() || !this->refNameEntry.IsValid()) {
        return;
    }
    kGuiTextEntry* entry = this->refNameEntry.Get();
    if (!entry->IsEnabled()) {
        entry->Enable();
    }
    // The entry is activated and repositioned every frame, so it follows the rank the rules
    // report.
    entry->SetActive(true);
    this->PlaceNameEntry(rules->GetNewEntryPosition());
    // Return commits the name. CommitName clears the rules' new-entry flag, so from the next frame
    // on this method returns early.
    if (rules->IsInputActive("enter") && !this->nameEntered) {
        this->CommitName();
    } else if (!this->nameEntered) {
        this->ShowPrompt(NamePrompt, UI::RsWhite);
    }
}

void
RsHighscoreGui::ShowPrompt(const char* text, const vector4& colour)
{
    if (!this->refPrompt.IsValid()) {
        return;
    }
    kGuiTextLabel* prompt = this->refPrompt.Get();
    // Text, size and layout change only when the text differs. Called every frame with the same
    // prompt, this sets only the colour and reveals the label.
    if (0 != strcmp(prompt->GetText(), text)) {
        prompt->SetText(text);
        RsSizeToText(prompt);
        this->UpdateLayout(this->rect);
    }
    prompt->SetColor(colour);
    RsReveal(prompt, true);
}

bool
RsHighscoreGui::CommitName()
{
    RsScreenRules* rules = RsScreenRules::Instance();
    kGuiTextEntry* entry = this->refNameEntry.Get();
    // The name goes in at the rank the rules chose before the flags are cleared, because
    // GetNewEntryPosition is read here.
    rules->SetHighscoreName(entry->GetText(), rules->GetNewEntryPosition());
    this->nameEntered = true;
    // Clearing the flag first ends IsNamePending and the per-frame handling in OnFrame, whatever
    // the save returns.
    rules->SetNewEntry(false);
    entry->SetActive(false);
    entry->Disable();
    // The save runs after the entry is disabled, so nothing more can be typed once it fails.
    const bool saved = rules->SaveHighscore();
    entry->SetColor(UI::RsWhite);
    if (saved) {
        RsReveal(this->refPrompt.Get(), false);
    } else {
        // The rules server logged the file; the screen tells the player.
        this->ShowPrompt(SaveFailedText, FailureColour);
    }
    return saved;
}

void
RsHighscoreGui::ContinueGame()
{
    RsScreenRules* rules = RsScreenRules::Instance();
    // A completed game that ends on LastLevel starts over instead of continuing.
    if (rules->GetCurrentLevel() == RsAssayMenuMain::LastLevel && rules->IsGameCompleted()) {
        rules->StartNewGame();
        return;
    }
    // The level index is read before ResetForNewGame and restored after it, so the reset clears
    // scores and state but the player resumes on the same level.
    const int index = rules->GetCurrentLevelIndex();
    rules->ResetForNewGame();
    rules->SetCurrentLevelIndex(index);
    RsEnsureHighscoreLoaded();
    rules->LoadCurrentLevel();
    // The clock restarts at zero and the game is unpaused, so the reloaded level runs from its
    // start.
    rules->SetAppTime(0.0);
    rules->SetPaused(false);
}

void
RsHighscoreGui::OnEvent(const kGuiEvent& event)
{
    const kGuiWidget* w = event.GetWidget();
    const bool isContinue = w && this->refContinueButton.IsValid() && w == this->refContinueButton.Get();
    // Which of the shared menu buttons the widget is, or None when there is no widget or it is
    // none of them.
    const RsMenuButtons::Button button = w ? this->buttons.Which(w) : RsMenuButtons::None;
    const bool buttonUp = kGuiEvent::ButtonUp == event.GetType() && (isContinue || RsMenuButtons::None != button);
    // While a name is pending, every event other than a release on Continue or a menu button ends
    // here without reaching the base class.
    if (this->IsNamePending()) {
        // A click on a button takes the name as Return does; a save that
        // failed keeps the screen, so that its message is read.
        if (!buttonUp || !this->CommitName()) {
            return;
        }
    }
    if (buttonUp) {
        RsScreenRules* rules = RsScreenRules::Instance();
        bool handled = true;
        // Both Continue and Start stop the title music before leaving the menu screens.
        if (isContinue) {
            rules->StopNamedSound(RsTitleMusic);
            this->ContinueGame();
        } else if (RsMenuButtons::Start == button) {
            rules->StopNamedSound(RsTitleMusic);
            rules->StartNewGame();
        } else if (RsMenuButtons::None != button && RsMenuButtons::Highscore != button) {
            RsMenuButtons::Act(button, "MainMenu");
        } else {
            handled = false;
        }
        // Only a handled button closes the window and plays the button sound.
        if (handled) {
            this->Close();
            rules->PlayNamedSound(RsButtonSound);
        }
    }
    kGuiClientWindow::OnEvent(event);
}

} // namespace UI
