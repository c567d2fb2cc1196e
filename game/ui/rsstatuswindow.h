#ifndef RS_UI_RSSTATUSWINDOW_H
#define RS_UI_RSSTATUSWINDOW_H
//------------------------------------------------------------------------------
/**
    @class UI::RsStatusWindow
    The HUD over the running game ("rsstatuswindow"): fuel, health with the
    pilot's portrait, lives, the second weapon with its munition, the score
    and, on the last part of each world, the level time. The game state
    feeds it every frame through the Set operations; the world colour, the
    player class and the remaining time come from the rules server. Its
    widgets are text labels built on show and released with the layout on
    hide.
*/
#include "gui/kguiclientwindow.h"
#include "kernel/kref.h"

class kGuiTextLabel;

namespace UI
{

class RsStatusWindow : public kGuiClientWindow
{
public:
    /// The widgets in the order they are made.
    enum Widget
    {
        Fuel1BackLabel = 0,
        Fuel1TextLabel,
        LifeLabel,
        PortraitLabel,
        LifeTextLabel,
        Lifes1Label,
        Lifes2Label,
        Lifes3Label,
        Lifes4Label,
        Lifes5Label,
        Weapon2BackLabel,
        Weapon2Label,
        Weapon2TextLabel,
        PointsLabel,
        PointsTextLabel,
        TimeLabel,
        TimeTextLabel,
        NumWidgets,
    };
    static constexpr int MaxLives = 5;

    RsStatusWindow();
    ~RsStatusWindow() override;

    /// Builds the HUD over the whole screen.
    void OnShow() override;
    /// The level time, then the window's frame.
    void OnFrame() override;

    void SetPoints(int score);
    /// Portrait, life icon colour and health text from the percentage.
    void SetHealth(float hitpoints, float maxHitpoints);
    /// The fuel text, blinking while refuelling.
    void SetFuel(float fuel, float capacity, bool refuelling);
    /// For 0..5 shows that many life icons; other values change nothing.
    void SetLives(int lives);
    /// The second slot's image and munition; the first slot is not shown.
    void SetWeapons(const char* weapon1, const char* weapon2, int munition1, int munition2);

    /// The widget while shown, else null.
    kGuiTextLabel* GetWidget(Widget w) const;

    //--- the tables behind the display ------------------------------------------
    /// The brush of a weapon by its screen name; "rsnothing" when unknown.
    static const char* GetWeaponBrush(const char* screenName);
    /// The integer percentage of value of maximum (at most 100 when
    /// capped); 0 when the maximum is not positive.
    static int Percent(float value, float maximum);
    /// The portrait step 0..10 of a health percentage.
    static int PortraitStep(int percent);
    /// "yellow", "red" or "white" by the level table index.
    static const char* WorldColour(int levelIndex);
    /// "rs" + colour + "player" + step.
    static kString PortraitBrush(int levelIndex, int percent);
    /// The life icon of the world.
    static const char* LifeBrush(int levelIndex);
    /// "mm:ss" of the seconds, rounded; negative shows 00:00.
    static kString TimeText(double seconds);
    /// True for the three levels whose time runs out.
    static bool IsTimedLevel(const kString& level);

    /// The class module of rsstatuswindow.
    static const kClassModule Module;

private:
    /// The widgets as tabled, under the layout.
    void CreateWidgets();
    void SetText(Widget w, const char* text);

    kRef<kGuiTextLabel> refWidgets[NumWidgets];
};

} // namespace UI

#endif
