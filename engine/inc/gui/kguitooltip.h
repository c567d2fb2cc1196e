#ifndef K_GUITOOLTIP_H
#define K_GUITOOLTIP_H
//------------------------------------------------------------------------------
/**
    @class kGuiToolTip
    The label the GUI server shows at the mouse ("Tooltip" under the GUI
    root, made by scripts): sized to its text plus the border, placed 32
    display pixels below the mouse and kept inside the screen, and faded in
    over the GUI server's tooltip fade time (time server seconds) after it
    is shown.
*/
#include "gui/kguitextlabel.h"

class kGuiToolTip : public kGuiTextLabel
{
public:
    kGuiToolTip();
    ~kGuiToolTip() override;

    /// Both also size and place the tooltip anew.
    void SetText(const char* text) override;
    void SetFont(const char* fontName) override;

    bool Render() override;
    bool OnMouseMoved(const vector2& mousePos) override;
    void OnShow() override;

    /// The class module of kguitooltip.
    static const kClassModule Module;

private:
    /// Sizes the tooltip to its text when that changed and moves it under
    /// the mouse, inside the screen.
    void Place();

    vector2 size;
    bool extentDirty;
    vector4 fadeColor;
    double fadeStart;
    bool startFade;
    bool fading;
};

#endif
