/*
 * Builds SDL events by hand (key presses, text input, mouse motion and buttons, focus, close and
 * expose) and pushes each onto SDL's event queue, addressed by window ID. Every helper zeroes the
 * whole event first, so fields it does not set, such as timestamp, scancode and repeat, read as
 * zero.
 */
#include "windowtestevents.h"

#include <SDL.h>

#include <cstring>

namespace
{

void Push(SDL_Event& event)
{
    SDL_PushEvent(&event);
}

} // namespace

void kTestPushKey(int64_t window, int key, bool down, bool alt)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    // The window handle is narrowed to SDL's 32-bit window ID.
    event.key.windowID = Uint32(window);
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    // Alt is reported as the left Alt key only.
    event.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
    Push(event);
}

void kTestPushText(int64_t window, const char* utf8)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = SDL_TEXTINPUT;
    event.text.windowID = Uint32(window);
    // SDL_strlcpy truncates text longer than SDL's fixed buffer and always terminates it.
    SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text));
    Push(event);
}

void kTestPushMouseMove(int64_t window, int x, int y)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = Uint32(window);
    event.motion.x = x;
    event.motion.y = y;
    Push(event);
}

void kTestPushButton(int64_t window, int button, bool down, int x, int y)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = Uint32(window);
    // The button number goes in unchanged, so 1, 2 and 3 are SDL's left, middle and right.
    event.button.button = Uint8(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    Push(event);
}

void kTestPushFocus(int64_t window, bool gained)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = Uint32(window);
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    Push(event);
}

void kTestPushClose(int64_t window)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = Uint32(window);
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    Push(event);
}

void kTestPushExpose(int64_t window)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = Uint32(window);
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    Push(event);
}
