#ifndef K_GUIDRAGBOX_H
#define K_GUIDRAGBOX_H
//------------------------------------------------------------------------------
/**
    @class kGuiDragBox
    The rubber-band box that the GUI server feeds with the mouse while the
    user drags outside the GUI (set with the server's "setdragbox"). A box
    exists once the mouse has moved beyond the drag threshold in x and in
    y from where the left button went down; it is clamped to the screen.
    It posts DragBoxStarted (once per drag) and DragBoxUpdated while it
    moves, DragBoxFinished on the release and DragBoxCancelled on a right
    press. While disabled it ignores the mouse.
*/
#include "gui/kguiwidget.h"

class kGuiDragBox : public kGuiWidget
{
public:
    kGuiDragBox();
    ~kGuiDragBox() override;

    bool Render() override;
    bool OnMouseMoved(const vector2& mousePos) override;
    bool OnButtonDown(const vector2& mousePos) override;
    bool OnButtonUp(const vector2& mousePos) override;
    bool OnRButtonDown(const vector2& mousePos) override;
    void OnShow() override;
    void OnHide() override;

    /// Asserts s > 0.
    void SetDragThreshold(float s);
    float GetDragThreshold() const;
    /// Between the left press and its release or cancel.
    bool IsDragging() const;
    /// The mouse has left the threshold: the box exists.
    bool IsDragValid() const;
    /// The box in screen space while it is valid.
    const rectangle& GetDragRect() const;

    /// The class module of kguidragbox.
    static const kClassModule Module;
    /// The script commands of kguidragbox.
    static void InitCmds(kClass* cl);

private:
    /// The box between the press point and the mouse, once beyond the
    /// threshold in both directions.
    void UpdateDragRect();

    float dragThreshold;
    bool dragging;
    bool dragValid;
    bool dragStarted;
    vector2 dragStart;
    rectangle dragRect;
};

//------------------------------------------------------------------------------
inline float kGuiDragBox::GetDragThreshold() const
{
    return this->dragThreshold;
}

inline bool kGuiDragBox::IsDragging() const
{
    return this->dragging;
}

inline bool kGuiDragBox::IsDragValid() const
{
    return this->dragValid;
}

inline const rectangle& kGuiDragBox::GetDragRect() const
{
    return this->dragRect;
}

#endif
