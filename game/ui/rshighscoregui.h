#ifndef RS_UI_RSHIGHSCOREGUI_H
#define RS_UI_RSHIGHSCOREGUI_H
//------------------------------------------------------------------------------
/**
    @class UI::RsHighscoreGui
    The highscore screen of the state "Highscore": the ten best results, the
    name entry of a new record, "Continue" (play on from the level where
    the game ended) and the five menu buttons. While a new record waits for
    its name a line below "Continue" asks for it; "enter", or a click on
    one of the buttons, stores the name once, upper case, and saves the
    list. A save that fails says so on that line and keeps the screen.
*/
#include "foundation/ptr.h"
#include "game/game/rshighscore.h"
#include "game/ui/rsscreenparts.h"
#include "gui/kguiclientwindow.h"

class kGuiTextEntry;
class kGuiTextLabel;
class kGuiTextTable;

namespace UI
{

class RsHighscoreGui : public kGuiClientWindow
{
public:
    static constexpr int NumRows = 10;
    /// The entry holds this many bytes, its terminator included.
    static constexpr int NameEntryLength = 4;

    RsHighscoreGui();
    ~RsHighscoreGui() override;

    void OnShow() override;
    void OnHide() override;
    void OnFrame() override;
    void OnEvent(const kGuiEvent& event) override;

    /// The records into the table; the first fill loads and keeps the list.
    void FillTable(kGuiTextTable* table);
    /// The name entry beside the row of the rank.
    void PlaceNameEntry(int rank);
    /// The entry's top for the rank (0 outside 0 to 9).
    static float NameEntryTop(int rank);
    /// "  point" for exactly 1, otherwise "  points".
    static const char* PointsText(int points);
    /// Continue is offered unless the game ended in the first level part
    /// or was won in the last one.
    static bool IsContinueShown(const kString& currentLevel, bool gameCompleted);

    bool IsNameEntered() const;

    /// The class module of rshighscoregui.
    static const kClassModule Module;

private:
    /// A new record waits for its name and none was typed yet.
    bool IsNamePending() const;
    /// Where the table draws the names, in screen units.
    float NamesLeft() const;
    /// Stores the typed name and saves the list; false when the save failed.
    bool CommitName();
    /// The line below "Continue" shows the text in the colour.
    void ShowPrompt(const char* text, const vector4& colour);
    /// Plays on from the level where the game ended (or anew after a won game).
    void ContinueGame();

    RsMenuButtons buttons;
    kRef<kGuiTextButton> refContinueButton;
    kRef<kGuiTextTable> statusTable;
    kRef<kGuiTextEntry> refNameEntry;
    kRef<kGuiTextLabel> refMenuLabel;
    kRef<kGuiTextLabel> refPrompt;
    Ptr<Game::RsHighscore> list;
    bool listLoaded;
    bool nameEntered;
};

//------------------------------------------------------------------------------
inline bool
RsHighscoreGui::IsNameEntered() const
{
    return this->nameEntered;
}

} // namespace UI
#endif
