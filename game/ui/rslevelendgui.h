#ifndef RS_UI_RSLEVELENDGUI_H
#define RS_UI_RSLEVELENDGUI_H
//------------------------------------------------------------------------------
/**
    @class UI::RsLevelEndGui
    The tally of the state "LevelEnd": "Statistics Level <n>", a table of
    the finished part's statistics and bonuses from the rules server's
    snapshot, and the "more" button. Filling the table credits the bonuses:
    its total becomes the score. The last part of a world (n = 6, 12, 17)
    counts the time left instead of the kill rate. "More" goes on with the
    next part when the finished one is chained to it, otherwise to the
    between-levels screen.
*/
#include "gui/kguiclientwindow.h"
#include "kernel/kref.h"

class kGuiTextButton;
class kGuiTextLabel;
class kGuiTextTable;

namespace UI
{

class RsLevelEndGui : public kGuiClientWindow
{
public:
    static constexpr int LifeBonus = 500;
    static constexpr int CloudlordPoints = 500;
    static constexpr int PerfectBonus = 5000;
    static constexpr int TimeBonus = 100;

    RsLevelEndGui();
    ~RsLevelEndGui() override;

    void OnShow() override;
    void OnHide() override;
    void OnEvent(const kGuiEvent& event) override;

    /// The kill rate, score, Cloudlord, life and perfect bonus rows.
    void FillTally(kGuiTextTable* table);
    /// The time left, score, Cloudlord, life and time bonus rows.
    void FillTimedTally(kGuiTextTable* table);

    /// 100 when every enemy was killed (also when there were none),
    /// otherwise the whole part of killed x (100 / enemies), at most 100.
    static int KillPercent(int killed, int enemies);
    /// Level numbers 6, 12 and 17 end a world.
    static bool IsTimedLevel(int levelNumber);
    /// Whole seconds as "mm:ss".
    static kString MinutesSeconds(int seconds);

    /// The class module of rslevelendgui.
    static const kClassModule Module;

private:
    kRef<kGuiTextButton> refMoreButton;
    kRef<kGuiTextTable> refStatusTable;
    kRef<kGuiTextLabel> refLevelLabel;
};

} // namespace UI
#endif
