/*
 * Turns SDL events into records for the input devices. The first Start adds an SDL event watch and
 * the last Stop removes it. Under one lock, the watch tracks window focus and hands mouse and
 * joystick events to every registered device that is acquired and buffered. The device registry,
 * the focused window and a sequence counter live in one static Source. Device methods take the
 * same non-recursive mutex through Lock, so helpers that run with it held, such as Deliver and
 * FocusWindow, do not lock again.
 */
#include "platform/input/dinputsource.h"

#include <cmath>
#include <vector>

#include <SDL.h>

namespace dinput
{
namespace
{

// starts counts Start calls not yet matched by Stop; it is changed without the lock.
struct Source
{
    std::mutex lock;
    std::vector<Device::State*> devices;
    int64_t focusWindow = 0;
    // Shared by every device, so records from different devices can be ordered by it. It is
    // incremented before use, so the first record gets 1.
    uint32_t sequence = 0;
    int starts = 0;
};

Source& TheSource()
{
    static Source source;
    return source;
}

// An unacquired or unbuffered device drops events without setting overflow.
bool Collects(const Device::State* state)
{
    return state->acquired && state->bufferSize > 0;
}

uint32_t PovFromHat(Uint8 hat)
{
    int dx = 0;
    int dy = 0;
    if (hat & SDL_HAT_RIGHT) {
        dx++;
    }
    if (hat & SDL_HAT_LEFT) {
        dx--;
    }
    if (hat & SDL_HAT_UP) {
        dy++;
    }
    if (hat & SDL_HAT_DOWN) {
        dy--;
    }
    // Clockwise from up, in hundredths of a degree.
    static const uint32_t angles[3][3] = {
        // dy = -1, 0, +1 for dx = -1
        { 22500, 27000, 31500 },
        // dx = 0
        { 18000, PovCentred, 0 },
        // dx = +1
        { 13500, 9000, 4500 },
    };
    // Opposite directions cancel, so left and right together give dx 0. Up and right give dx 1 and
    // dy 1, which is row 2, column 2: 4500.
    return angles[dx + 1][dy + 1];
}

/// The mouse format's button of an SDL button, -1 when it has none.
int MouseButtonIndex(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

// focusWindow is cleared only if it still names this window, since a gain for another window may
// have come first. Each acquired foreground device bound to the window is unacquired, loses its
// records and is marked lost, which GetDeviceData reports once.
void LoseFocus(Source& src, int64_t window)
{
    if (src.focusWindow == window) {
        src.focusWindow = 0;
    }
    for (Device::State* state : src.devices) {
        if ((state->coopFlags & CoopForeground) && state->window == window && state->acquired) {
            state->acquired = false;
            state->lost = true;
            state->records.clear();
        }
    }
}

void OnWindowEvent(Source& src, const SDL_WindowEvent& event)
{
    if (event.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        // Focus is kept as the SDL window ID, so a foreground device must be given that ID as its
        // window for Acquire to match.
        src.focusWindow = int64_t(event.windowID);
    } else if (event.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        LoseFocus(src, int64_t(event.windowID));
    }
}

void OnMouseEvent(Source& src, const SDL_Event& event)
{
    // Every registered, collecting mouse gets the same event.
    for (Device::State* state : src.devices) {
        if (state->kind != KindMouse || !Collects(state)) {
            continue;
        }
        const uint32_t t = event.common.timestamp;
        switch (event.type) {
        case SDL_MOUSEMOTION:
            // Motion becomes separate X and Y records, only for axes that moved. A negative move
            // is stored as its two's-complement bit pattern.
            if (event.motion.xrel != 0) {
                source::Deliver(state, MouseX, uint32_t(event.motion.xrel), t);
            }
            if (event.motion.yrel != 0) {
                source::Deliver(state, MouseY, uint32_t(event.motion.yrel), t);
            }
            break;
        case SDL_MOUSEWHEEL: {
            int notches = event.wheel.y;
            // A flipped wheel is turned back, so a positive record means the same direction on
            // every system. Each notch counts WheelDelta.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                notches = -notches;
            }
            if (notches != 0) {
                source::Deliver(state, MouseZ, uint32_t(notches * WheelDelta), t);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = MouseButtonIndex(event.button.button);
            if (button >= 0) {
                const bool down = (event.type == SDL_MOUSEBUTTONDOWN);
                source::Deliver(state, uint32_t(MouseButton0 + button), down ? ButtonPressed : 0, t);
            }
            break;
        }
        default:
            break;
        }
    }
}

// Device removal falls to the default, whose which field holds the joystick's instance id.
SDL_JoystickID JoystickOf(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_JOYAXISMOTION: return event.jaxis.which;
    case SDL_JOYHATMOTION: return event.jhat.which;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: return event.jbutton.which;
    default: return event.jdevice.which;
    }
}

void OnJoystickEvent(Source& src, const SDL_Event& event)
{
    const SDL_JoystickID which = JoystickOf(event);
    for (Device::State* state : src.devices) {
        if (state->kind != KindJoystick || state->instanceId != which) {
            continue;
        }
        // Removal marks the device unplugged and lost even when it is not acquired. From then on
        // Acquire fails with ErrUnplugged.
        if (event.type == SDL_JOYDEVICEREMOVED) {
            state->acquired = false;
            state->lost = true;
            state->unplugged = true;
            state->records.clear();
            continue;
        }
        if (!Collects(state)) {
            continue;
        }
        const uint32_t t = event.common.timestamp;
        switch (event.type) {
        case SDL_JOYAXISMOTION: {
            const int axis = event.jaxis.axis;
            if (axis < JoystickFormatAxes) {
                // Axes beyond the format's room are dropped. Shaping comes before the comparison,
                // so movement inside the dead zone or past saturation gives no new record.
                const int32_t value = source::ShapeAxis(event.jaxis.value, state->deadZone, state->saturation);
                if (value != state->lastAxisData[axis]) {
                    state->lastAxisData[axis] = value;
                    source::Deliver(state, source::JoystickAxisOffsets[axis], uint32_t(value), t);
                }
            }
            break;
        }
        case SDL_JOYHATMOTION:
            if (event.jhat.hat < JoystickFormatPovs) {
                // Each POV in the format lies 4 bytes after the one before it.
                source::Deliver(state, uint32_t(JoyPov0 + 4 * event.jhat.hat), PovFromHat(event.jhat.value), t);
            }
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (event.jbutton.button < JoystickFormatButtons) {
                const bool down = (event.type == SDL_JOYBUTTONDOWN);
                source::Deliver(state, uint32_t(JoyButton0 + event.jbutton.button), down ? ButtonPressed : 0, t);
            }
            break;
        default:
            break;
        }
    }
}

// Runs on whatever thread adds the event to SDL's queue, so it takes the lock before reading or
// changing any state.
int SDLCALL Watch(void* /*userdata*/, SDL_Event* event)
{
    Source& src = TheSource();
    std::lock_guard<std::mutex> guard(src.lock);
    switch (event->type) {
    case SDL_WINDOWEVENT:
        OnWindowEvent(src, event->window);
        break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        OnMouseEvent(src, *event);
        break;
    case SDL_JOYAXISMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    case SDL_JOYDEVICEREMOVED:
        OnJoystickEvent(src, *event);
        break;
    default:
        break;
    }
    return 0;
}

} // namespace

namespace source
{

const uint32_t JoystickAxisOffsets[JoystickFormatAxes] = {
    JoyX, JoyY, JoyZ, JoyRz, JoyRx, JoyRy, JoySlider0, JoySlider1,
};

std::mutex& Lock()
{
    return TheSource().lock;
}

// The focus is read before the watch is added, so a window focused before the layer starts still
// counts for a foreground Acquire.
void Start()
{
    Source& src = TheSource();
    if (src.starts++ > 0) {
        return;
    }
    SDL_Window* focus = SDL_GetKeyboardFocus();
    const int64_t focusWindow = focus ? int64_t(SDL_GetWindowID(focus)) : 0;
    {
        std::lock_guard<std::mutex> guard(src.lock);
        src.focusWindow = focusWindow;
    }
    SDL_AddEventWatch(Watch, nullptr);
}

void Stop()
{
    Source& src = TheSource();
    // An unmatched Stop does nothing. The watch is removed only when the count returns to 0.
    if (src.starts <= 0 || --src.starts > 0) {
        return;
    }
    SDL_DelEventWatch(Watch, nullptr);
}

void Register(Device::State* state)
{
    Source& src = TheSource();
    std::lock_guard<std::mutex> guard(src.lock);
    src.devices.push_back(state);
}

// Removes the first match only; an unknown state is ignored.
void Unregister(Device::State* state)
{
    Source& src = TheSource();
    std::lock_guard<std::mutex> guard(src.lock);
    for (size_t i = 0; i < src.devices.size(); i++) {
        if (src.devices[i] == state) {
            src.devices.erase(src.devices.begin() + long(i));
            return;
        }
    }
}

// Reads without locking, because callers such as Acquire already hold Lock.
int64_t FocusWindow()
{
    return TheSource().focusWindow;
}

void Deliver(Device::State* state, uint32_t offset, uint32_t data, uint32_t timeStamp)
{
    if (!Collects(state)) {
        return;
    }
    // When the buffer is full, the new record is dropped and the older ones kept. The flag makes
    // the next GetDeviceData return BufferOverflow.
    if (int(state->records.size()) >= state->bufferSize) {
        state->overflow = true;
        return;
    }
    DeviceRecord record;
    record.offset = offset;
    record.data = data;
    record.timeStamp = timeStamp;
    record.sequence = ++TheSource().sequence;
    state->records.push_back(record);
}

int32_t ShapeAxis(int32_t raw, int deadZone, int saturation)
{
    // Position from -1 to 1; SDL's range is one longer below the centre.
    const double pos = (raw >= 0) ? raw / double(AxisRangeMax) : raw / double(-AxisRangeMin);
    const double mag = std::fabs(pos);
    const double dz = deadZone / 10000.0;
    const double sat = saturation / 10000.0;
    double shaped = 0.0;
    if (mag <= dz) {
        shaped = 0.0;
    } else if (mag >= sat || sat <= dz) {
        shaped = 1.0;
    } else {
        shaped = (mag - dz) / (sat - dz);
    }
    if (pos < 0.0) {
        return -int32_t(std::lround(shaped * -AxisRangeMin));
    }
    return int32_t(std::lround(shaped * AxisRangeMax));
}

} // namespace source
} // namespace dinput
