#ifndef K_GUIWIDGET_H
#define K_GUIWIDGET_H
//------------------------------------------------------------------------------
/**
    @class kGuiWidget
    The base of every GUI element. A widget is a named object whose children
    in the object tree are its child widgets, so a window is a tree of
    widgets that scripts address by path. The GUI server calls only the root
    window; every widget passes input, frame and drawing calls on to its
    children ("forwarding": head to tail, skipping disabled children; a left
    press goes tail to head, topmost first, until a child takes it).

    A widget's rectangle is relative to its parent widget's top left corner
    but measured in screen units (0..1 of the whole screen, y downwards).
    Hidden widgets neither draw, post events nor pass input on; hiding a
    widget keeps its children's shown flags.

    Handlers may release widgets, their own included, through the commands
    they run: the walks hold their place by references and stop when the
    walking widget has died.
*/
#include "kernel/kroot.h"
#include "gui/kguibrush.h"
#include "gui/kguievent.h"
#include "mathlib/rectangle.h"
#include "mathlib/vector2.h"
#include "util/kstring.h"

class kGuiWindow;

class kGuiWidget : public kRoot
{
public:
    kGuiWidget();
    ~kGuiWidget() override;

    //--- the widget protocol ----------------------------------------------------
    /// False when hidden; else renders the children, true.
    virtual bool Render();
    /// False when hidden; else forwards, true.
    virtual bool OnMouseMoved(const vector2& mousePos);
    /// The children tail to head until one takes the press, then the own
    /// ButtonDown event, button-down command and double click when inside;
    /// true only when a child took it.
    virtual bool OnButtonDown(const vector2& mousePos);
    /// ButtonUp event, forward; false.
    virtual bool OnButtonUp(const vector2& mousePos);
    /// RButtonDown event, forward; true when a child returned true.
    virtual bool OnRButtonDown(const vector2& mousePos);
    /// RButtonUp event, forward; false.
    virtual bool OnRButtonUp(const vector2& mousePos);
    /// DoubleClick event.
    virtual void OnDoubleClick(const vector2& mousePos);
    /// Char event, forward.
    virtual void OnChar(uchar chr);
    /// KeyDown event, forward; true when a child returned true.
    virtual bool OnKeyDown(int key);
    /// KeyUp event, forward.
    virtual void OnKeyUp(int key);
    /// Show command, Show event, then the shown children.
    virtual void OnShow();
    /// Hide command, then the shown children (no shown flag changes).
    virtual void OnHide();
    /// Tooltip hover, blink timeout, frame command, then the children.
    virtual void OnFrame();
    /// The command, then the Action event.
    virtual void OnAction();
    /// Enable event.
    virtual void OnEnable();
    /// Disable event.
    virtual void OnDisable();
    /// Stores the rectangle.
    virtual void SetRect(const rectangle& r);
    /// Nothing; event listeners override it.
    virtual void OnEvent(const kGuiEvent& event);
    /// Sets the focus flag here and in every child.
    virtual void OnObtainFocus();
    /// Clears the focus flag here and in every child.
    virtual void OnLoseFocus();
    /// False when background or hidden; else true when the point lies in the
    /// screen-space rectangle, edges included.
    virtual bool Inside(const vector2& p);
    /// The rectangle moved by the top left corner of this widget and of
    /// every widget ancestor.
    virtual rectangle ToScreenSpace(const rectangle& r);
    /// The own rectangle in screen space.
    virtual rectangle GetScreenSpaceRect();

    //--- state ------------------------------------------------------------------
    const rectangle& GetRect() const;
    /// Show/Hide as the scripts do: OnShow then shown := true; OnHide then
    /// shown := false.
    void Show();
    void Hide();
    /// Enable/Disable as the scripts do: the flag first, then the handler.
    void Enable();
    void Disable();
    void SetShown(bool b);
    bool IsShown() const;
    void SetEnabled(bool b);
    bool IsEnabled() const;
    void SetSticky(bool b);
    bool IsSticky() const;
    bool HasFocus() const;
    void SetBackground(bool b);
    bool IsBackground() const;
    void SetMinSize(const vector2& s);
    const vector2& GetMinSize() const;
    void SetMaxSize(const vector2& s);
    const vector2& GetMaxSize() const;
    /// Blinking from now (GUI time) for seconds (0: until switched off).
    void SetBlinking(bool on, double seconds);
    bool GetBlinking() const;

    //--- commands and tooltip (getters return null when empty) ------------------
    void SetCommand(const char* cmd);
    const char* GetCommand() const;
    void SetShowCommand(const char* cmd);
    const char* GetShowCommand() const;
    void SetHideCommand(const char* cmd);
    const char* GetHideCommand() const;
    void SetFrameCommand(const char* cmd);
    const char* GetFrameCommand() const;
    /// Asserts the text.
    void SetButtonDownCommand(const char* cmd);
    const char* GetButtonDownCommand() const;
    /// Asserts the text; empty means no tooltip.
    void SetTooltip(const char* text);
    const char* GetTooltip() const;

    //--- brushes (getters return null when the name is empty) -------------------
    void SetDefaultBrush(const char* name);
    const char* GetDefaultBrush() const;
    void SetPressedBrush(const char* name);
    const char* GetPressedBrush() const;
    void SetHighlightBrush(const char* name);
    const char* GetHighlightBrush() const;
    void SetDisabledBrush(const char* name);
    const char* GetDisabledBrush() const;

    //--- relatives --------------------------------------------------------------
    /// The nearest window among this widget and its ancestors, or null.
    kGuiWindow* GetParentWindow() const;
    /// True when the object is a widget.
    bool IsWidget(const kRoot* o) const;
    /// True when the object is a window.
    bool IsWindow(const kRoot* o) const;

    /// The class module of kguiwidget.
    static const kClassModule Module;
    /// The script commands of kguiwidget.
    static void InitCmds(kClass* cl);

protected:
    /// kGuiServer::PutEvent with this widget and the type.
    void PostEvent(kGuiEvent::Type type);
    /// Runs a command with this widget as the working object; false when
    /// this widget died in it.
    bool RunCommand(const kString& cmd);
    /// The default brush, or the highlight brush in the second half of each
    /// second (GUI time) while blinking.
    kGuiBrush& GetBlinkBrush();
    /// A button's brush: disabled, pressed, highlight under the mouse, else
    /// the blinking default brush.
    kGuiBrush& GetButtonBrush(bool pressed, bool mouseOver);

    kString command;
    kString showCommand;
    kString hideCommand;
    kString frameCommand;
    kString buttonDownCommand;
    kString tooltip;
    double lastButtonDownTime;
    double hoverStart;
    bool shown;
    bool enabled;
    bool sticky;
    bool hasFocus;
    bool background;
    bool hovering;
    rectangle rect;
    vector2 minSize;
    vector2 maxSize;
    bool blinking;
    double blinkStarted;
    double blinkDuration;
    kGuiBrush defaultBrush;
    kGuiBrush pressedBrush;
    kGuiBrush highlightBrush;
    kGuiBrush disabledBrush;
    kClass* widgetClass;
    kClass* windowClass;
};

//------------------------------------------------------------------------------
inline const rectangle& kGuiWidget::GetRect() const
{
    return this->rect;
}

inline void kGuiWidget::SetShown(bool b)
{
    this->shown = b;
}

inline bool kGuiWidget::IsShown() const
{
    return this->shown;
}

inline void kGuiWidget::SetEnabled(bool b)
{
    this->enabled = b;
}

inline bool kGuiWidget::IsEnabled() const
{
    return this->enabled;
}

inline void kGuiWidget::SetSticky(bool b)
{
    this->sticky = b;
}

inline bool kGuiWidget::IsSticky() const
{
    return this->sticky;
}

inline bool kGuiWidget::HasFocus() const
{
    return this->hasFocus;
}

inline void kGuiWidget::SetBackground(bool b)
{
    this->background = b;
}

inline bool kGuiWidget::IsBackground() const
{
    return this->background;
}

inline void kGuiWidget::SetMinSize(const vector2& s)
{
    this->minSize = s;
}

inline const vector2& kGuiWidget::GetMinSize() const
{
    return this->minSize;
}

inline void kGuiWidget::SetMaxSize(const vector2& s)
{
    this->maxSize = s;
}

inline const vector2& kGuiWidget::GetMaxSize() const
{
    return this->maxSize;
}

inline bool kGuiWidget::GetBlinking() const
{
    return this->blinking;
}

#endif
