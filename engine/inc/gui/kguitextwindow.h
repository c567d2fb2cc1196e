#ifndef K_GUITEXTWINDOW_H
#define K_GUITEXTWINDOW_H
//------------------------------------------------------------------------------
/**
    @class kGuiTextWindow
    A window that shows a text file line by line, read through the file
    server when the window is shown, with a "Close" button. Instead of the
    text it shows "No filename!" or "Could not open text file '<name>'!".
*/
#include "gui/kguiclientwindow.h"

class kGuiTextView;

class kGuiTextWindow : public kGuiClientWindow
{
public:
    kGuiTextWindow();
    ~kGuiTextWindow() override;

    void OnShow() override;
    void OnHide() override;
    void OnEvent(const kGuiEvent& event) override;

    void SetFilename(const char* name);
    const char* GetFilename() const;
    kGuiTextView* GetTextView() const;

    /// The class module of kguitextwindow.
    static const kClassModule Module;

private:
    void LoadText();

    kString filename;
    kRef<kGuiTextView> refTextView;
    kRef<kGuiTextButton> refCloseButton;
};

#endif
