#ifndef K_GUISYSTEMINFOWINDOW_H
#define K_GUISYSTEMINFOWINDOW_H
//------------------------------------------------------------------------------
/**
    @class kGuiSystemInfoWindow
    The window "System Information": the absolute folders of the main
    assigns, the time and the resource server's counts and sizes by type,
    rebuilt every frame.
*/
#include "gui/kguiclientwindow.h"
#include "kernel/kautoref.h"

class kGuiTextView;
class kResourceServer;

class kGuiSystemInfoWindow : public kGuiClientWindow
{
public:
    kGuiSystemInfoWindow();
    ~kGuiSystemInfoWindow() override;

    void OnShow() override;
    void OnHide() override;
    /// Refills the view, then the window's frame.
    void OnFrame() override;

    kGuiTextView* GetTextView() const;

    /// The class module of kguisysteminfowindow.
    static const kClassModule Module;

private:
    void UpdateText();

    kAutoRef<kResourceServer> refResourceServer;
    kRef<kGuiTextView> refTextView;
};

#endif
