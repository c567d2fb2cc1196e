#ifndef RS_UI_RSSCREENPARTS_H
#define RS_UI_RSSCREENPARTS_H
//------------------------------------------------------------------------------
/**
    What the game's full-screen windows share: the window set-up before
    their content is built, widgets made as children of the form layout,
    sizes taken from brushes, and the five menu buttons of the main, help,
    credits and highscore screens with their actions.

    Every screen is modal, frameless, covers the whole screen and neither
    fades in nor out; its children live from its show to its hide.
*/
#include "gui/kguitextbutton.h"
#include "mathlib/vector4.h"
#include "kernel/kref.h"
#include "util/kstring.h"

class kGuiClientWindow;
class kGuiFormLayout;
class kGuiTextTable;
class kGuiWidget;
class kRoot;

namespace UI
{

/// The menu buttons' music, stopped when a game starts from a menu.
extern const char* const RsTitleMusic;
/// Played by every handled menu button.
extern const char* const RsButtonSound;

/// Dismisses the other windows of the class, clears the frame flags, makes
/// the window modal, full-screen and unfaded, with the background brush
/// when one is given. The caller's client window show comes next.
void RsPrepareScreen(kGuiClientWindow* window, const char* background);
/// A widget of the class, made as the parent's child.
kGuiWidget* RsNewWidget(kRoot* parent, const char* className, const char* name);
/// Minimum and maximum size become the brush's screen size.
void RsSizeToBrush(kGuiWidget* widget, const char* brush);
/// Centre of the widget at (horizontal, vertical) fractions of the layout.
void RsAttachCentre(kGuiFormLayout* layout, kGuiWidget* widget, float h, float v);
/// A text button of two brushes (pressed also when highlighted, normal also
/// when disabled), sized to the normal brush, in white text of the font.
kGuiTextButton* RsNewBrushButton(kGuiFormLayout* layout, const char* name, const char* normal,
                                 const char* pressed, const char* text, const char* font);
/// The big "more" button "morebutton" at the bottom left, text in the font.
kGuiTextButton* RsNewMoreButton(kGuiFormLayout* layout, const char* font);
/// Shows the table, its rows as high as its font makes them. Its width, in
/// screen units, is the given one, or more where a cell's text in the font
/// needs it: the columns are fractions of the width (relWidths, one per
/// column, of the width less the border at both sides), and a column cuts
/// what does not fit.
void RsShowTable(kGuiTextTable* table, const char* font, const float* relWidths, float width);
/// The border RsShowTable gives a table at its left and right, screen units.
constexpr float RsTableBorder = 0.005f;
/// The width of the text in the named font, in screen units.
float RsTextWidth(const char* font, const char* text);
/// A number in decimal, without separators.
kString RsNumber(int n);
/// White, the colour of the screens' texts.
extern const vector4 RsWhite;

/// Releases the child a reference holds; a child that stays alive is the
/// fatal assertion with the reference's text.
template<class TYPE>
void RsReleaseChild(kRef<TYPE>& ref, const char* assertText)
{
    if (ref.IsValid()) {
        ref->Release();
    }
    k_assert2(!ref.IsValid(), assertText);
}

/// The start, highscore, help, credits and quit buttons along the bottom.
class RsMenuButtons
{
public:
    enum Button
    {
        None = 0,
        Start,
        Highscore,
        Help,
        Credits,
        Quit,
    };

    /// The five buttons under the layout, shown and placed.
    void Create(kGuiFormLayout* layout);
    void Release();
    /// The button the widget is, or None.
    Button Which(const kGuiWidget* widget) const;

    /// Start a new game; help and credits open their pages; highscore and
    /// quit set the page's return state first, and highscore loads the
    /// list when it is not loaded. The sounds are the caller's.
    static void Act(Button button, const char* returnState);

    kRef<kGuiTextButton> refStartButton;
    kRef<kGuiTextButton> refHighscoreButton;
    kRef<kGuiTextButton> refHelpButton;
    kRef<kGuiTextButton> refCreditsButton;
    kRef<kGuiTextButton> refQuitButton;
};

/// Loads the rules server's highscore list unless it is loaded.
void RsEnsureHighscoreLoaded();
/// The steps that go on with the level the rules server points at.
void RsContinueWithCurrentLevel();

} // namespace UI
#endif
