#ifndef K_GUIEVENT_H
#define K_GUIEVENT_H
//------------------------------------------------------------------------------
/**
    @class kGuiEvent
    What the GUI server hands to its event listeners: the widget that posted
    the event and what happened. Listeners compare the widget with the ones
    they own; the reference clears when the widget dies.
*/
#include "kernel/kref.h"

class kGuiWidget;

class kGuiEvent
{
public:
    enum Type
    {
        InvalidType = 0,
        ButtonDown = 1,
        ButtonUp = 2,
        RButtonDown = 3,
        RButtonUp = 4,
        DoubleClick = 5,
        Char = 6,
        KeyDown = 7,
        KeyUp = 8,
        Show = 9,
        Action = 10,
        Enable = 11,
        Disable = 12,
        SliderChanged = 13,
        SelectionChanged = 14,
        SelectionDblClicked = 15,
        DialogCancel = 16,
        DialogOk = 17,
        MenuEntrySelected = 20,
        DragBoxStarted = 21,
        DragBoxFinished = 22,
        DragBoxCancelled = 23,
        DragBoxUpdated = 24,
    };

    kGuiEvent(kGuiWidget* widget, Type type);

    /// The posting widget, or null once it died.
    kGuiWidget* GetWidget() const;
    Type GetType() const;

private:
    kRef<kGuiWidget> refWidget;
    Type type;
};

#endif
