#ifndef RS_UI_RSHELPMENU_H
#define RS_UI_RSHELPMENU_H
//------------------------------------------------------------------------------
/**
    @class UI::RsHelpMenu
    The help page of the state "Help": the controls and the items. Highscore and quit return to it; its own help button does nothing.
*/
#include "game/ui/rsmenupage.h"

namespace UI
{

class RsHelpMenu : public RsMenuPage
{
public:
    RsHelpMenu();

    /// The class module of rshelpmenugui.
    static const kClassModule Module;
};

} // namespace UI
#endif
