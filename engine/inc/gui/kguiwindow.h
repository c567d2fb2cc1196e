#ifndef K_GUIWINDOW_H
#define K_GUIWINDOW_H
//------------------------------------------------------------------------------
/**
    @class kGuiWindow
    A window: a widget that keeps its child windows in front-to-back order
    (the last shown child window is the top window and is drawn last),
    routes input to the top window or swallows it for a modal one, fades in
    and out by the time server's clock and is dismissed after closing; the
    GUI server hides and releases dismissed windows in its next Trigger.
    Root windows are windows too. A window starts hidden.

    The window draws itself and everything in it with its window colour:
    the skin's active colour when it has the focus or is the root window,
    else the inactive colour, with the fade in its alpha.
*/
#include "gui/kguiwidget.h"
#include "mathlib/vector4.h"

class kGuiWindow : public kGuiWidget
{
public:
    kGuiWindow();
    ~kGuiWindow() override;

    //--- added operations -------------------------------------------------------
    /// Moves a shown child window to the front and gives it the focus; a
    /// background window stays where it is. Asserts a child window.
    virtual void BringToFront(kGuiWindow* window);
    /// The last shown child window, or null.
    virtual kGuiWindow* GetTopWindow();
    /// Computes the window colour for now.
    virtual void UpdateWindowColor();

    //--- widget protocol --------------------------------------------------------
    bool Render() override;
    bool OnMouseMoved(const vector2& mousePos) override;
    bool OnButtonDown(const vector2& mousePos) override;
    bool OnButtonUp(const vector2& mousePos) override;
    bool OnRButtonDown(const vector2& mousePos) override;
    bool OnRButtonUp(const vector2& mousePos) override;
    void OnChar(uchar chr) override;
    bool OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnShow() override;
    void OnFrame() override;

    //--- closing ----------------------------------------------------------------
    /// Fades the window out; it is dismissed after the fade-out time. A
    /// second call does nothing.
    void Close();
    bool IsCloseRequested() const;
    void SetDismissed(bool b);
    bool IsDismissed() const;

    //--- settings ---------------------------------------------------------------
    void SetEscapeCommand(const char* cmd);
    /// The escape command, or null when empty.
    const char* GetEscapeCommand() const;
    void SetModal(bool b);
    bool IsModal() const;
    void SetFadeInTime(double t);
    double GetFadeInTime() const;
    void SetFadeOutTime(double t);
    double GetFadeOutTime() const;
    /// The colour of the last UpdateWindowColor.
    const vector4& GetWindowColor() const;

    /// The class module of kguiwindow.
    static const kClassModule Module;
    /// The script commands of kguiwindow.
    static void InitCmds(kClass* cl);

protected:
    kString escapeCommand;
    bool modal;
    bool dismissed;
    bool closeRequested;
    bool fadeInPending;
    double fadeInTime;
    double fadeOutTime;
    double fadeInStart;
    double closeTime;
    vector4 windowColor;
};

//------------------------------------------------------------------------------
inline bool kGuiWindow::IsCloseRequested() const
{
    return this->closeRequested;
}

inline void kGuiWindow::SetDismissed(bool b)
{
    this->dismissed = b;
}

inline bool kGuiWindow::IsDismissed() const
{
    return this->dismissed;
}

inline void kGuiWindow::SetModal(bool b)
{
    this->modal = b;
}

inline bool kGuiWindow::IsModal() const
{
    return this->modal;
}

inline void kGuiWindow::SetFadeInTime(double t)
{
    this->fadeInTime = t;
}

inline double kGuiWindow::GetFadeInTime() const
{
    return this->fadeInTime;
}

inline void kGuiWindow::SetFadeOutTime(double t)
{
    this->fadeOutTime = t;
}

inline double kGuiWindow::GetFadeOutTime() const
{
    return this->fadeOutTime;
}

inline const vector4& kGuiWindow::GetWindowColor() const
{
    return this->windowColor;
}

#endif
