/*
 * Builds the shared pieces of the full-screen menu windows. RsPrepareScreen configures a client
 * window before its content is added. RsNewWidget creates widgets as children of a parent by
 * making that parent the kernel's working object. The button helpers fix each widget at its
 * brush's size. RsShowTable widens a text table until every cell fits its column, measuring text
 * with RsTextWidth. RsMenuButtons creates the five bottom buttons from a spec table, maps a
 * clicked widget back to its Button with Which, and Act turns that Button into state requests on
 * the RsScreenRules link.
 */
#include "game/ui/rsscreenparts.h"
#include "game/ui/rsscreenrules.h"
#include "gui/kguiclientwindow.h"
#include "gui/kguiformlayout.h"
#include "gui/kguiserver.h"
#include "gui/kguitexttable.h"
#include "gfx2/kfont2.h"
#include "gfx2/kgfxserver2.h"
#include "resource/kresourceserver.h"
#include "gui/kguiwidget.h"
#include "kernel/kkernelserver.h"

namespace
{

// One bottom menu button: its object name, normal and pressed brushes, text, and left edge as a
// fraction of the layout width.
struct MenuButtonSpec
{
    const char* name;
    const char* normal;
    const char* pressed;
    const char* text;
    float left;
};

// Create picks rows by index, so this order must stay Start, Highscore, Help, Credits, Quit to
// match Create and Which.
const MenuButtonSpec MenuButtonSpecs[] = {
    { "startbutton", "btnmmstart_n", "btnmmstart_p", "", 0.063f },
    { "highscorebutton", "btnmmhighscore_n", "btnmmhighscore_p", "", 0.229f },
    { "helpbutton", "btnmmhelp_n", "btnmmhelp_p", "", 0.4235f },
    { "creditsbutton", "btnmmcredits_n", "btnmmcredits_p", " ", 0.589f },
    { "quitbutton", "btnmmexit_n", "btnmmexit_p", "", 0.764f },
};

const char* const MenuFont = "FontRsIngame28";

// Every menu button has its bottom on the layout's bottom (1.0), so only its left fraction
// differs; it is shown at once.
kGuiTextButton* NewMenuButton(kGuiFormLayout* layout, const MenuButtonSpec& spec)
{
    kGuiTextButton* button = UI::RsNewBrushButton(layout, spec.name, spec.normal, spec.pressed, spec.text, MenuFont);
    layout->AttachPos(button, kGuiFormLayout::Bottom, 1.0f);
    layout->AttachPos(button, kGuiFormLayout::Left, spec.left);
    button->Show();
    return button;
}

} // namespace

namespace UI
{

const char* const RsTitleMusic = "PRRSTitel";
const vector4 RsWhite(1.0f, 1.0f, 1.0f, 1.0f);
const char* const RsButtonSound = "button_select";

void
RsPrepareScreen(kGuiClientWindow* window, const char* background)
{
    // Runs first, so other windows of the same class are dismissed before this one takes the
    // screen.
    window->DismissSameClassWindows();
    window->SetMovable(false);
    window->SetResizable(false);
    window->SetCloseButton(false);
    window->SetTitleBar(false);
    window->SetModal(true);
    // A null background keeps the window's current default brush.
    if (background) {
        window->SetDefaultBrush(background);
    }
    // Relative coordinates: 0..1 on both axes covers the whole screen.
    window->SetRect(rectangle(0.0f, 0.0f, 1.0f, 1.0f));
    window->SetFadeInTime(0.0);
    window->SetFadeOutTime(0.0);
}

kGuiWidget*
RsNewWidget(kRoot* parent, const char* className, const char* name)
{
    // The kernel creates objects under its current working object, so pushing the parent makes the
    // new object its child, and PopCwd restores the previous one; the cast assumes className names
    // a widget class.
    kKernelServer* ks = kKernelServer::Instance();
    ks->PushCwd(parent);
    kRoot* o = ks->New(className, name);
    ks->PopCwd();
    return static_cast<kGuiWidget*>(o);
}

void
RsSizeToBrush(kGuiWidget* widget, const char* brush)
{
    // Equal minimum and maximum sizes fix the widget at the brush's size, so the layout cannot
    // stretch it.
    const vector2 size = kGuiServer::Instance()->ComputeScreenSpaceBrushSize(brush);
    widget->SetMinSize(size);
    widget->SetMaxSize(size);
}

void
RsAttachCentre(kGuiFormLayout* layout, kGuiWidget* widget, float h, float v)
{
    // Both attachments are to centres, so h=0.5 and v=0.5 centre the widget in the layout.
    layout->AttachPos(widget, kGuiFormLayout::VCenter, v);
    layout->AttachPos(widget, kGuiFormLayout::HCenter, h);
}

kGuiTextButton*
RsNewBrushButton(kGuiFormLayout* layout, const char* name, const char* normal, const char* pressed,
                 const char* text, const char* font)
{
    // Highlight reuses the pressed brush and disabled reuses the normal one, so only two images
    // are needed per button.
    kGuiTextButton* button = static_cast<kGuiTextButton*>(RsNewWidget(layout, "kguitextbutton", name));
    button->SetDefaultBrush(normal);
    button->SetPressedBrush(pressed);
    button->SetHighlightBrush(pressed);
    button->SetDisabledBrush(normal);
    button->SetText(text);
    button->SetFont(font);
    button->SetColor(RsWhite);
    RsSizeToBrush(button, normal);
    return button;
}

kGuiTextButton*
RsNewMoreButton(kGuiFormLayout* layout, const char* font)
{
    // Unlike the menu buttons, it has four distinct brushes and places itself at the bottom left
    // instead of leaving placement to the caller.
    kGuiTextButton* more =
        static_cast<kGuiTextButton*>(RsNewWidget(layout, "kguitextbutton", "morebutton"));
    more->SetDefaultBrush("btnmorebig_n");
    more->SetPressedBrush("btnmorebig_h");
    more->SetHighlightBrush("btnmorebig_p");
    more->SetDisabledBrush("btnmorebig_d");
    more->SetText("");
    more->SetFont(font);
    more->SetColor(RsWhite);
    RsSizeToBrush(more, "btnmorebig_n");
    layout->AttachPos(more, kGuiFormLayout::Bottom, 0.984f);
    layout->AttachPos(more, kGuiFormLayout::Left, 0.026f);
    more->Show();
    return more;
}

void
RsShowTable(kGuiTextTable* table, const char* font, const float* relWidths, float width)
{
    // The columns share the width inside the borders; a widest cell
    // measured against the whole width lost its first pixels to the clip.
    table->SetBorder(RsTableBorder);
    // Each cell needs its text width divided by its column's share, plus the border on both sides.
    // For example, text 0.1 wide in a column of share 0.25 needs 0.1/0.25 + 2*0.005 = 0.41. The
    // result is the largest of these values and the given width, and relWidths needs one entry per
    // column.
    for (int col = 0; col < table->GetNumColumns(); col++) {
        for (int row = 0; row < table->GetNumRows(); row++) {
            const float needed =
                RsTextWidth(font, table->GetText(col, row)) / relWidths[col] + 2.0f * RsTableBorder;
            width = needed > width ? needed : width;
        }
    }
    // The height is read only after Show; minimum and maximum are then pinned to the computed
    // width.
    table->Show();
    // Showing sized the table to its rows, at most the screen wide.
    const float height = table->GetMinSize().y;
    table->SetMinSize(vector2(width, height));
    table->SetMaxSize(vector2(width, height));
}

float
RsTextWidth(const char* font, const char* text)
{
    // Null or empty text measures 0 without looking up the font.
    if (!text || !text[0]) {
        return 0.0f;
    }
    kResource* res = kResourceServer::Instance()->FindResource(font, kResource::Font);
    if (!res) {
        kError("Unknown font '%s'!", font);
    }
    kGfxServer2* gfx = kGfxServer2::Instance();
    // The font is swapped in only for the measurement and then restored, so the graphics server's
    // current font is unchanged for callers.
    kFont2* previous = gfx->GetFont();
    gfx->SetFont(static_cast<kFont2*>(res));
    const float w = gfx->GetTextExtent(text).x;
    gfx->SetFont(previous);
    return w;
}

kString
RsNumber(int n)
{
    kString s;
    s.SetInt(n);
    return s;
}

//------------------------------------------------------------------------------
void
RsMenuButtons::Create(kGuiFormLayout* layout)
{
    // Each index selects a row of MenuButtonSpecs, and all five buttons are created under the same
    // layout.
    this->refStartButton = NewMenuButton(layout, MenuButtonSpecs[0]);
    this->refHighscoreButton = NewMenuButton(layout, MenuButtonSpecs[1]);
    this->refHelpButton = NewMenuButton(layout, MenuButtonSpecs[2]);
    this->refCreditsButton = NewMenuButton(layout, MenuButtonSpecs[3]);
    this->refQuitButton = NewMenuButton(layout, MenuButtonSpecs[4]);
}

void
RsMenuButtons::Release()
{
    // The text passed here is what the assertion reports if the button is still alive after its
    // release.
    RsReleaseChild(this->refStartButton, "!this->refStartButton.isvalid()");
    RsReleaseChild(this->refHighscoreButton, "!this->refHighscoreButton.isvalid()");
    RsReleaseChild(this->refHelpButton, "!this->refHelpButton.isvalid()");
    RsReleaseChild(this->refCreditsButton, "!this->refCreditsButton.isvalid()");
    RsReleaseChild(this->refQuitButton, "!this->refQuitButton.isvalid()");
}

RsMenuButtons::Button
RsMenuButtons::Which(const kGuiWidget* widget) const
{
    // A null widget never matches a button.
    if (!widget) {
        return None;
    }
    // refs and buttons are parallel arrays, so index i in one matches index i in the other;
    // invalid references, as before Create or after Release, are skipped.
    const kRef<kGuiTextButton>* const refs[] = {
        &this->refStartButton, &this->refHighscoreButton, &this->refHelpButton,
        &this->refCreditsButton, &this->refQuitButton,
    };
    const Button buttons[] = { Start, Highscore, Help, Credits, Quit };
    for (int i = 0; i < 5; i++) {
        if (refs[i]->IsValid() && refs[i]->Get() == widget) {
            return buttons[i];
        }
    }
    return None;
}

void
RsMenuButtons::Act(Button button, const char* returnState)
{
    // Help always returns to "MainMenu" and Credits sets no return state; only Highscore and Quit
    // use the caller's returnState.
    RsScreenRules* rules = RsScreenRules::Instance();
    switch (button) {
    case Start:
        rules->StartNewGame();
        break;
    case Highscore:
        rules->SetReturnState(returnState);
        // The list is loaded before the Highscore state is requested.
        RsEnsureHighscoreLoaded();
        rules->SetRequestedState("Highscore");
        break;
    case Help:
        rules->SetReturnState("MainMenu");
        rules->SetRequestedState("Help");
        break;
    case Credits:
        rules->SetRequestedState("CreditsMenu");
        break;
    case Quit:
        rules->SetReturnState(returnState);
        rules->SetRequestedState("Shutdown");
        break;
    case None:
        break;
    }
}

//------------------------------------------------------------------------------
void
RsEnsureHighscoreLoaded()
{
    RsScreenRules* rules = RsScreenRules::Instance();
    // Loads only once; later calls see the loaded flag and do nothing.
    if (!rules->IsHighscoreLoaded()) {
        rules->LoadHighscore();
    }
}

void
RsContinueWithCurrentLevel()
{
    RsScreenRules* rules = RsScreenRules::Instance();
    // Kill counts and statistics are cleared before the level loads, then the clock restarts at 0
    // and the game is unpaused.
    rules->ResetKillStats();
    rules->ResetStatistics();
    rules->LoadCurrentLevel();
    rules->SetAppTime(0.0);
    rules->SetPaused(false);
}

} // namespace UI
