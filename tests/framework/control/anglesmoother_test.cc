/*
 * Tests Control::AngleSmoother: Difference takes the shorter signed difference between two angles,
 * and Update moves the state toward the goal in fixed steps. Reset takes the time, the step
 * length, the gain and the start state, and each step closes gain × step of the gap left. A time
 * gap that is too large, or a time that goes backwards, restarts the clock without moving the
 * state.
 */
#include "control/anglesmoother.h"
#include "mathlib/kmath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using Control::AngleSmoother;

TEST(AngleSmoother, DifferenceTakesTheShortWayRound)
{
    struct Case
    {
        // Each expected difference lies in [-pi, pi), with the goal wrapped into range first.
        float goal, current, diff;
    } cases[] = {
        {0.1f, 6.2f, 0.1f + 2.0f * K_PI - 6.2f}, // across 0, forwards
        {6.2f, 0.1f, -(0.1f + 2.0f * K_PI - 6.2f)},
        {1.0f, 0.5f, 0.5f},
        {0.0f, K_PI, -K_PI}, // exactly opposite: [-pi, pi)
        {-0.5f, 0.5f, -1.0f}, // goal wrapped first
        {7.0f, 0.0f, 7.0f - 2.0f * K_PI},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.diff, AngleSmoother::Difference(c.goal, c.current), 1e-5f)
            << c.goal << " from " << c.current;
    }
    // 0.1 + 2pi - 6.2 is about 0.183, going forward across 2pi.
    EXPECT_NEAR(0.183f, AngleSmoother::Difference(0.1f, 6.2f), 0.001f);
}

TEST(AngleSmoother, TurnsThroughZeroInsteadOfBackThroughPi)
{
    AngleSmoother s;
    // It starts at 6.2 with the goal 0.1, so the short way runs forward through 2pi and back to 0.
    s.Reset(0.0, 0.001f, 8.0f, 6.2f);
    s.SetGoal(0.1f);
    double t = 0.0;
    bool passedPi = false;
    for (int i = 0; i < 200; i++) {
        t += 0.01;
        s.Update(t);
        const float a = s.GetState();
        // The state is kept wrapped into [0, 2pi) at every step.
        ASSERT_GE(a, 0.0f);
        ASSERT_LT(a, 2.0f * K_PI);
        // the short way stays near 0 / 2pi
        if (std::fabs(a - K_PI) < 2.5f) {
            passedPi = true;
        }
    }
    EXPECT_FALSE(passedPi);
    EXPECT_NEAR(0.1f, s.GetState(), 1e-3f);
}

TEST(AngleSmoother, ConvergesByTheFixedStep)
{
    // gain 1: each 1 ms step takes 0.1 % of the remaining difference
    struct Case
    {
        int steps;
    } cases[] = {{1}, {10}, {100}, {500}};
    for (const Case& c : cases) {
        AngleSmoother s;
        s.Reset(10.0, 0.001f, 1.0f, 0.0f);
        s.SetGoal(1.0f);
        s.Update(10.0 + c.steps * 0.001 - 1e-7);
        EXPECT_NEAR(1.0 - std::pow(0.999, c.steps), s.GetState(), 1e-4) << c.steps << " steps";
    }
}

TEST(AngleSmoother, JumpsInsteadOfCatchingUpOrRunningBack)
{
    AngleSmoother s;
    s.Reset(1.0, 0.001f, 8.0f, 0.0f);
    s.SetGoal(1.0f);
    // A 0.6 s gap is treated as a stall: the time jumps to 1.6 and the state stays where it was.
    s.Update(1.6); // 0.6 s stall: restart at 1.6 without moving
    EXPECT_EQ(1.6, s.GetTime());
    EXPECT_EQ(0.0f, s.GetState());
    s.Update(1.61); // then 10 steps
    // Gain 8 with 1 ms steps closes 0.8 % of the gap per step, so after 10 steps the state is 1 -
    // 0.992^10, about 0.077.
    EXPECT_NEAR(1.0 - std::pow(1.0 - 0.008, 10), s.GetState(), 1e-4);
    const float before = s.GetState();
    // A time earlier than the last one also restarts the clock without a step.
    s.Update(1.0); // back in time: restart, no move
    EXPECT_EQ(1.0, s.GetTime());
    EXPECT_EQ(before, s.GetState());
}

} // namespace
