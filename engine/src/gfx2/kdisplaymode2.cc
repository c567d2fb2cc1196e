/*
 * Holds the settings of a display window (title, icon, placement type, position, size, vertical
 * sync, dialog box mode) and converts the placement type to and from the lowercase names the
 * script commands use. Both constructors fix bitsPerPixel at 1.
 */
#include "gfx2/kdisplaymode2.h"

#include <cstring>

kDisplayMode2::kDisplayMode2() :
    windowTitle("Kestrel2 Viewer"),
    type(Windowed),
    xPos(0),
    yPos(0),
    width(640),
    height(480),
    bitsPerPixel(1),
    verticalSync(true),
    dialogBoxMode(false)
{
}

kDisplayMode2::kDisplayMode2(const kString& title, Type t, ushort x, ushort y,
                             ushort w, ushort h, bool vsync, bool dialogBox,
                             const kString& icon) :
    windowTitle(title),
    iconName(icon),
    type(t),
    xPos(x),
    yPos(y),
    width(w),
    height(h),
    bitsPerPixel(1),
    verticalSync(vsync),
    dialogBoxMode(dialogBox)
{
    k_assert(w > 0);
    k_assert(h > 0);
}

const char* kDisplayMode2::TypeToString(Type t)
{
    switch (t) {
        case Windowed:
            return "windowed";
        case AlwaysOnTop:
            return "alwaysontop";
        case ChildWindow:
            return "childwindow";
        // Every value other than the three named types yields "fullscreen".
        default:
            return "fullscreen";
    }
}

kDisplayMode2::Type kDisplayMode2::StringToType(const char* str)
{
    k_assert(str);
    if (0 == strcmp(str, "windowed")) {
        return Windowed;
    }
    if (0 == strcmp(str, "alwaysontop")) {
        return AlwaysOnTop;
    }
    if (0 == strcmp(str, "childwindow")) {
        return ChildWindow;
    }
    // Matching is exact and case-sensitive, and any other text falls back to Fullscreen, so
    // "Windowed" gives Fullscreen.
    return Fullscreen;
}
