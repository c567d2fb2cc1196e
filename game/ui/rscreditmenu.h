#ifndef RS_UI_RSCREDITMENU_H
#define RS_UI_RSCREDITMENU_H
//------------------------------------------------------------------------------
/**
    @class UI::RsCreditMenu
    The credits page of the state "CreditsMenu"; highscore and quit return to the main menu, its own credits button does nothing.
*/
#include "game/ui/rsmenupage.h"

namespace UI
{

class RsCreditMenu : public RsMenuPage
{
public:
    RsCreditMenu();

    /// The class module of rscreditmenugui.
    static const kClassModule Module;
};

} // namespace UI
#endif
