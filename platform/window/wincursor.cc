/*
 * Keeps one cursor state for the process and pushes it to SDL: each setter changes the custom
 * image or one of two shown flags, then Apply shows whichever layer GetCursorShown picks. Without
 * SDL's video subsystem nothing reaches SDL, though the flags still change.
 */
#include "platform/window/wincursor.h"
#include "platform/window/winlog.h"

#include <vector>

#include <SDL.h>

namespace win
{
namespace
{

struct CursorState
{
    SDL_Cursor* custom = nullptr;
    bool customShown = false;
    bool systemShown = true;
};

CursorState& State()
{
    static CursorState state;
    return state;
}

void Apply()
{
    CursorState& state = State();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        return;
    }
    CursorShown shown = GetCursorShown();
    // For no cursor the set cursor stays as it was and is only hidden.
    if (shown == CursorShownCustom) {
        SDL_SetCursor(state.custom);
    } else if (shown == CursorShownSystem) {
        SDL_SetCursor(SDL_GetDefaultCursor());
    }
    SDL_ShowCursor(shown == CursorShownNone ? SDL_DISABLE : SDL_ENABLE);
}

} // namespace

bool SetCustomCursor(const uint32_t* argbPixels, int width, int height, int hotX, int hotY)
{
    if (!argbPixels || width <= 0 || height <= 0) {
        Log("win::SetCustomCursor(): invalid cursor image %dx%d", width, height);
        return false;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        Log("win::SetCustomCursor(): no window system");
        return false;
    }
    // The surface points at these pixels rather than owning them, so the copy has to outlive the
    // surface, which is freed once the cursor is made.
    std::vector<uint32_t> copy(argbPixels, argbPixels + size_t(width) * size_t(height));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        copy.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Log("win::SetCustomCursor(): %s", SDL_GetError());
        return false;
    }
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    SDL_FreeSurface(surface);
    if (!cursor) {
        Log("win::SetCustomCursor(): SDL_CreateColorCursor failed: %s", SDL_GetError());
        return false;
    }
    CursorState& state = State();
    // The old cursor is freed only after Apply has set the new one, so SDL never keeps a freed
    // cursor as the current one.
    SDL_Cursor* old = state.custom;
    state.custom = cursor;
    Apply();
    if (old) {
        SDL_FreeCursor(old);
    }
    return true;
}

void FreeCustomCursor()
{
    CursorState& state = State();
    if (state.custom) {
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            // The default cursor is set first so the one freed is not current; without a window
            // system only the pointer is dropped.
            SDL_SetCursor(SDL_GetDefaultCursor());
            SDL_FreeCursor(state.custom);
        }
        state.custom = nullptr;
    }
}

bool ShowCustomCursor(bool show)
{
    CursorState& state = State();
    bool old = state.customShown;
    state.customShown = show;
    Apply();
    return old;
}

void ShowSystemCursor(bool show)
{
    State().systemShown = show;
    Apply();
}

CursorShown GetCursorShown()
{
    const CursorState& state = State();
    // Showing the custom layer before SetCustomCursor leaves the system arrow (or nothing) until
    // an image exists.
    if (state.customShown && state.custom) {
        return CursorShownCustom;
    }
    return state.systemShown ? CursorShownSystem : CursorShownNone;
}

} // namespace win
