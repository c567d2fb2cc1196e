#ifndef PLATFORM_WINDOW_WINCURSOR_H
#define PLATFORM_WINDOW_WINCURSOR_H
//------------------------------------------------------------------------------
/**
    The mouse cursor over the application window. Two layers decide what is
    seen: the custom cursor (an image the graphics device sets) when it is
    shown, else the system arrow when that is shown, else no cursor at all.
*/
#include <cstdint>

namespace win
{

/// Sets the custom image: rows top first, pixels 0xAARRGGBB. False, with a
/// log line, when the system cannot make the cursor.
bool SetCustomCursor(const uint32_t* argbPixels, int width, int height, int hotX, int hotY);
/// Forgets the custom image (the last window's close does it, as SDL frees
/// its cursors with the window system).
void FreeCustomCursor();
/// Shows the custom image in place of the system arrow; returns the old state.
bool ShowCustomCursor(bool show);
/// Whether the system arrow is seen while the custom cursor is not.
void ShowSystemCursor(bool show);

/// What is seen now.
enum CursorShown
{
    CursorShownNone,
    CursorShownSystem,
    CursorShownCustom,
};
CursorShown GetCursorShown();

} // namespace win
#endif
