#ifndef K_GUICONSOLEWINDOW_H
#define K_GUICONSOLEWINDOW_H
//------------------------------------------------------------------------------
/**
    @class kGuiConsoleWindow
    The window "Shell": a script console filling the window.
*/
#include "gui/kguiclientwindow.h"

class kGuiCmdEntry;

class kGuiConsoleWindow : public kGuiClientWindow
{
public:
    kGuiConsoleWindow();
    ~kGuiConsoleWindow() override;

    void OnShow() override;
    void OnHide() override;

    /// The class module of kguiconsolewindow.
    static const kClassModule Module;

private:
    kRef<kGuiCmdEntry> refCmdEntry;
};

#endif
