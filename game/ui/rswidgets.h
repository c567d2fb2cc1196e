#ifndef RS_UI_RSWIDGETS_H
#define RS_UI_RSWIDGETS_H
//------------------------------------------------------------------------------
/**
    What the game's windows do alike to their widgets.
*/
#include "gui/kguitextlabel.h"
#include "gui/kguiwidget.h"

#include <cstddef>
#include <cstring>

namespace UI
{

/// A widget of exactly that size (a brush's or a text's).
inline void RsFixSize(kGuiWidget* w, const vector2& size)
{
    w->SetMinSize(size);
    w->SetMaxSize(size);
}

/// A text label just wide enough for its text inside its border, so that
/// a centre rule centres the text itself.
inline void RsSizeToText(kGuiTextLabel* label)
{
    const vector2 extent = label->GetTextExtent();
    RsFixSize(label, vector2(extent.x + 2.0f * label->GetBorder().x, extent.y));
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

/// One row of a table from names to brushes.
struct RsNameBrush
{
    const char* name;
    const char* brush;
};

/// The brush of the first row of that name, else the fallback; a null
/// name matches no row.
template<size_t N>
const char* RsFindBrush(const RsNameBrush (&table)[N], const char* name, const char* fallback)
{
    for (const RsNameBrush& row : table) {
        if (name && 0 == strcmp(name, row.name)) {
            return row.brush;
        }
    }
    return fallback;
}

} // namespace UI

#endif
