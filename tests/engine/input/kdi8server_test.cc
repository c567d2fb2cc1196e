/*
 * Drives the kdi8server input server through the dinput layer's test hooks, which attach virtual
 * joysticks and push mouse, wheel, focus, axis, hat and button events. The fixture attaches
 * joysticks before NewDI8 creates the server, because the server enumerates devices when it is
 * created. CountChannels counts the channel objects a device exports under /sys/share/input/devs.
 * Most tests map event strings in one batch, push events, run flushed frames and then read sliders
 * and buttons. The last two tests call the server's static helpers DecodeOffset and ResultName
 * directly.
 */
#include "kinputfixture.h"
#include "common/ktestskip.h"
#include "input/kdi8server.h"
#include "kernel/kenv.h"
#include "platform/input/dinputtest.h"
#include "platform/input/dinputtypes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using dinput::test::PushMouseButton;
using dinput::test::PushMouseMotion;
using dinput::test::PushMouseWheel;

/// The server over the input layer; virtual joysticks attached before it
/// are enumerated.
class DI8ServerTest : public kInputFixture
{
protected:
    ~DI8ServerTest() override
    {
        // The kernel shuts down first, taking the server and its devices with it. Only then are
        // the virtual joysticks detached. Leftover system events are dropped so the next test
        // starts with an empty queue.
        this->kernel.Shutdown();
        for (int handle : this->handles) {
            dinput::test::DetachVirtualJoystick(handle);
        }
        dinput::test::DiscardSystemEvents();
    }

    /// Attaches a virtual joystick; the number it gets in the engine.
    int Attach(int axes, int buttons, int hats)
    {
        const int handle = dinput::test::AttachVirtualJoystick(axes, buttons, hats, false);
        // The handle is stored even when this check fails, so the destructor still detaches it.
        EXPECT_GE(handle, 0);
        this->handles.push_back(handle);
        // The new joystick is taken to be the last one enumerated, so with no other joystick
        // present the first call returns 0.
        return dinput::test::CountJoysticks() - 1;
    }

    void NewDI8()
    {
        this->NewServer("kdi8server");
    }

    /// One mapping batch of (event string, target) pairs.
    void MapAll(const std::vector<std::pair<std::string, std::string>>& maps)
    {
        this->input->BeginMap();
        for (const auto& m : maps) {
            EXPECT_TRUE(this->input->Map(m.first.c_str(), m.second.c_str())) << m.first;
        }
        this->input->EndMap();
    }

    int CountChannels(const std::string& device) const
    {
        // A device that was never exported has no object, which gives a count of 0.
        kRoot* o = this->kernel->Lookup(("/sys/share/input/devs/" + device + "/channels").c_str());
        int n = 0;
        for (kRoot* c = o ? o->GetHead() : nullptr; c; c = c->GetSucc()) {
            n++;
        }
        return n;
    }

    std::vector<int> handles;
};

// Builds a joystick event string, e.g. Joy(2, "+x") gives "joy2:+x".
std::string Joy(int number, const char* channel)
{
    return "joy" + std::to_string(number) + ":" + channel;
}

} // namespace

TEST_F(DI8ServerTest, ExportsTheDevicesOfTheLayer)
{
    const int joy = this->Attach(3, 4, 1);
    this->NewDI8();
    EXPECT_EQ(this->input, kInputServer::Instance());
    EXPECT_STREQ("kDI8Server", this->input->GetClass()->GetProperName());
    // The mouse has 3 axes and 5 buttons; the keyboard exports nothing.
    EXPECT_EQ(3 * 4 + 5, this->CountChannels("relmouse0"));
    // Each joystick axis gives four channels, each button one and each hat eight. Three axes, four
    // buttons and one hat therefore give 12 + 4 + 8 = 24.
    EXPECT_EQ(3 * 4 + 4 + 8, this->CountChannels("joy" + std::to_string(joy)));
    // Only one mouse device is exported.
    EXPECT_EQ(nullptr, this->kernel->Lookup("/sys/share/input/devs/relmouse1"));
    EXPECT_EQ(106, this->CountChannels("keyb0"));
    // Without a window the foreground level cannot be set; the devices
    // work all the same.
    EXPECT_TRUE(this->kernel.log.Contains("SetCooperativeLevel() failed on 'Mouse' with 'E_HANDLE'\n"));
    EXPECT_TRUE(this->kernel.log.Contains("SetCooperativeLevel() failed on 'Keyboard' with 'E_HANDLE'\n"));
}

TEST_F(DI8ServerTest, WithoutJoysticksJoy0CannotBeMapped)
{
    // A real joystick would take number 0, so this case cannot be set up on such a machine.
    if (dinput::test::CountJoysticks() > 0) {
        K_TEST_CANNOT_RUN() << "this machine has a joystick";
    }
    this->NewDI8();
    EXPECT_EQ(nullptr, this->kernel->Lookup("/sys/share/input/devs/joy0"));
    this->input->BeginMap();
    // Mapping an absent device fails, and a failed Map creates no state for its target, so "right"
    // stays unknown.
    EXPECT_FALSE(this->input->Map("joy0:+x", "right"));
    this->input->EndMap();
    EXPECT_EQ(nullptr, this->input->GetInputState("right"));
}

TEST_F(DI8ServerTest, MouseMotionWheelAndButtons)
{
    this->NewDI8();
    this->MapAll({
        { "relmouse0:+x", "right" },
        { "relmouse0:+xbtn.up", "stopped" },
        { "relmouse0:-y", "up" },
        { "relmouse0:+y", "down" },
        { "relmouse0:+zbtn.down", "wheelUp" },
        { "relmouse0:-zbtn.down", "wheelDown" },
        { "relmouse0:btn0.pressed", "fire" },
    });
    // One pixel right per frame fills the five-value filter.
    const float expected[] = { 0.02f, 0.04f, 0.06f, 0.08f, 0.1f, 0.1f };
    // The expected values fit one pixel contributing 0.1, averaged over five slots that start at
    // zero. The first frame reads 0.1 / 5 = 0.02, the fifth 0.1, and the sixth stays at 0.1.
    for (float e : expected) {
        PushMouseMotion(1, 0);
        this->FlushedFrame();
        EXPECT_NEAR(e, this->input->GetSlider("right"), 1e-6);
        EXPECT_FALSE(this->input->GetButton("stopped"));
    }
    // A frame without motion reads 0 at once instead of averaging down, and in that frame +xbtn.up
    // turns on.
    this->FlushedFrame();
    EXPECT_EQ(0.0f, this->input->GetSlider("right"));
    EXPECT_TRUE(this->input->GetButton("stopped"));

    struct Wheel
    {
        int notches;
        bool flipped;
        bool up;
        bool down;
    };
    const Wheel wheels[] = {
        { 1, false, true, false },
        { 1, true, true, false },
        { -1, false, false, true },
        { -3, true, false, true },
    };
    // The flipped flag never changes the side. One notch is up whether flipped or not, and -1 and
    // -3 (flipped) are both down.
    for (const Wheel& w : wheels) {
        PushMouseWheel(w.notches, w.flipped);
        this->FlushedFrame();
        EXPECT_EQ(w.up, this->input->GetButton("wheelUp")) << w.notches << " " << w.flipped;
        EXPECT_EQ(w.down, this->input->GetButton("wheelDown")) << w.notches << " " << w.flipped;
    }

    PushMouseButton(0, true);
    this->FlushedFrame();
    // The press is read only after a second flushed frame, while the release below shows after
    // one.
    this->FlushedFrame();
    EXPECT_TRUE(this->input->GetButton("fire"));
    PushMouseButton(0, false);
    this->FlushedFrame();
    EXPECT_FALSE(this->input->GetButton("fire"));

    // Upward movement (negative y) lands on -y, or on +y when inverted.
    PushMouseMotion(0, -50);
    this->FlushedFrame();
    EXPECT_GT(this->input->GetSlider("up"), 0.0f);
    EXPECT_EQ(0.0f, this->input->GetSlider("down"));
    this->input->SetInvertMouse(true);
    // Five frames match the filter's five slots, so no value from before the inversion remains;
    // the slider then sits at exactly 1.
    for (int i = 0; i < 5; i++) {
        PushMouseMotion(0, -50);
        this->FlushedFrame();
    }
    EXPECT_EQ(0.0f, this->input->GetSlider("up"));
    EXPECT_FLOAT_EQ(1.0f, this->input->GetSlider("down"));
}

TEST_F(DI8ServerTest, JoystickAxesHatsAndButtons)
{
    const int joy = this->Attach(4, 6, 1);
    // h is the layer handle that the SetVirtual calls take, while joy is the engine number used in
    // event strings.
    const int h = this->handles.back();
    this->NewDI8();
    this->MapAll({
        { Joy(joy, "+x"), "right" },
        { Joy(joy, "-x"), "left" },
        { Joy(joy, "+y"), "back" },
        { Joy(joy, "+r"), "twist" },
        { Joy(joy, "+a"), "hatRight" },
        { Joy(joy, "-b"), "hatUp" },
        { Joy(joy, "+abtn.down"), "hatRightDown" },
        { Joy(joy, "btn5.pressed"), "fire" },
    });
    using dinput::test::SetVirtualAxis;

    // From the centre to the top at once: (2/3)^2 in the first frame (the
    // frame's last report comes from EndFrame), then 1.
    ASSERT_TRUE(SetVirtualAxis(h, 0, 32767));
    this->FlushedFrame();
    EXPECT_NEAR(4.0f / 9.0f, this->input->GetSlider("right"), 1e-5);
    this->FlushedFrame();
    EXPECT_NEAR(1.0f, this->input->GetSlider("right"), 1e-5);
    // Back to the centre, settling over three frames.
    ASSERT_TRUE(SetVirtualAxis(h, 0, 0));
    // Back at the centre, the first frame reads 1/9 and the second 0. The opposite side, -x, stays
    // at 0 throughout.
    this->FlushedFrame();
    EXPECT_NEAR(1.0f / 9.0f, this->input->GetSlider("right"), 1e-5);
    this->FlushedFrame();
    EXPECT_EQ(0.0f, this->input->GetSlider("right"));
    EXPECT_EQ(0.0f, this->input->GetSlider("left"));

    // Half way between dead zone and saturation settles on a quarter.
    ASSERT_TRUE(SetVirtualAxis(h, 0, -16791));
    // Three frames let the value settle before it is read.
    for (int i = 0; i < 3; i++) {
        this->FlushedFrame();
    }
    EXPECT_NEAR(0.25f, this->input->GetSlider("left"), 1e-3);
    EXPECT_EQ(0.0f, this->input->GetSlider("right"));

    // Inside the dead zone nothing moves.
    ASSERT_TRUE(SetVirtualAxis(h, 1, 700));
    this->FlushedFrame();
    EXPECT_EQ(0.0f, this->input->GetSlider("back"));

    // SDL's fourth axis is the z rotation, the engine's axis "r".
    ASSERT_TRUE(SetVirtualAxis(h, 3, 32767));
    this->FlushedFrame();
    // Two frames, as with the x axis, before the full value is read.
    this->FlushedFrame();
    EXPECT_NEAR(1.0f, this->input->GetSlider("twist"), 1e-5);

    ASSERT_TRUE(dinput::test::SetVirtualHat(h, 0, dinput::test::HatUp | dinput::test::HatRight));
    ASSERT_TRUE(dinput::test::SetVirtualButton(h, 5, true));
    // After one frame the up-right hat reads 1 on both +a and -b.
    this->FlushedFrame();
    EXPECT_EQ(1.0f, this->input->GetSlider("hatRight"));
    EXPECT_EQ(1.0f, this->input->GetSlider("hatUp"));
    EXPECT_TRUE(this->input->GetButton("hatRightDown"));
    EXPECT_TRUE(this->input->GetButton("fire"));
    // The hat's .down channel is on only in the frame the hat changes; the next frame clears it
    // while the slider stays at 1.
    this->FlushedFrame();
    EXPECT_FALSE(this->input->GetButton("hatRightDown"));
    EXPECT_EQ(1.0f, this->input->GetSlider("hatRight"));
    ASSERT_TRUE(dinput::test::SetVirtualHat(h, 0, 0));
    ASSERT_TRUE(dinput::test::SetVirtualButton(h, 5, false));
    // Centring the hat and releasing button 5 clear both in the same frame.
    this->FlushedFrame();
    EXPECT_EQ(0.0f, this->input->GetSlider("hatRight"));
    EXPECT_FALSE(this->input->GetButton("fire"));
}

TEST_F(DI8ServerTest, UnusualJoysticksNeverTripAnAssertion)
{
    struct Stick
    {
        int axes;
        int buttons;
        int hats;
        int channels;
    };
    // The last stick shows the limits: 10 axes, 20 buttons and 5 hats give 9 * 4 + 20 + 3 * 8 = 80
    // channels, not 10 * 4 + 20 + 5 * 8.
    const Stick sticks[] = {
        { 1, 0, 0, 4 },
        { 0, 2, 0, 2 },
        { 3, 0, 0, 12 },
        // Only nine axes have names, three hats have channels.
        { 10, 20, 5, 9 * 4 + 20 + 3 * 8 },
    };
    std::vector<int> numbers;
    for (const Stick& s : sticks) {
        // Engine numbers follow the order of attaching, so numbers[i], sticks[i] and handles[i]
        // describe the same stick.
        numbers.push_back(this->Attach(s.axes, s.buttons, s.hats));
    }
    this->NewDI8();
    for (size_t i = 0; i < numbers.size(); i++) {
        EXPECT_EQ(sticks[i].channels, this->CountChannels("joy" + std::to_string(numbers[i]))) << i;
    }
    const int wide = numbers.back();
    // Button 17 maps because the stick exports 20 button channels, even though its state never
    // turns on.
    this->MapAll({
        { Joy(wide, "btn15.pressed"), "b15" },
        { Joy(wide, "btn17.pressed"), "b17" },
        { Joy(numbers[0], "+x"), "one" },
    });
    for (size_t i = 0; i < numbers.size(); i++) {
        const int h = this->handles[i];
        // Every axis goes to its maximum, every button down and every hat left, including objects
        // that export no channel.
        for (int a = 0; a < sticks[i].axes; a++) {
            dinput::test::SetVirtualAxis(h, a, 32767);
        }
        for (int b = 0; b < sticks[i].buttons; b++) {
            dinput::test::SetVirtualButton(h, b, true);
        }
        for (int p = 0; p < sticks[i].hats; p++) {
            dinput::test::SetVirtualHat(h, p, dinput::test::HatLeft);
        }
    }
    // Three frames let the single axis of the first stick settle at 1.
    for (int f = 0; f < 3; f++) {
        this->FlushedFrame();
    }
    EXPECT_NEAR(1.0f, this->input->GetSlider("one"), 1e-5);
    EXPECT_TRUE(this->input->GetButton("b15"));
    // The data format holds the first 16 buttons only.
    EXPECT_FALSE(this->input->GetButton("b17"));
}

TEST_F(DI8ServerTest, DevicesCollectOnlyWhileTheWindowHasTheFocus)
{
    // The handle is stored in /sys/env/hwnd before NewDI8 creates the server. With it set,
    // SetCooperativeLevel no longer fails.
    kEnv* hwnd = static_cast<kEnv*>(this->kernel->New("kenv", "/sys/env/hwnd"));
    hwnd->SetI(4711);
    this->NewDI8();
    EXPECT_FALSE(this->kernel.log.Contains("SetCooperativeLevel() failed"));
    this->MapAll({ { "relmouse0:btn0.pressed", "fire" } });

    PushMouseButton(0, true);
    this->FlushedFrame();
    // Before the window has the focus, the press is not collected.
    EXPECT_FALSE(this->input->GetButton("fire"));

    // The focus event is taken in its own frame, and the press pushed after it arrives.
    dinput::test::PushFocus(4711, true);
    this->FlushedFrame();
    PushMouseButton(0, true);
    this->FlushedFrame();
    EXPECT_TRUE(this->input->GetButton("fire"));

    // Losing the focus stops the device; the window's focus reset
    // releases what was held.
    dinput::test::PushFocus(4711, false);
    // The release is pushed while the window lacks the focus; ResetOnFocusChange clears fire in
    // the same frame.
    PushMouseButton(0, false);
    this->input->ResetOnFocusChange();
    this->FlushedFrame();
    EXPECT_FALSE(this->input->GetButton("fire"));
    // A new press without the focus is not collected either.
    PushMouseButton(0, true);
    this->FlushedFrame();
    EXPECT_FALSE(this->input->GetButton("fire"));

    // A new window handle moves the devices over to that window.
    hwnd->SetI(4712);
    dinput::test::PushFocus(4712, true);
    this->FlushedFrame();
    PushMouseButton(0, true);
    this->FlushedFrame();
    EXPECT_TRUE(this->input->GetButton("fire"));
}

TEST_F(DI8ServerTest, DecodesRecordOffsets)
{
    struct Case
    {
        int deviceType;
        uint offset;
        kDI8Server::ObjectKind kind;
        int number;
    };
    const int Keyboard = 1;
    const int Mouse = 2;
    const int Joystick = 3;
    // The cases follow the data records. Keyboard offset n is key n - 1, and 0 is none. Mouse axes
    // sit at 0, 4 and 8, and buttons at 12 to 19, one byte each. Joystick x, y and z sit at 0, 4
    // and 8, the z rotation at 20 is axis 3, four hats sit at 32 to 44 and 16 buttons at 48 to 63.
    // Offsets inside a field, past the end or on device type 0 give NoObject.
    const Case cases[] = {
        { Keyboard, 1, kDI8Server::ButtonObject, 0 },
        { Keyboard, 57, kDI8Server::ButtonObject, 56 },
        { Keyboard, 0, kDI8Server::NoObject, 0 },
        { Mouse, 0, kDI8Server::AxisObject, 0 },
        { Mouse, 4, kDI8Server::AxisObject, 1 },
        { Mouse, 8, kDI8Server::AxisObject, 2 },
        { Mouse, 2, kDI8Server::NoObject, 0 },
        { Mouse, 12, kDI8Server::ButtonObject, 0 },
        { Mouse, 19, kDI8Server::ButtonObject, 7 },
        { Mouse, 20, kDI8Server::NoObject, 0 },
        { Joystick, 0, kDI8Server::AxisObject, 0 },
        { Joystick, 8, kDI8Server::AxisObject, 2 },
        // The rotations x and y and the sliders are not read.
        { Joystick, 12, kDI8Server::NoObject, 0 },
        { Joystick, 16, kDI8Server::NoObject, 0 },
        { Joystick, 20, kDI8Server::AxisObject, 3 },
        { Joystick, 24, kDI8Server::NoObject, 0 },
        { Joystick, 32, kDI8Server::PovObject, 0 },
        { Joystick, 44, kDI8Server::PovObject, 3 },
        { Joystick, 34, kDI8Server::NoObject, 0 },
        { Joystick, 48, kDI8Server::ButtonObject, 0 },
        { Joystick, 63, kDI8Server::ButtonObject, 15 },
        { Joystick, 64, kDI8Server::NoObject, 0 },
        { 0, 0, kDI8Server::NoObject, 0 },
    };
    for (const Case& c : cases) {
        // -1 is only a preset: NoObject cases expect 0, so DecodeOffset writes number on failure
        // too.
        int number = -1;
        EXPECT_EQ(c.kind, kDI8Server::DecodeOffset(c.deviceType, c.offset, number))
            << c.deviceType << " " << c.offset;
        EXPECT_EQ(c.number, number) << c.deviceType << " " << c.offset;
    }
}

TEST_F(DI8ServerTest, NamesLayerResults)
{
    EXPECT_STREQ("DI_OK", kDI8Server::ResultName(dinput::Ok));
    // NoEffect and ErrAccessDenied come back under the DirectInput names that share their codes.
    EXPECT_STREQ("DI_BUFFEROVERFLOW", kDI8Server::ResultName(dinput::NoEffect));
    EXPECT_STREQ("E_PENDING", kDI8Server::ResultName(dinput::Pending));
    EXPECT_STREQ("DIERR_INPUTLOST", kDI8Server::ResultName(dinput::ErrInputLost));
    EXPECT_STREQ("DIERR_HANDLEEXISTS", kDI8Server::ResultName(dinput::ErrAccessDenied));
    EXPECT_STREQ("DIERR_ALREADYINITIALIZED", kDI8Server::ResultName(dinput::ErrAlreadyInitialized));
    // Codes outside the table, positive or negative, give UNKNOWN.
    EXPECT_STREQ("UNKNOWN", kDI8Server::ResultName(12345));
    EXPECT_STREQ("UNKNOWN", kDI8Server::ResultName(-32));
    // Every code of the layer has a name.
    for (int r = dinput::ErrAlreadyInitialized; r <= dinput::WriteProtect; r++) {
        EXPECT_STRNE("UNKNOWN", kDI8Server::ResultName(r)) << r;
    }
}
