/*
 * Tests FeedbackLoop<vector3>, which moves a state toward a goal in fixed time steps. Reset takes
 * the start time, the step length, a factor and the state; Update runs whole steps up to the given
 * time. With a step of 0.001 and a factor of -1, each step closes 0.1 % of the gap to the goal.
 */
#include "physics/feedbackloop.h"
#include "mathlib/vector3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST(FeedbackLoopTest, StepsTowardTheGoalAtAFixedRate)
{
    FeedbackLoop<vector3> loop;
    loop.Reset(0.0, 0.001f, -1.0f, vector3(0, 0, 0));
    loop.SetGoal(vector3(1, 2, -1));
    loop.Update(0.1);
    // 100 steps, each closing 0.1 % of the gap.
    const float closed = 1.0f - std::pow(0.999f, 100.0f);
    EXPECT_NEAR(closed, loop.GetState().x, 1e-5f);
    EXPECT_NEAR(2.0f * closed, loop.GetState().y, 1e-5f);
    EXPECT_NEAR(-closed, loop.GetState().z, 1e-5f);
    EXPECT_GE(loop.GetTime(), 0.1);
    // The loop stops at the first whole step at or past 0.1.
    EXPECT_LT(loop.GetTime(), 0.1 + 0.001);
}

TEST(FeedbackLoopTest, UpdatesShorterThanAStepGiveTheSameState)
{
    FeedbackLoop<vector3> once;
    FeedbackLoop<vector3> often;
    for (FeedbackLoop<vector3>* loop : {&once, &often}) {
        loop->Reset(0.0, 0.001f, -1.0f, vector3(0, 0, 0));
        loop->SetGoal(vector3(1, 0, 0));
    }
    once.Update(0.1);
    for (int i = 1; i <= 300; i++) {
        // 300 updates of 1/3000 s each, a third of a step apiece, also end at 0.1.
        often.Update(i / 3000.0);
    }
    EXPECT_NEAR(once.GetState().x, often.GetState().x, 1e-5f);
}

TEST(FeedbackLoopTest, StallsAndJumpsBackRestartWithoutMoving)
{
    struct Case
    {
        double time;
        float state;  // of x, with the goal at 1
    };
    const float afterTen = 1.0f - std::pow(0.999f, 10.0f);
    const Case cases[] = {
        {0.6, 0.0f},         // more than 0.5 s ahead: no catching up
        {0.6, 0.0f},         // the same time: nothing
        {0.61, afterTen},    // 10 steps
        {0.3, afterTen},     // back in time: restart there
        {0.3, afterTen},
    };
    FeedbackLoop<vector3> loop;
    loop.Reset(0.0, 0.001f, -1.0f, vector3(0, 0, 0));
    loop.SetGoal(vector3(1, 0, 0));
    for (const Case& c : cases) {
        loop.Update(c.time);
        EXPECT_NEAR(c.state, loop.GetState().x, 1e-6f) << c.time;
        EXPECT_NEAR(c.time, loop.GetTime(), 0.001) << c.time;
    }
}

TEST(FeedbackLoopTest, ResetPutsStateAndGoalTogether)
{
    FeedbackLoop<vector3> loop;
    loop.SetGoal(vector3(5, 5, 5));
    loop.Reset(2.0, 0.01f, -4.0f, vector3(1, 2, 3));
    // Reset also sets the goal to the new state, so the earlier goal of 5 is dropped and nothing
    // moves.
    loop.Update(2.3);
    EXPECT_EQ(vector3(1, 2, 3), loop.GetState());
    EXPECT_EQ(vector3(1, 2, 3), loop.GetGoal());
}

} // namespace
