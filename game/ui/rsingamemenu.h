#ifndef RS_UI_RSINGAMEMENU_H
#define RS_UI_RSINGAMEMENU_H
//------------------------------------------------------------------------------
/**
    @class UI::RsIngameMenu
    The pause overlay of the state "Game": the picture "rspause" over a
    half-transparent black. Pausing and resuming are the game state's.
*/
#include "gui/kguiclientwindow.h"
#include "kernel/kref.h"

class kGuiLabel;

namespace UI
{

class RsIngameMenu : public kGuiClientWindow
{
public:
    RsIngameMenu();
    ~RsIngameMenu() override;

    void OnShow() override;
    void OnHide() override;

    /// The class module of rsingamemenu.
    static const kClassModule Module;

private:
    kRef<kGuiLabel> onScreenImage;
};

} // namespace UI
#endif
