#ifndef RS_UI_RSWIDGETS_H
#define RS_UI_RSWIDGETS_H
//------------------------------------------------------------------------------
/**
    What the game's windows do alike to their widgets.
*/
#include "gui/kguiwidget.h"

namespace UI
{

/// A widget of exactly that size (a brush's or a text's).
inline void RsFixSize(kGuiWidget* w, const vector2& size)
{
    w->SetMinSize(size);
    w->SetMaxSize(size);
}

/// Shows or hides the widget with its shown flag; a widget already in
/// that state is left alone, so per-frame calls post no events.
inline void RsReveal(kGuiWidget* w, bool show)
{
    if (show && !w->IsShown()) {
        w->Show();
    } else if (!show && w->IsShown()) {
        w->Hide();
    }
}

} // namespace UI

#endif
