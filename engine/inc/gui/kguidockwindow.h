#ifndef K_GUIDOCKWINDOW_H
#define K_GUIDOCKWINDOW_H
//------------------------------------------------------------------------------
/**
    @class kGuiDockWindow
    The system GUI's dock: a row of nine picture buttons centred on the
    bottom edge of the screen, without a frame. Seven open a tool window
    (a new one per press), "HideButton" toggles the system GUI and
    "QuitButton" asks the script server to end the application.
*/
#include "gui/kguiclientwindow.h"
#include "kernel/kautoref.h"
#include "util/kfixedarray.h"

class kScriptServer;

class kGuiDockWindow : public kGuiClientWindow
{
public:
    static const int NumButtons = 9;

    kGuiDockWindow();
    ~kGuiDockWindow() override;

    void OnShow() override;
    void OnHide() override;
    void OnEvent(const kGuiEvent& event) override;

    /// The button by its place in the row, while shown.
    kGuiButton* GetButton(int index) const;

    /// The class module of kguidockwindow.
    static const kClassModule Module;

private:
    kAutoRef<kScriptServer> refScriptServer;
    kFixedArray<kRef<kGuiButton> > refButtons;
};

#endif
