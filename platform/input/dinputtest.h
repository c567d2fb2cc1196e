#ifndef PLATFORM_INPUT_DINPUTTEST_H
#define PLATFORM_INPUT_DINPUTTEST_H
//------------------------------------------------------------------------------
/**
    Test hooks of the input layer: virtual joysticks and system events put
    into SDL's queue as if a device or the window system had produced them.
    Events pushed here pass the layer's watch like real ones; the queue is
    left for whoever drains it, or for DiscardSystemEvents.
*/
#include <cstdint>

namespace dinput
{
namespace test
{

/// Hat directions for SetVirtualHat; 0 is centred.
enum HatDirection
{
    HatUp = 1,
    HatRight = 2,
    HatDown = 4,
    HatLeft = 8,
};

/// Attaches a virtual joystick (a gamepad when gamepad is set) and keeps it
/// open; a handle, or -1 with a log line.
int AttachVirtualJoystick(int numAxes, int numButtons, int numHats, bool gamepad);
/// Closes and detaches it.
void DetachVirtualJoystick(int handle);
/// New states take effect at the next joystick update (a device's Poll).
bool SetVirtualAxis(int handle, int axis, int value);
bool SetVirtualButton(int handle, int button, bool pressed);
bool SetVirtualHat(int handle, int hat, int directions);
/// The joysticks SDL sees now.
int CountJoysticks();

/// Relative mouse motion in pixels.
void PushMouseMotion(int xrel, int yrel);
/// Buttons 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
void PushMouseButton(int button, bool down);
/// Wheel notches, positive away from the user; flipped as SDL reports a
/// natural-scrolling wheel.
void PushMouseWheel(int notches, bool flipped);
/// The window gained or lost the keyboard focus.
void PushFocus(int64_t window, bool gained);
/// Empties SDL's event queue.
void DiscardSystemEvents();

} // namespace test
} // namespace dinput
#endif
