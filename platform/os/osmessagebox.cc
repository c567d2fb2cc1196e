#include "platform/os/osmessagebox.h"

#include <cstdlib>
#include <cstring>

#include <SDL.h>

namespace os
{
namespace
{

bool EnvSet(const char* name)
{
    const char* value = getenv(name);
    return value && value[0];
}

bool HasDisplay()
{
    // Drivers that render without a screen cannot show a box either.
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0)) {
        return false;
    }
    return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
}

} // namespace

bool MessageBoxesInteractive()
{
    const char* nonInteractive = getenv("KESTREL_NONINTERACTIVE");
    if (nonInteractive && strcmp(nonInteractive, "1") == 0) {
        return false;
    }
    return HasDisplay();
}

bool ShowMessageBox(MessageBoxKind kind, const char* caption, const char* text)
{
    if (!MessageBoxesInteractive()) {
        return false;
    }
    const Uint32 flags = (kind == MessageBoxError) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    // No owner window: the box must also appear when the window is gone.
    return SDL_ShowSimpleMessageBox(flags, caption ? caption : "", text ? text : "", nullptr) == 0;
}

void MinimizeWindow(int windowId)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        return;
    }
    SDL_Window* window = SDL_GetWindowFromID(Uint32(windowId));
    if (window) {
        SDL_MinimizeWindow(window);
    }
}

} // namespace os
