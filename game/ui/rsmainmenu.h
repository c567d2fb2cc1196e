#ifndef RS_UI_RSMAINMENU_H
#define RS_UI_RSMAINMENU_H
//------------------------------------------------------------------------------
/**
    @class UI::RsMainMenu
    The main menu of the state "MainMenu"; highscore and quit return to it.
*/
#include "game/ui/rsmenupage.h"

namespace UI
{

class RsMainMenu : public RsMenuPage
{
public:
    RsMainMenu();

    /// The class module of rsmainmenu.
    static const kClassModule Module;
};

} // namespace UI
#endif
