#ifndef K_GUICLIENTWINDOW_H
#define K_GUICLIENTWINDOW_H
//------------------------------------------------------------------------------
/**
    @class kGuiClientWindow
    A window with a frame of skin brushes: a title bar that drags the
    window, a close button, a size button that resizes it, and the form
    layout "Layout" that holds the window's content. The frame and the
    layout exist only while the window is shown: showing builds them anew,
    hiding releases them with all content. Subclasses build their content
    into the layout in their own OnShow, after this class's.

    Window flags: Movable 1, Resizable 2 (size button), CloseButton 4,
    TitleBar 8; all four by default.
*/
#include "gui/kguiwindow.h"

class kGuiButton;
class kGuiFormLayout;
class kGuiSkin;
class kGuiTextButton;

class kGuiClientWindow : public kGuiWindow
{
public:
    enum WindowFlags
    {
        Movable = (1 << 0),
        Resizable = (1 << 1),
        CloseButton = (1 << 2),
        TitleBar = (1 << 3),
    };

    kGuiClientWindow();
    ~kGuiClientWindow() override;

    /// Lays the frame children and the layout out in a window rectangle.
    virtual void UpdateLayout(const rectangle& r);

    //--- widget protocol --------------------------------------------------------
    bool OnMouseMoved(const vector2& mousePos) override;
    void OnShow() override;
    void OnHide() override;
    void SetRect(const rectangle& r) override;
    void OnEvent(const kGuiEvent& event) override;

    //--- frame ------------------------------------------------------------------
    /// Start dragging the window or its size (assert the flag).
    void BeginMove();
    void BeginResize();
    /// Dismisses every other child of the parent whose class is exactly
    /// this window's.
    void DismissSameClassWindows();
    /// Passed on to the title bar while it exists.
    void SetTitle(const char* title);
    /// The title, or null when empty.
    const char* GetTitle() const;
    void SetMovable(bool b);
    bool IsMovable() const;
    void SetResizable(bool b);
    bool IsResizable() const;
    void SetCloseButton(bool b);
    bool HasCloseButton() const;
    /// Windows that open others without a title bar clear it (before show).
    void SetTitleBar(bool b);
    bool HasTitleBar() const;
    /// The content layout while shown, else null.
    kGuiFormLayout* GetFormLayout() const;

    /// The class module of kguiclientwindow.
    static const kClassModule Module;
    /// The script commands of kguiclientwindow.
    static void InitCmds(kClass* cl);

protected:
    void SetFlag(int flag, bool on);

    kString title;
    int windowFlags;
    kRef<kGuiButton> refCloseButton;
    kRef<kGuiButton> refSizeButton;
    kRef<kGuiTextButton> refTitleBar;
    kRef<kGuiFormLayout> refFormLayout;
    bool moving;
    bool resizing;
    vector2 dragStartMousePos;
    rectangle dragStartRect;
    float titleBarHeight;

private:
    /// The title bar, close and size buttons the flags ask for, and the layout.
    void CreateFrameChildren(const kGuiSkin* skin);
};

//------------------------------------------------------------------------------
inline bool kGuiClientWindow::IsMovable() const
{
    return 0 != (this->windowFlags & Movable);
}

inline bool kGuiClientWindow::IsResizable() const
{
    return 0 != (this->windowFlags & Resizable);
}

inline bool kGuiClientWindow::HasCloseButton() const
{
    return 0 != (this->windowFlags & CloseButton);
}

inline bool kGuiClientWindow::HasTitleBar() const
{
    return 0 != (this->windowFlags & TitleBar);
}

#endif
