/*
 * Tests the input layer through its enumeration, device creation, settings, buffered reads and
 * polling, driving it with virtual SDL joysticks and injected mouse, wheel, button and focus
 * events. The DInputTest fixture creates the System in SetUp and opens devices through Enumerate
 * and Open. It remembers every device and virtual joystick it makes, so TearDown can release and
 * detach them. Devices must get their format and properties before Acquire, and Read then drains
 * the buffered records. Each test pushes its events and then checks the records, result codes and
 * sequence numbers that come back.
 */
#include "platform/input/dinput.h"
#include "platform/input/dinputtest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using namespace dinput;

// Context for Collect: the instances gathered by one EnumDevices call, in the order they were
// reported.
struct Found
{
    std::vector<DeviceInstance> instances;
};

// Enumeration callback: appends a copy of each instance to the Found given as context and returns
// true for every one of them.
bool Collect(const DeviceInstance& instance, void* context)
{
    static_cast<Found*>(context)->instances.push_back(instance);
    return true;
}

/// The layer with its devices; every device is released at the end.
class DInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(Ok, System::Create(this->system));
    }

    // Releases devices before the System that created them, detaches the virtual joysticks, then
    // discards pending system events so the next test does not start with events queued by this
    // one.
    void TearDown() override
    {
        for (Device* d : this->devices) {
            d->Release();
        }
        if (this->system) {
            this->system->Release();
        }
        for (int handle : this->joysticks) {
            test::DetachVirtualJoystick(handle);
        }
        test::DiscardSystemEvents();
    }

    // EXPECT rather than ASSERT, so a failed enumeration still returns whatever was collected,
    // possibly nothing.
    std::vector<DeviceInstance> Enumerate()
    {
        Found found;
        EXPECT_EQ(Ok, this->system->EnumDevices(Collect, &found));
        return found.instances;
    }

    /// The first enumerated instance of a type, opened.
    Device* Open(int type, int nth = 0)
    {
        // Only the low byte of type is compared. nth is post-decremented on each match, so nth = 1
        // skips the first match (1 != 0, nth becomes 0) and takes the second; returns nullptr when
        // fewer than nth + 1 match.
        for (const DeviceInstance& instance : this->Enumerate()) {
            if ((instance.type & 0xff) == type && nth-- == 0) {
                Device* d = nullptr;
                EXPECT_EQ(Ok, this->system->CreateDevice(instance, d));
                // Only created devices are recorded, so TearDown never releases a null pointer.
                if (d) {
                    this->devices.push_back(d);
                }
                return d;
            }
        }
        return nullptr;
    }

    /// A mouse that collects in the background with a buffer.
    Device* OpenMouse(int bufferSize)
    {
        // Order matters: RefusesWrongSettings shows that Acquire fails without a data format and
        // that properties are refused once acquired, so every setting comes before Acquire. A zero
        // window is accepted here because the level is background.
        Device* mouse = this->Open(DeviceMouse);
        EXPECT_TRUE(mouse);
        EXPECT_EQ(Ok, mouse->SetDataFormat(FormatMouse));
        EXPECT_EQ(Ok, mouse->SetCooperativeLevel(0, CoopBackground | CoopNonExclusive));
        EXPECT_EQ(Ok, mouse->SetProperty(PropBufferSize, bufferSize));
        EXPECT_EQ(Ok, mouse->Acquire());
        return mouse;
    }

    /// A virtual joystick (the last one SDL lists), opened and acquired with
    /// the engine's settings.
    Device* OpenJoystick(int axes, int buttons, int hats, int& outHandle)
    {
        // Counts joysticks before attaching so the count afterwards can confirm exactly one new
        // joystick. The final false keeps it from being declared a game controller, which would
        // list it as a gamepad instead (see the first test). With one real joystick, before = 1,
        // nth = 2, and Open takes index 1, the virtual one.
        const int before = test::CountJoysticks();
        outHandle = test::AttachVirtualJoystick(axes, buttons, hats, false);
        EXPECT_GE(outHandle, 0);
        this->joysticks.push_back(outHandle);
        // Virtual joysticks come after any real one.
        int nth = 0;
        for (const DeviceInstance& instance : this->Enumerate()) {
            nth += ((instance.type & 0xff) == DeviceJoystick) ? 1 : 0;
        }
        EXPECT_EQ(before + 1, nth);
        Device* joy = this->Open(DeviceJoystick, nth - 1);
        EXPECT_TRUE(joy);
        EXPECT_EQ(Ok, joy->SetDataFormat(FormatJoystick));
        // 128 matches the capacity Read asks for. On the 0..10000 scale the properties use, a dead
        // zone of 250 is 2.5 % and a saturation of 9999 is 99.99 % of the axis.
        EXPECT_EQ(Ok, joy->SetProperty(PropBufferSize, 128));
        EXPECT_EQ(Ok, joy->SetProperty(PropDeadZone, 250));
        EXPECT_EQ(Ok, joy->SetProperty(PropSaturation, 9999));
        EXPECT_EQ(Ok, joy->Acquire());
        return joy;
    }

    // GetDeviceData takes the capacity in count and leaves the number of records written there, so
    // the vector is cut down to what was delivered. The result is handed out only on request, and
    // the flags are 0.
    static std::vector<DeviceRecord> Read(Device* d, int* outResult = nullptr)
    {
        std::vector<DeviceRecord> records(128);
        int count = int(records.size());
        const int result = d->GetDeviceData(records.data(), count, 0);
        if (outResult) {
            *outResult = result;
        }
        records.resize(size_t(count));
        return records;
    }

    System* system = nullptr;
    std::vector<Device*> devices;
    std::vector<int> joysticks;
};

} // namespace

// Enumeration puts keyboard and mouse first and the newly attached virtual device last. The
// gamepad count is used so that Open takes the last gamepad, the virtual one, even when real
// gamepads are present.
TEST_F(DInputTest, EnumeratesKeyboardMouseAndJoysticks)
{
    const int handle = test::AttachVirtualJoystick(2, 3, 1, true);
    ASSERT_GE(handle, 0);
    this->joysticks.push_back(handle);
    std::vector<DeviceInstance> found = this->Enumerate();
    ASSERT_GE(found.size(), 3u);
    EXPECT_EQ(DeviceKeyboard, found[0].type);
    EXPECT_EQ("Keyboard", found[0].instanceName);
    EXPECT_EQ(DeviceMouse, found[1].type);
    EXPECT_EQ("Mouse", found[1].productName);
    // A virtual joystick declared as a game controller is a gamepad.
    EXPECT_EQ(DeviceGamepad, found.back().type);

    int gamepads = 0;
    for (const DeviceInstance& instance : found) {
        gamepads += (instance.type == DeviceGamepad) ? 1 : 0;
    }
    Device* mouse = this->Open(DeviceMouse);
    Device* pad = this->Open(DeviceGamepad, gamepads - 1);
    ASSERT_TRUE(mouse && pad);
    Capabilities caps;
    EXPECT_EQ(Ok, mouse->GetCapabilities(caps));
    EXPECT_EQ(3, caps.numAxes);
    EXPECT_EQ(5, caps.numButtons);
    EXPECT_EQ(0, caps.numPovs);
    EXPECT_EQ(Ok, pad->GetCapabilities(caps));
    EXPECT_EQ(2, caps.numAxes);
    EXPECT_EQ(3, caps.numButtons);
    EXPECT_EQ(1, caps.numPovs);
}

// Each call runs while the braced array is initialised, and brace-initialiser elements are
// evaluated left to right, so the cases form a sequence. The joystick comes back acquired from
// OpenJoystick, so the property and format calls give ErrAcquired and a second Acquire gives
// NoEffect. After the Unacquire case, the dead-zone value of 10001 is refused for its range, not
// for the acquired state.
TEST_F(DInputTest, RefusesWrongSettings)
{
    int handle = -1;
    Device* keyboard = this->Open(DeviceKeyboard);
    Device* mouse = this->Open(DeviceMouse);
    Device* joy = this->OpenJoystick(3, 2, 0, handle);
    ASSERT_TRUE(keyboard && mouse && joy);

    struct Case
    {
        const char* what;
        int result;
        int expected;
    };
    int lo = 0;
    int hi = 0;
    const Case cases[] = {
        { "acquire without a format", mouse->Acquire(), ErrInvalidParam },
        { "joystick format on a mouse", mouse->SetDataFormat(FormatJoystick), ErrInvalidParam },
        { "neither exclusive nor not", mouse->SetCooperativeLevel(0, CoopBackground), ErrInvalidParam },
        { "both foreground and background",
          mouse->SetCooperativeLevel(7, CoopForeground | CoopBackground | CoopNonExclusive), ErrInvalidParam },
        { "exclusive", mouse->SetCooperativeLevel(7, CoopForeground | CoopExclusive), ErrUnsupported },
        { "foreground without a window", mouse->SetCooperativeLevel(0, CoopForeground | CoopNonExclusive),
          ErrHandle },
        { "dead zone on a mouse", mouse->SetProperty(PropDeadZone, 100), ErrUnsupported },
        { "absolute mouse", mouse->SetProperty(PropAxisMode, AxisAbsolute), ErrUnsupported },
        { "relative mouse", mouse->SetProperty(PropAxisMode, AxisRelative), Ok },
        { "negative buffer", mouse->SetProperty(PropBufferSize, -1), ErrInvalidParam },
        { "mouse range", mouse->GetRange(MouseX, lo, hi), ErrUnsupported },
        { "property while acquired", joy->SetProperty(PropBufferSize, 4), ErrAcquired },
        { "format while acquired", joy->SetDataFormat(FormatJoystick), ErrAcquired },
        { "range of a missing axis", joy->GetRange(JoyRz, lo, hi), ErrNotFound },
        { "acquired twice", joy->Acquire(), NoEffect },
        { "unacquire", joy->Unacquire(), Ok },
        { "relative joystick", joy->SetProperty(PropAxisMode, AxisRelative), ErrUnsupported },
        { "dead zone above 10000", joy->SetProperty(PropDeadZone, 10001), ErrInvalidParam },
        { "keyboard format", keyboard->SetDataFormat(FormatKeyboard), Ok },
        { "keyboard acquire", keyboard->Acquire(), Ok },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, c.result) << c.what;
    }
    // Three axes give X, Y and Z, so Z reports the full range, while Rz was missing above.
    EXPECT_EQ(Ok, joy->GetRange(JoyZ, lo, hi));
    EXPECT_EQ(AxisRangeMin, lo);
    EXPECT_EQ(AxisRangeMax, hi);
    // The keyboard never gets a buffer: it delivers nothing.
    int result = Ok;
    // Only the keyboard's data format was set, never PropBufferSize, so a read is refused as
    // unbuffered.
    EXPECT_TRUE(Read(keyboard, &result).empty());
    EXPECT_EQ(ErrNotBuffered, result);
    int count = 4;
    EXPECT_EQ(ErrPointer, joy->GetDeviceData(nullptr, count, 0));
}

// Each wheel step becomes 120 units, with the sign kept: 1 gives 120 and -2 gives -240. Buttons
// land at offset 12 plus their index (buttons 0, 1, 2, 4 give 12, 13, 14, 16), with 0x80 for
// pressed and 0 for released. The motion (0, 5) yields only a Y record, so a zero delta yields no
// record.
TEST_F(DInputTest, MouseRecordsMotionWheelAndButtons)
{
    Device* mouse = this->OpenMouse(128);
    ASSERT_TRUE(mouse);
    test::PushMouseMotion(3, -2);
    test::PushMouseMotion(0, 5);
    test::PushMouseWheel(1, false);
    test::PushMouseWheel(-2, false);
    // A natural-scrolling wheel reports the same physical direction.
    test::PushMouseWheel(1, true);
    test::PushMouseButton(0, true);
    test::PushMouseButton(1, true);
    test::PushMouseButton(2, false);
    test::PushMouseButton(4, true);

    struct Expected
    {
        uint32_t offset;
        int32_t data;
    };
    const Expected expected[] = {
        { MouseX, 3 }, { MouseY, -2 }, { MouseY, 5 },
        { MouseZ, 120 }, { MouseZ, -240 }, { MouseZ, 120 },
        { 12, 0x80 }, { 13, 0x80 }, { 14, 0 }, { 16, 0x80 },
    };
    int result = -1;
    std::vector<DeviceRecord> records = Read(mouse, &result);
    EXPECT_EQ(Ok, result);
    ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), records.size());
    for (size_t i = 0; i < records.size(); i++) {
        EXPECT_EQ(expected[i].offset, records[i].offset) << i;
        EXPECT_EQ(expected[i].data, int32_t(records[i].data)) << i;
        if (i > 0) {
            // Sequence numbers rise by exactly one per record and time stamps never go backwards.
            EXPECT_EQ(records[i - 1].sequence + 1, records[i].sequence);
            EXPECT_LE(records[i - 1].timeStamp, records[i].timeStamp);
        }
    }
    // Read records are gone.
    EXPECT_TRUE(Read(mouse).empty());
}

// With room for 4, motions 1 to 6 keep 1 to 4 and drop 5 and 6. BufferOverflow comes with the
// first read only, and the next read reports Ok.
TEST_F(DInputTest, FullBufferDropsAndReportsOnce)
{
    Device* mouse = this->OpenMouse(4);
    ASSERT_TRUE(mouse);
    for (int i = 1; i <= 6; i++) {
        test::PushMouseMotion(i, 0);
    }
    int result = Ok;
    std::vector<DeviceRecord> records = Read(mouse, &result);
    EXPECT_EQ(BufferOverflow, result);
    ASSERT_EQ(4u, records.size());
    EXPECT_EQ(1u, records[0].data);
    EXPECT_EQ(4u, records[3].data);
    EXPECT_TRUE(Read(mouse, &result).empty());
    EXPECT_EQ(Ok, result);

    // A read of fewer records leaves the rest for the next one.
    for (int i = 1; i <= 3; i++) {
        test::PushMouseMotion(i, 0);
    }
    DeviceRecord two[2];
    int count = 2;
    // Three records are queued but only two fit, so count comes back as 2 and the third (data 3)
    // waits for Read.
    EXPECT_EQ(Ok, mouse->GetDeviceData(two, count, 0));
    EXPECT_EQ(2, count);
    records = Read(mouse);
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(3u, records[0].data);
}

// The window value is an arbitrary handle that only has to match the one given to PushFocus; no
// event names the window before focus arrives, so the first Acquire is denied and motion is not
// collected.
TEST_F(DInputTest, ForegroundDeviceCollectsOnlyWithFocus)
{
    const int64_t window = 4711;
    Device* mouse = this->Open(DeviceMouse);
    ASSERT_TRUE(mouse);
    ASSERT_EQ(Ok, mouse->SetDataFormat(FormatMouse));
    ASSERT_EQ(Ok, mouse->SetProperty(PropBufferSize, 16));
    ASSERT_EQ(Ok, mouse->SetCooperativeLevel(window, CoopForeground | CoopNonExclusive | CoopNoWinKey));

    EXPECT_EQ(ErrAccessDenied, mouse->Acquire());
    test::PushMouseMotion(1, 0);
    int result = Ok;
    EXPECT_TRUE(Read(mouse, &result).empty());
    EXPECT_EQ(ErrNotAcquired, result);

    // Another window's focus does not count.
    test::PushFocus(window + 1, true);
    EXPECT_EQ(ErrAccessDenied, mouse->Acquire());
    test::PushFocus(window, true);
    EXPECT_EQ(Ok, mouse->Acquire());
    test::PushMouseMotion(2, 0);
    EXPECT_EQ(1u, Read(mouse).size());

    test::PushMouseMotion(3, 0);
    test::PushFocus(window, false);
    // Losing focus drops the collected motion 3 and reports ErrInputLost once; after that the
    // device is simply not acquired until focus returns.
    EXPECT_TRUE(Read(mouse, &result).empty());
    EXPECT_EQ(ErrInputLost, result);
    EXPECT_EQ(ErrAccessDenied, mouse->Acquire());
    Read(mouse, &result);
    EXPECT_EQ(ErrNotAcquired, result);

    // Unacquiring drops what was collected.
    test::PushFocus(window, true);
    EXPECT_EQ(Ok, mouse->Acquire());
    test::PushMouseMotion(4, 0);
    EXPECT_EQ(Ok, mouse->Unacquire());
    // A second Unacquire on an unacquired device reports NoEffect instead of an error.
    EXPECT_EQ(NoEffect, mouse->Unacquire());
    EXPECT_EQ(Ok, mouse->Acquire());
    EXPECT_TRUE(Read(mouse).empty());
}

// 2.5 % of 32767 is about 819, so raw 700 stays centred and gives no record. Past 99.99 %, about
// 32764, the value saturates, so 32764 right after 32767 changes nothing. 16791 is about half way
// between 819 and 32764 and reads as 16383. A record is produced only when the shaped value
// changes, and the negative end reaches -32768.
TEST_F(DInputTest, JoystickAxesAreShapedByDeadZoneAndSaturation)
{
    int handle = -1;
    Device* joy = this->OpenJoystick(8, 2, 0, handle);
    ASSERT_TRUE(joy);
    struct Step
    {
        int axis;
        int raw;
        bool record;
        uint32_t offset;
        int32_t data;
    };
    const Step steps[] = {
        // 2.1 % off centre is inside the 2.5 % dead zone: still centred.
        { 0, 700, false, 0, 0 },
        { 0, 32767, true, JoyX, 32767 },
        // Past the saturation point reads as the end of the range.
        { 0, 32764, false, 0, 0 },
        { 0, -32768, true, JoyX, -32768 },
        // Half way between dead zone and saturation reads as half.
        { 1, 16791, true, JoyY, 16383 },
        { 1, -16791, true, JoyY, -16383 },
        { 1, 0, true, JoyY, 0 },
        // SDL's axes 2 and 3 are z and the z rotation; 4 to 7 follow.
        { 2, 32767, true, JoyZ, 32767 },
        { 3, 32767, true, JoyRz, 32767 },
        { 4, 32767, true, JoyRx, 32767 },
        { 5, 32767, true, JoyRy, 32767 },
        { 6, 32767, true, JoySlider0, 32767 },
        { 7, 32767, true, JoySlider1, 32767 },
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(test::SetVirtualAxis(handle, s.axis, s.raw));
        // Axis changes reach the buffer only through Poll, so each step polls before reading.
        EXPECT_EQ(Ok, joy->Poll());
        std::vector<DeviceRecord> records = Read(joy);
        if (!s.record) {
            EXPECT_TRUE(records.empty()) << "axis " << s.axis << " raw " << s.raw;
            continue;
        }
        ASSERT_EQ(1u, records.size()) << "axis " << s.axis << " raw " << s.raw;
        EXPECT_EQ(s.offset, records[0].offset) << "axis " << s.axis;
        EXPECT_EQ(s.data, int32_t(records[0].data)) << "axis " << s.axis << " raw " << s.raw;
    }
}

// POV values are hundredths of a degree clockwise from up: up is 0, right 9000, and the diagonals
// fall in between, as in 4500. Each hat's slot lies 4 bytes after the previous one, from JoyPov0.
TEST_F(DInputTest, JoystickHatsAndButtons)
{
    int handle = -1;
    Device* joy = this->OpenJoystick(2, 3, 2, handle);
    ASSERT_TRUE(joy);
    using namespace dinput::test;
    struct Step
    {
        int hat;
        int directions;
        uint32_t pov;
    };
    const Step steps[] = {
        { 0, HatUp, 0 },
        { 0, HatUp | HatRight, 4500 },
        { 0, HatRight, 9000 },
        { 0, HatDown | HatRight, 13500 },
        { 0, HatDown, 18000 },
        { 0, HatDown | HatLeft, 22500 },
        { 0, HatLeft, 27000 },
        { 0, HatUp | HatLeft, 31500 },
        { 0, 0, PovCentred },
        { 1, HatLeft, 27000 },
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(SetVirtualHat(handle, s.hat, s.directions));
        joy->Poll();
        std::vector<DeviceRecord> records = Read(joy);
        ASSERT_EQ(1u, records.size()) << s.directions;
        EXPECT_EQ(uint32_t(JoyPov0 + 4 * s.hat), records[0].offset);
        EXPECT_EQ(s.pov, records[0].data) << s.directions;
    }
    // Pressing and releasing across two polls queues both changes in order, first ButtonPressed
    // and then 0, with no read in between.
    ASSERT_TRUE(SetVirtualButton(handle, 2, true));
    joy->Poll();
    ASSERT_TRUE(SetVirtualButton(handle, 2, false));
    joy->Poll();
    std::vector<DeviceRecord> records = Read(joy);
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(uint32_t(JoyButton0 + 2), records[0].offset);
    EXPECT_EQ(ButtonPressed, records[0].data);
    EXPECT_EQ(0u, records[1].data);
}

// After an unplug, reads and Acquire both report ErrUnplugged, and the device stays unacquired, so
// Poll gives ErrNotAcquired.
TEST_F(DInputTest, UnpluggedJoystickStaysLost)
{
    int handle = -1;
    Device* joy = this->OpenJoystick(2, 1, 0, handle);
    ASSERT_TRUE(joy);
    test::DetachVirtualJoystick(handle);
    int result = Ok;
    EXPECT_TRUE(Read(joy, &result).empty());
    EXPECT_EQ(ErrUnplugged, result);
    EXPECT_EQ(ErrUnplugged, joy->Acquire());
    EXPECT_EQ(ErrNotAcquired, joy->Poll());
}
