/*
 * Tests how App turns time-server steps into its own clock. Frame time is the real step times the
 * time factor, clamped into a range, and app time is the sum of frame times. Pausing freezes app
 * time, and unpausing restores the time at which the pause began. The fixture locks the step to
 * 0.01 s and calls UpdateTime once, so each test starts after a measured frame. LockStep sets the
 * step that the next UpdateTime measures, and Pass moves real time on by triggering the time
 * server directly.
 */
#include "application/app.h"
#include "kernel/ktimeserver.h"

#include "common/ktestkernel.h"

#include <gtest/gtest.h>

namespace
{

/// An application whose clock runs on the kernel's time server, stepped
/// by a lock step: every time server trigger advances it by that step.
class AppTime : public ::testing::Test
{
protected:
    AppTime()
    {
        this->kernel.log.Mute();
        this->LockStep(0.01);
        this->app.UpdateTime();
    }

    void LockStep(double seconds)
    {
        kTimeServer::Instance()->LockDeltaT(seconds);
    }

    /// Lets real time pass without the application seeing it.
    void Pass(double seconds)
    {
        this->LockStep(seconds);
        kTimeServer::Instance()->Trigger();
    }

    kTestKernel kernel;
    Application::App app;
};

struct StepCase
{
    // Locked real step in seconds, time factor to set, and the expected frame time.
    double realStep;
    float factor;
    double frameTime;
};

} // namespace

TEST_F(AppTime, FrameTimeIsTheScaledClampedStep)
{
    // Traced cases: a step of 2.0 clamps to the 0.5 ceiling; 0.1 × 0.125 = 0.0125; a factor of 10
    // is clamped to 4, so 0.1 gives 0.4; a factor of 0.01 becomes 0.125 and 1.0 × 0.125 = 0.125. A
    // positive step of 0.00005 passes unchanged.
    const StepCase cases[] = {
        {0.02, 1.0f, 0.02},
        {2.0, 1.0f, 0.5},
        {0.1, 0.125f, 0.0125},
        {0.1, 10.0f, 0.4},
        {0.00005, 1.0f, 0.00005},
        {1.0, 0.01f, 0.125},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.realStep);
        this->app.SetTimeFactor(c.factor);
        this->LockStep(c.realStep);
        const double before = this->app.GetTime();
        this->app.UpdateTime();
        EXPECT_NEAR(c.frameTime, this->app.GetFrameTime(), 1e-9);
        // App time must grow by exactly the frame time each update, so the clock is a running sum
        // of the clamped, scaled steps.
        EXPECT_NEAR(before + c.frameTime, this->app.GetTime(), 1e-9);
    }
}

TEST_F(AppTime, FactorIsClamped)
{
    // Pairs of set and read factors show the range is 0.125 to 4, with 4 itself kept.
    const float cases[][2] = {{10.0f, 4.0f}, {0.01f, 0.125f}, {1.5f, 1.5f}, {4.0f, 4.0f}};
    for (const auto& c : cases) {
        this->app.SetTimeFactor(c[0]);
        EXPECT_FLOAT_EQ(c[1], this->app.GetTimeFactor());
    }
}

TEST_F(AppTime, ClockGoingBackGivesTheSmallestStep)
{
    this->LockStep(0.0);
    // A zero step plus resetting the server to 0 makes the new reading lower than the last, and
    // the app then uses the 0.0001 floor instead of a negative step.
    kTimeServer::Instance()->SetTime(0.0);
    const double before = this->app.GetTime();
    this->app.UpdateTime();
    EXPECT_DOUBLE_EQ(0.0001, this->app.GetFrameTime());
    EXPECT_NEAR(before + 0.0001, this->app.GetTime(), 1e-12);
}

TEST_F(AppTime, PauseStopsTheClock)
{
    this->LockStep(0.02);
    this->app.UpdateTime();
    const double pausedAt = this->app.GetTime();
    this->app.SetPaused(true);
    // Three seconds of real time pass while paused; the UpdateTime that follows leaves both app
    // time and the last frame time, 0.02, untouched.
    this->Pass(1.0);
    this->Pass(2.0);
    this->app.UpdateTime();
    EXPECT_TRUE(this->app.IsPaused());
    EXPECT_DOUBLE_EQ(pausedAt, this->app.GetTime());
    EXPECT_DOUBLE_EQ(0.02, this->app.GetFrameTime());

    this->app.SetPaused(false);
    EXPECT_DOUBLE_EQ(pausedAt, this->app.GetTime());
    // The first step measures the whole pause, clamped.
    this->LockStep(0.02);
    this->app.UpdateTime();
    // The first update after the pause measures more than 3 s of real time, which clamps to 0.5
    // and is added to the paused time.
    EXPECT_DOUBLE_EQ(0.5, this->app.GetFrameTime());
    EXPECT_DOUBLE_EQ(pausedAt + 0.5, this->app.GetTime());
}

TEST_F(AppTime, PausingTwiceKeepsTheFirstPauseTime)
{
    this->app.SetPaused(true);
    const double pausedAt = this->app.GetTime();
    // Time set during the pause is thrown away on unpausing; the second SetPaused(true) does not
    // overwrite the first pause time.
    this->app.SetTime(pausedAt + 7.0);
    this->app.SetPaused(true);
    this->app.SetPaused(false);
    EXPECT_DOUBLE_EQ(pausedAt, this->app.GetTime());
    EXPECT_FALSE(this->app.IsPaused());
}
