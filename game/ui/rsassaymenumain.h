#ifndef RS_UI_RSASSAYMENUMAIN_H
#define RS_UI_RSASSAYMENUMAIN_H
//------------------------------------------------------------------------------
/**
    @class UI::RsAssayMenuMain
    The between-levels screen of the state "AssayMenuMain": after the last
    part of a world its picture, and the "more" button that loads the next
    level or, after the last level, opens the highscore screen.
*/
#include "gui/kguiclientwindow.h"
#include "kernel/kref.h"

class kGuiTextButton;
class kGuiTextLabel;

namespace UI
{

class RsAssayMenuMain : public kGuiClientWindow
{
public:
    /// The game's last level.
    static const char* const LastLevel;

    RsAssayMenuMain();
    ~RsAssayMenuMain() override;

    void OnShow() override;
    void OnHide() override;
    void OnEvent(const kGuiEvent& event) override;

    /// The world-end picture after the level index (5, 11, 16), else null.
    static const char* WorldEndBrush(int levelIndex);

    /// The class module of rsassaymenumaingui.
    static const kClassModule Module;

private:
    kRef<kGuiTextButton> refContinueButton;
    kRef<kGuiTextLabel> refMenuLabel;
};

} // namespace UI
#endif
