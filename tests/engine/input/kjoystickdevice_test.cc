/*
 * Tests the joystick device, which turns raw axis, button and hat readings into value and button
 * events on the input server. Each axis gives two values, its negative and positive half, squared
 * and in 0..1. Early axes are smoothed over frames and pushed again at EndFrame, while the sixth
 * axis passes straight through. Hats add two more axes each after the real axes. Every axis half
 * also acts as a button numbered after the real buttons. Export publishes channel descriptors for
 * these under the fixture's devs, and the fixture helpers read back what was pushed.
 */
#include "kdevicefixture.h"
#include "engine/src/input/kjoystickdevice.h"

#include <gtest/gtest.h>

namespace
{

// Joy0 is the event device id of joystick number 0; the number passed to Make is added to it, as
// Joystick + 1 for number 1 shows.
const int Joy0 = kInputEvent::Joystick;

class JoystickDeviceTest : public kDeviceFixture
{
protected:
    /// A joystick 0 with the layer's raw range.
    kJoystickDevice* Make(int axes, int buttons, int povs, int number = 0)
    {
        // Devices are created with kNew and kept in made, so the fixture's destructor can kDelete
        // each one.
        kJoystickDevice* dev = kNew(kJoystickDevice)(this->kernel.Get(), this->input, number, axes, buttons, povs);
        // With this range, -32768 and 32767 reach 1.0 on their halves, and 0 and -1 both read as
        // centre.
        dev->SetAxisRange(-32768, 32767);
        this->made.push_back(dev);
        return dev;
    }

    /// One frame of the device: the axis readings, then EndFrame.
    void DeviceFrame(kJoystickDevice* dev, int axis, const int* raw)
    {
        // Events are flushed first, so the helpers only see what this one frame pushed.
        this->input->FlushEvents();
        dev->BeginFrame();
        if (raw) {
            dev->OnAxis(axis, *raw);
        }
        dev->EndFrame();
    }

    ~JoystickDeviceTest() override
    {
        for (kJoystickDevice* dev : this->made) {
            kDelete(dev);
        }
    }

    std::vector<kJoystickDevice*> made;
};

} // namespace

TEST_F(JoystickDeviceTest, AStepToTheTopSettlesOverThreeFrames)
{
    kJoystickDevice* dev = this->Make(4, 2, 0);
    const int top = 32767;
    this->DeviceFrame(dev, 0, &top);
    // From the reading, then from EndFrame, which pushes it again.
    std::vector<float> plus = this->AxisValues(Joy0, 1);
    ASSERT_EQ(2u, plus.size());
    // The two pushes are 1/9 and 4/9, the squares of 1/3 and 2/3. The next frame reaches 1, the
    // square of 1.
    EXPECT_NEAR(1.0f / 9.0f, plus[0], 1e-6);
    EXPECT_NEAR(4.0f / 9.0f, plus[1], 1e-6);
    EXPECT_EQ(0.0f, this->LastValue(Joy0, 0));
    // +xbtn is button 2 + 1.
    EXPECT_EQ("d3", this->Buttons(Joy0));
    // Every filtered axis is reported in every frame.
    EXPECT_EQ(0.0f, this->LastValue(Joy0, 7));
    this->DeviceFrame(dev, 0, nullptr);
    EXPECT_NEAR(1.0f, this->LastValue(Joy0, 1), 1e-6);
    // Holding the axis at the top sends no further button event.
    EXPECT_EQ("", this->Buttons(Joy0));
}

TEST_F(JoystickDeviceTest, AxisPositionsBecomeSquaredHalves)
{
    struct Case
    {
        int raw;
        float negative;
        float positive;
    };
    // 16383 gives about (16383/32767)^2 = 0.25 on the positive half, and -16384 gives
    // (16384/32768)^2 = 0.25 on the negative half.
    const Case cases[] = {
        { 0, 0.0f, 0.0f },
        { -1, 0.0f, 0.0f },
        // Within 1 % of the centre reads as the centre.
        { 300, 0.0f, 0.0f },
        { 16383, 0.0f, 0.25f },
        { -16384, 0.25f, 0.0f },
        { -32768, 1.0f, 0.0f },
        { 32767, 0.0f, 1.0f },
    };
    for (const Case& c : cases) {
        kJoystickDevice* dev = this->Make(2, 0, 0);
        // Held for a few frames, the filter settles on the reading.
        for (int i = 0; i < 4; i++) {
            this->DeviceFrame(dev, 1, &c.raw);
        }
        // Axis 1's halves are values 2 (negative) and 3 (positive).
        EXPECT_NEAR(c.negative, this->LastValue(Joy0, 2), 1e-3) << c.raw;
        EXPECT_NEAR(c.positive, this->LastValue(Joy0, 3), 1e-3) << c.raw;
    }
}

TEST_F(JoystickDeviceTest, AxesPastTheFourthAreNotFiltered)
{
    kJoystickDevice* dev = this->Make(6, 0, 0);
    const int top = 32767;
    this->DeviceFrame(dev, 5, &top);
    // The sixth axis's positive half is value 11 = 5 * 2 + 1. It reaches 1.0 at once, instead of
    // stepping as axis 0 does.
    EXPECT_EQ(std::vector<float>{ 1.0f }, this->AxisValues(Joy0, 11));
    // ... and not repeated by EndFrame.
    this->DeviceFrame(dev, 5, nullptr);
    EXPECT_TRUE(this->AxisValues(Joy0, 11).empty());
}

TEST_F(JoystickDeviceTest, AnUnreadableRangeReportsTheCentre)
{
    kJoystickDevice* dev = this->Make(2, 0, 0);
    // With min equal to max no position can be derived, so a 30000 reading held for three frames
    // still gives 0 on both halves.
    dev->SetAxisRange(0, 0);
    const int raw = 30000;
    for (int i = 0; i < 3; i++) {
        this->DeviceFrame(dev, 0, &raw);
    }
    EXPECT_EQ(0.0f, this->LastValue(Joy0, 0));
    EXPECT_EQ(0.0f, this->LastValue(Joy0, 1));
}

TEST_F(JoystickDeviceTest, HatsReportFourDirections)
{
    struct Case
    {
        int raw;
        const char* lrud;
    };
    // Sectors are 4500 wide around each multiple of 9000: 2250 still gives the flag of 0 alone,
    // while 2251 adds the flag of 9000. -1 and 0xffff both read as centred.
    const Case cases[] = {
        { -1, "0000" },
        { 0xffff, "0000" },
        { 0, "0010" },
        { 2250, "0010" },
        { 2251, "0110" },
        { 4500, "0110" },
        { 9000, "0100" },
        { 13500, "0101" },
        { 18000, "0001" },
        { 22500, "1001" },
        { 27000, "1000" },
        { 31500, "1010" },
        { 33750, "1010" },
        { 33751, "0010" },
    };
    kJoystickDevice* dev = this->Make(2, 3, 2);
    for (const Case& c : cases) {
        for (int pov = 0; pov < 2; pov++) {
            this->input->FlushEvents();
            dev->OnPov(pov, c.raw);
            // Hat p starts after the axes' values: (2 + 2p) * 2.
            const int b = (2 + 2 * pov) * 2;
            std::string got;
            for (int i = 0; i < 4; i++) {
                // A value above 0.5 counts as a set flag.
                got += (this->LastValue(Joy0, b + i) > 0.5f) ? '1' : '0';
            }
            EXPECT_EQ(c.lrud, got) << c.raw << " hat " << pov;
        }
    }
    // Up-right presses +a and -b; centring releases them.
    dev->OnPov(0, -1);
    this->input->FlushEvents();
    dev->OnPov(0, 4500);
    // With 3 real buttons, the axis-half buttons run -x 3, +x 4, -y 5, +y 6, -a 7, +a 8, -b 9.
    EXPECT_EQ("d8 d9", this->Buttons(Joy0));
    this->input->FlushEvents();
    dev->OnPov(0, -1);
    EXPECT_EQ("u8 u9", this->Buttons(Joy0));
}

TEST_F(JoystickDeviceTest, ExportsAxisHatAndButtonChannels)
{
    // Axis values and their buttons follow the same order: -x is axis 0 and btn 3, and the first
    // hat's -a is axis 4 and btn 7.
    kJoystickDevice* dev = this->Make(2, 3, 4, 1);
    dev->Export(this->devs);
    struct Case
    {
        const char* channel;
        const char* descriptor;
    };
    const Case cases[] = {
        { "joy1/channels/-x", "devid=262145 type=5 axis=0" },
        { "joy1/channels/+x", "devid=262145 type=5 axis=1" },
        { "joy1/channels/-xbtn", "devid=262145 type=6 btn=3" },
        { "joy1/channels/+ybtn", "devid=262145 type=6 btn=6" },
        { "joy1/channels/btn2", "devid=262145 type=6 btn=2" },
        { "joy1/channels/-a", "devid=262145 type=5 axis=4" },
        { "joy1/channels/+b", "devid=262145 type=5 axis=7" },
        { "joy1/channels/-abtn", "devid=262145 type=6 btn=7" },
        { "joy1/channels/+bbtn", "devid=262145 type=6 btn=10" },
        { "joy1/channels/-c", "devid=262145 type=5 axis=8" },
        { "joy1/channels/+f", "devid=262145 type=5 axis=15" },
        // The fourth hat has values but no channels.
        { "joy1/channels/-g", "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.descriptor, this->Channel(c.channel)) << c.channel;
    }
    // 2 axes x 4, 3 buttons, 3 hats x 8.
    EXPECT_EQ(8 + 3 + 24, this->CountChannels("joy1"));
    this->input->FlushEvents();
    dev->OnPov(3, 9000);
    // Hat 3 has no channels but still fills values 16 to 19; 9000 sets value 17.
    EXPECT_EQ(1.0f, this->LastValue(kInputEvent::Joystick + 1, (2 + 6) * 2 + 1));

    // Axes past the ninth have no channel names.
    kJoystickDevice* wide = this->Make(10, 0, 0, 2);
    wide->Export(this->devs);
    // The ninth axis, index 8, gives +w the value 8 * 2 + 1 = 17. The tenth axis gets no channels,
    // which leaves 9 * 4.
    EXPECT_EQ("devid=262146 type=5 axis=17", this->Channel("joy2/channels/+w"));
    EXPECT_EQ(9 * 4, this->CountChannels("joy2"));
}

TEST_F(JoystickDeviceTest, APadWithButtonsOnlyWorks)
{
    kJoystickDevice* dev = this->Make(0, 2, 0);
    dev->Export(this->devs);
    EXPECT_EQ(2, this->CountChannels("joy0"));
    dev->BeginFrame();
    dev->OnButton(1, true);
    dev->OnButton(1, false);
    dev->EndFrame();
    EXPECT_EQ("d1 u1", this->Buttons(Joy0));
    // With no axes and no hats, the device has no values at all.
    EXPECT_EQ(0, dev->GetNumValues());
    // Button 2 and axis 0 are out of range for this pad, and both calls are fatal.
    EXPECT_DEATH(dev->OnButton(2, true), "");
    EXPECT_DEATH(dev->OnAxis(0, 0), "");
}
