#ifndef RS_UI_RSMISSIONOPTIONMENU_H
#define RS_UI_RSMISSIONOPTIONMENU_H
//------------------------------------------------------------------------------
/**
    @class UI::RsMissionOptionMenu
    The difficulty choice: "easyButton", "mediumButton" and "hardButton"
    set the difficulty 0, 1 or 2 and load the game's level; "escape" hides
    the page. Registered, but no state of the game opens it.
*/
#include "gui/kguiclientwindow.h"
#include "kernel/kref.h"

class kGuiButton;

namespace UI
{

class RsMissionOptionMenu : public kGuiClientWindow
{
public:
    RsMissionOptionMenu();
    ~RsMissionOptionMenu() override;

    void OnShow() override;
    void OnHide() override;
    void OnEvent(const kGuiEvent& event) override;

    /// The difficulty of the button, or -1 for any other widget.
    int DifficultyOf(const kGuiWidget* widget) const;

    /// The class module of rsmissionoptionmenu.
    static const kClassModule Module;

private:
    kRef<kGuiButton> refEasyButton;
    kRef<kGuiButton> refMediumButton;
    kRef<kGuiButton> refHardButton;
};

} // namespace UI
#endif
