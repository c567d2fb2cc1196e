#ifndef RS_UI_RSMENUPAGE_H
#define RS_UI_RSMENUPAGE_H
//------------------------------------------------------------------------------
/**
    @class UI::RsMenuPage
    The main menu, help and credits pages: a background, the label
    "menulabel" and the five menu buttons. A handled button (on its
    release) plays "button_select", does its action with the page's return
    state and closes the page; the page's own button does nothing.
*/
#include "game/ui/rsscreenparts.h"
#include "gui/kguiclientwindow.h"

class kGuiTextLabel;

namespace UI
{

class RsMenuPage : public kGuiClientWindow
{
public:
    /// background: the page's brush; returnState: where highscore and quit
    /// come back to; ownButton: the button that does nothing here.
    RsMenuPage(const char* background, const char* returnState, RsMenuButtons::Button ownButton);
    ~RsMenuPage() override;

    void OnShow() override;
    void OnHide() override;
    void OnEvent(const kGuiEvent& event) override;

    const RsMenuButtons& GetButtons() const;

private:
    const char* background;
    const char* returnState;
    RsMenuButtons::Button ownButton;
    RsMenuButtons buttons;
    kRef<kGuiTextLabel> refMenuLabel;
};

//------------------------------------------------------------------------------
inline const RsMenuButtons&
RsMenuPage::GetButtons() const
{
    return this->buttons;
}

} // namespace UI
#endif
