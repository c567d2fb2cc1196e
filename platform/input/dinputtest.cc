/*
 * Drives the input layer in tests without real hardware. Virtual joysticks are attached through
 * SDL and kept open in a table whose slot index is the handle that the setters and
 * DetachVirtualJoystick take. Each successful attach initialises SDL's joystick subsystem once,
 * and its detach quits it once, so SDL's reference count stays balanced. The Push helpers build
 * zeroed SDL events with only the fields the layer reads and put them on SDL's queue, where the
 * event watch sees them like real input.
 */
#include "platform/input/dinputtest.h"
#include "platform/window/winlog.h"

#include <vector>

#include <SDL.h>

namespace dinput
{
namespace test
{
namespace
{

/// Open virtual joysticks by handle; null slots were detached.
std::vector<SDL_Joystick*>& Joysticks()
{
    // Handles are slot indices and are never reused; a detached joystick leaves a null slot
    // behind.
    static std::vector<SDL_Joystick*> joysticks;
    return joysticks;
}

SDL_Joystick* Get(int handle)
{
    std::vector<SDL_Joystick*>& all = Joysticks();
    // An out-of-range or detached handle gives null, so every setter then returns false.
    return (handle >= 0 && handle < int(all.size())) ? all[size_t(handle)] : nullptr;
}

void Push(SDL_Event& event)
{
    // A refused event is only logged; callers get no result.
    if (SDL_PushEvent(&event) < 0) {
        win::Log("dinput::test: event %u not queued: %s", event.type, SDL_GetError());
    }
}

} // namespace

int AttachVirtualJoystick(int numAxes, int numButtons, int numHats, bool gamepad)
{
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        win::Log("dinput::test: SDL joysticks could not start: %s", SDL_GetError());
        return -1;
    }
    const SDL_JoystickType type = gamepad ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    const int index = SDL_JoystickAttachVirtual(type, numAxes, numButtons, numHats);
    // The new device index is opened at once; the table keeps the open joystick, not the index.
    SDL_Joystick* joystick = (index >= 0) ? SDL_JoystickOpen(index) : nullptr;
    if (!joystick) {
        win::Log("dinput::test: virtual joystick not attached: %s", SDL_GetError());
        // A device that was attached but could not be opened is detached again, and the subsystem
        // reference taken above is released, so failure leaves nothing behind.
        if (index >= 0) {
            SDL_JoystickDetachVirtual(index);
        }
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return -1;
    }
    Joysticks().push_back(joystick);
    // The handle is the new slot's index: the third successful attach gives 2.
    return int(Joysticks().size()) - 1;
}

void DetachVirtualJoystick(int handle)
{
    SDL_Joystick* joystick = Get(handle);
    if (!joystick) {
        return;
    }
    // The instance id is read before closing, because the joystick pointer cannot be used after
    // SDL_JoystickClose.
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    // Clearing the slot makes a second detach of the same handle return early, so the subsystem is
    // quit only once per attach.
    Joysticks()[size_t(handle)] = nullptr;
    const int count = SDL_NumJoysticks();
    // SDL detaches by device index, so the current index is found from the instance id.
    for (int i = 0; i < count; i++) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

bool SetVirtualAxis(int handle, int axis, int value)
{
    SDL_Joystick* joystick = Get(handle);
    // Values are narrowed to Sint16, so callers pass values in the raw axis range.
    return joystick && SDL_JoystickSetVirtualAxis(joystick, axis, Sint16(value)) == 0;
}

bool SetVirtualButton(int handle, int button, bool pressed)
{
    SDL_Joystick* joystick = Get(handle);
    return joystick && SDL_JoystickSetVirtualButton(joystick, button, pressed ? 1 : 0) == 0;
}

bool SetVirtualHat(int handle, int hat, int directions)
{
    Uint8 value = SDL_HAT_CENTERED;
    // Each direction bit maps to SDL's matching bit, so HatUp | HatRight (3) becomes SDL's
    // up-right diagonal; 0 stays centred.
    value |= (directions & HatUp) ? SDL_HAT_UP : 0;
    value |= (directions & HatRight) ? SDL_HAT_RIGHT : 0;
    value |= (directions & HatDown) ? SDL_HAT_DOWN : 0;
    value |= (directions & HatLeft) ? SDL_HAT_LEFT : 0;
    SDL_Joystick* joystick = Get(handle);
    return joystick && SDL_JoystickSetVirtualHat(joystick, hat, value) == 0;
}

int CountJoysticks()
{
    // Guarded because SDL_NumJoysticks is not meaningful before the joystick subsystem is up.
    return SDL_WasInit(SDL_INIT_JOYSTICK) ? SDL_NumJoysticks() : 0;
}

void PushMouseMotion(int xrel, int yrel)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEMOTION;
    // Only the relative movement is set; the absolute position stays zero.
    event.motion.xrel = xrel;
    event.motion.yrel = yrel;
    Push(event);
}

void PushMouseButton(int button, bool down)
{
    static const Uint8 sdlButtons[] = {
        SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1, SDL_BUTTON_X2,
    };
    // The elements are Uint8, so sizeof gives the count, 5.
    if (button < 0 || button >= int(sizeof(sdlButtons))) {
        return;
    }
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = sdlButtons[button];
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    Push(event);
}

void PushMouseWheel(int notches, bool flipped)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEWHEEL;
    // A flipped wheel reports the opposite sign: 2 notches flipped queues y = -2 with the flipped
    // direction flag.
    event.wheel.y = flipped ? -notches : notches;
    event.wheel.preciseY = float(event.wheel.y);
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    Push(event);
}

void PushFocus(int64_t window, bool gained)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = Uint32(window);
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    Push(event);
}

void DiscardSystemEvents()
{
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        // Removes every event type still queued, including ones pushed here that nobody has
        // drained.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}

} // namespace test
} // namespace dinput
