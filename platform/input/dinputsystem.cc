/*
 * Opens the SDL side of the input layer. Create brings up SDL's event subsystem, which it
 * requires, and its joystick subsystem, which is optional, then starts the shared event source.
 * EnumDevices lists a fixed keyboard and mouse, then the joysticks SDL sees now. CreateDevice
 * builds a Device::State for the chosen instance and registers it with the source so that events
 * reach it. Joysticks are named by SDL instance id, which stays stable while device indices shift.
 * Release undoes Create in reverse order.
 */
#include "platform/input/dinput.h"
#include "platform/input/dinputsource.h"
#include "platform/window/winlog.h"

#include <SDL.h>

namespace dinput
{
namespace
{

// Negative, so they cannot clash with a listed joystick: EnumDevices reports a joystick only when
// its id is 0 or above.
const int64_t KeyboardId = -1;
const int64_t MouseId = -2;

// The one name serves as both the instance name and the product name.
DeviceInstance MakeInstance(int type, const char* name, int64_t id)
{
    DeviceInstance instance;
    instance.type = type;
    instance.instanceName = name;
    instance.productName = name;
    instance.id = id;
    return instance;
}

/// The SDL device index of a joystick instance id, -1 when it is gone.
int JoystickIndex(int64_t id)
{
    // Device indices shift when joysticks come or go, so the index is found again from the stable
    // instance id each time a joystick is opened.
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; i++) {
        if (int64_t(SDL_JoystickGetDeviceInstanceID(i)) == id) {
            return i;
        }
    }
    return -1;
}

// Fills state only on success. A joystick unplugged since enumeration, or one SDL cannot open,
// gives ErrDeviceNotReg and leaves state as it was.
int OpenJoystick(int64_t id, Device::State& state)
{
    const int index = JoystickIndex(id);
    if (index < 0) {
        return ErrDeviceNotReg;
    }
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (!joystick) {
        win::Log("dinput: joystick %d could not be opened: %s", index, SDL_GetError());
        return ErrDeviceNotReg;
    }
    const char* name = SDL_JoystickName(joystick);
    state.kind = KindJoystick;
    state.name = name ? name : "Joystick";
    state.joystick = joystick;
    state.instanceId = SDL_JoystickInstanceID(joystick);
    state.axisMode = AxisAbsolute;
    state.caps.numAxes = SDL_JoystickNumAxes(joystick);
    state.caps.numButtons = SDL_JoystickNumButtons(joystick);
    state.caps.numPovs = SDL_JoystickNumHats(joystick);
    // SDL reports errors as -1 counts.
    state.caps.numAxes = state.caps.numAxes < 0 ? 0 : state.caps.numAxes;
    state.caps.numButtons = state.caps.numButtons < 0 ? 0 : state.caps.numButtons;
    state.caps.numPovs = state.caps.numPovs < 0 ? 0 : state.caps.numPovs;
    return Ok;
}

} // namespace

int System::Create(System*& outSystem)
{
    outSystem = nullptr;
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        win::Log("dinput: SDL events could not start: %s", SDL_GetError());
        return ErrGeneric;
    }
    System* system = new System;
    // Without joysticks the keyboard and the mouse still work.
    system->hasJoysticks = (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0);
    if (!system->hasJoysticks) {
        win::Log("dinput: SDL joysticks could not start: %s", SDL_GetError());
    }
    // Started only after both subsystems are up; Release stops it first, before they are shut
    // down.
    source::Start();
    outSystem = system;
    return Ok;
}

void System::Release()
{
    source::Stop();
    if (this->hasJoysticks) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    // The caller's pointer dangles after this.
    delete this;
}

int System::EnumDevices(EnumCallback callback, void* context)
{
    if (!callback) {
        return ErrPointer;
    }
    // Keyboard first, then mouse, then joysticks in SDL's index order. A callback that returns
    // false ends the listing, and the call still returns Ok.
    if (!callback(MakeInstance(DeviceKeyboard, "Keyboard", KeyboardId), context)) {
        return Ok;
    }
    if (!callback(MakeInstance(DeviceMouse, "Mouse", MouseId), context)) {
        return Ok;
    }
    if (!this->hasJoysticks) {
        return Ok;
    }
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; i++) {
        const int type = (SDL_JoystickGetDeviceType(i) == SDL_JOYSTICK_TYPE_GAMECONTROLLER)
                             ? DeviceGamepad
                             : DeviceJoystick;
        const char* name = SDL_JoystickNameForIndex(i);
        const int64_t id = SDL_JoystickGetDeviceInstanceID(i);
        // SDL gives a negative id for an index that is no longer valid, such as a device removed
        // during the loop, so that entry is skipped.
        if (id < 0) {
            continue;
        }
        if (!callback(MakeInstance(type, name ? name : "Joystick", id), context)) {
            break;
        }
    }
    return Ok;
}

int System::CreateDevice(const DeviceInstance& instance, Device*& outDevice)
{
    outDevice = nullptr;
    Device::State* state = new Device::State;
    if (instance.id == KeyboardId) {
        state->kind = KindKeyboard;
        state->name = "Keyboard";
        state->caps.numButtons = KeyboardKeys;
    } else if (instance.id == MouseId) {
        state->kind = KindMouse;
        state->name = "Mouse";
        // Mouse axes default to relative movement; the keyboard and joysticks keep the absolute
        // default.
        state->axisMode = AxisRelative;
        state->caps.numAxes = 3;
        state->caps.numButtons = MouseFormatButtons;
    } else {
        // Any id other than the two fixed ones is taken as a joystick instance id. Without the
        // joystick subsystem, such an id is reported as not registered.
        const int result = this->hasJoysticks ? OpenJoystick(instance.id, *state) : ErrDeviceNotReg;
        if (!Succeeded(result)) {
            // Freed before registration, so the source never holds a state that failed to open.
            delete state;
            return result;
        }
    }
    source::Register(state);
    outDevice = new Device(state);
    return Ok;
}

} // namespace dinput
