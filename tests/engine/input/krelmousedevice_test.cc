/*
 * Checks the relative mouse device by feeding it raw axis readings and button presses, then
 * reading back through the device fixture the axis values and button events it posts to the input
 * server. Each axis keeps its positive and negative movement on separate values, averaged over a
 * five-reading filter and scaled as raw / 10. Each axis also drives a pair of buttons numbered
 * after the real ones. MouseFrame runs one whole frame: flush the old events, BeginFrame, the
 * readings, EndFrame.
 */
#include "kdevicefixture.h"
#include "engine/src/input/krelmousedevice.h"

#include <gtest/gtest.h>


namespace
{

// Device id of mouse number 0; a mouse built with number 1 reports under RelMouse0 + 1.
const int RelMouse0 = kInputEvent::RelMouse;

class RelMouseDeviceTest : public kDeviceFixture
{
protected:
    // Mouse number 0 with 3 axes and 5 buttons: axis 3 and button 5 are out of range, and the axis
    // buttons are numbered from 5 on.
    RelMouseDeviceTest() :
        mouse(kNew(kRelMouseDevice)(this->kernel.Get(), this->input, 0, 3, 5, 0))
    {
    }

    ~RelMouseDeviceTest() override
    {
        kDelete(this->mouse);
    }

    /// One frame of the mouse with the given axis readings.
    void MouseFrame(std::initializer_list<std::pair<int, int>> readings)
    {
        // Dropping earlier events makes LastValue and Buttons report this frame alone.
        this->input->FlushEvents();
        this->mouse->BeginFrame();
        for (const std::pair<int, int>& r : readings) {
            this->mouse->OnAxis(r.first, r.second);
        }
        this->mouse->EndFrame();
    }

    kRelMouseDevice* mouse;
};

} // namespace

TEST_F(RelMouseDeviceTest, SteadyMotionFillsTheFilterAndStops)
{
    // Raw 1 adds 1 / 10 / 5 = 0.02 to +x each frame until all five filter slots hold it, then
    // stays at 0.1.
    const float expected[] = { 0.02f, 0.04f, 0.06f, 0.08f, 0.1f, 0.1f };
    for (float e : expected) {
        this->MouseFrame({ { 0, 1 } });
        EXPECT_NEAR(e, this->LastValue(RelMouse0, 1), 1e-6);
        EXPECT_EQ(0.0f, this->LastValue(RelMouse0, 0));
    }
    // +xbtn (5 + 1) went down in the first frame only; y reported 0 all along.
    EXPECT_EQ(0.0f, this->LastValue(RelMouse0, 3));
    // A frame without readings zeroes both x values and releases +xbtn, button 6.
    this->MouseFrame({});
    EXPECT_EQ(0.0f, this->LastValue(RelMouse0, 0));
    EXPECT_EQ(0.0f, this->LastValue(RelMouse0, 1));
    EXPECT_EQ("u6", this->Buttons(RelMouse0));
}

TEST_F(RelMouseDeviceTest, FactorAndInversionApply)
{
    struct Case
    {
        float factor;
        bool invert;
        int axis;
        int raw;
        int index;
        float value;
    };
    // One reading into an empty five-value filter: a fifth of raw / 10.
    const Case cases[] = {
        { 1.0f, false, 0, -50, 0, 1.0f },
        { 2.0f, false, 0, 50, 1, 2.0f },
        // Upward movement lands on -y, or on +y when inverted.
        { 1.0f, false, 1, -50, 2, 1.0f },
        { 1.0f, true, 1, -50, 3, 1.0f },
        // Inversion leaves the horizontal axis alone.
        { 1.0f, true, 0, 50, 1, 1.0f },
    };
    for (const Case& c : cases) {
        // A fresh device per case, so each filter starts empty; factor and inversion are set on
        // the shared input server.
        kRelMouseDevice* m = kNew(kRelMouseDevice)(this->kernel.Get(), this->input, 0, 3, 5, 0);
        this->input->SetMouseFactor(c.factor);
        this->input->SetInvertMouse(c.invert);
        this->input->FlushEvents();
        m->BeginFrame();
        m->OnAxis(c.axis, c.raw);
        EXPECT_NEAR(c.value, this->LastValue(RelMouse0, c.index), 1e-6) << c.axis << " " << c.raw;
        // index ^ 1 is the opposite direction on the same axis (0 and 1, 2 and 3), which must stay
        // 0.
        EXPECT_EQ(0.0f, this->LastValue(RelMouse0, c.index ^ 1));
        kDelete(m);
    }
}

TEST_F(RelMouseDeviceTest, WheelNotchesAreButtonClicks)
{
    // One reading of 120 is one click of +zbtn, pressed and released in the same frame.
    this->MouseFrame({ { 2, 120 } });
    // +zbtn is 5 + 5, -zbtn 5 + 4; the wheel has no axis values.
    EXPECT_EQ("d10 u10", this->Buttons(RelMouse0));
    EXPECT_TRUE(this->AxisValues(RelMouse0, 4).empty());
    EXPECT_TRUE(this->AxisValues(RelMouse0, 5).empty());
    // Two readings give two clicks of -zbtn, although -240 spans two notches of 120.
    this->MouseFrame({ { 2, -240 }, { 2, -120 } });
    EXPECT_EQ("d9 u9 d9 u9", this->Buttons(RelMouse0));
}

TEST_F(RelMouseDeviceTest, ButtonsAndChannels)
{
    // Buttons post their events at once, outside any frame.
    this->mouse->OnButton(4, true);
    this->mouse->OnButton(0, false);
    EXPECT_EQ("d4 u0", this->Buttons(RelMouse0));
    EXPECT_DEATH(this->mouse->OnButton(5, true), "");
    EXPECT_DEATH(this->mouse->OnAxis(3, 1), "");

    this->mouse->Export(this->devs);
    // Axis values are numbered -x, +x, -y, +y as 0 to 3, and the channels point at them.
    EXPECT_EQ("devid=2097152 type=5 axis=0", this->Channel("relmouse0/channels/-x"));
    EXPECT_EQ("devid=2097152 type=5 axis=3", this->Channel("relmouse0/channels/+y"));
    EXPECT_EQ("devid=2097152 type=6 btn=9", this->Channel("relmouse0/channels/-zbtn"));
    EXPECT_EQ("devid=2097152 type=6 btn=10", this->Channel("relmouse0/channels/+zbtn"));
    EXPECT_EQ("devid=2097152 type=6 btn=4", this->Channel("relmouse0/channels/btn4"));
    // Four channels per axis and one per button: 3 * 4 + 5 = 17.
    EXPECT_EQ(3 * 4 + 5, this->CountChannels("relmouse0"));
}

TEST_F(RelMouseDeviceTest, AMouseWithoutAxesStoresNothing)
{
    kRelMouseDevice* bare = kNew(kRelMouseDevice)(this->kernel.Get(), this->input, 1, 0, 2, 0);
    // With no axes the device keeps no values, yet its buttons still report under mouse number 1.
    EXPECT_EQ(0, bare->GetNumValues());
    bare->BeginFrame();
    bare->OnButton(1, true);
    bare->EndFrame();
    EXPECT_EQ("d1", this->Buttons(RelMouse0 + 1));
    kDelete(bare);
}
