#ifndef K_GUIWATCHERWINDOW_H
#define K_GUIWATCHERWINDOW_H
//------------------------------------------------------------------------------
/**
    @class kGuiWatcherWindow
    The window "Debug Watcher": a pattern entry ("*" to start with) and a
    view that shows, rebuilt every frame, each environment variable under
    "/sys/var" whose name matches the pattern, with its value, or "no
    matches".
*/
#include "gui/kguiclientwindow.h"

class kGuiTextEntry;
class kGuiTextLabel;
class kGuiTextView;

class kGuiWatcherWindow : public kGuiClientWindow
{
public:
    /// Asserts that the class kenv exists.
    kGuiWatcherWindow();
    ~kGuiWatcherWindow() override;

    void OnShow() override;
    void OnHide() override;
    /// Refills the view, then the window's frame.
    void OnFrame() override;

    kGuiTextEntry* GetPatternEntry() const;
    kGuiTextView* GetTextView() const;

    /// The class module of kguiwatcherwindow.
    static const kClassModule Module;

private:
    void UpdateText();

    kClass* envClass;
    kRef<kGuiTextLabel> refTextLabel;
    kRef<kGuiTextEntry> refTextEntry;
    kRef<kGuiTextView> refTextView;
};

#endif
