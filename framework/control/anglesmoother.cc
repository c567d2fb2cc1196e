/*
 * Keeps an angle following a goal angle in fixed time steps, with goal and state both held in [0,
 * 2pi). Reset and SetGoal wrap what they are given. Update hands the span from the stored time to
 * t to FeedbackSteps, whose callback moves the state by stepSize times gain times the short-way
 * difference from Difference, and wraps it again.
 */
#include "control/anglesmoother.h"
#include "physics/feedbackloop.h"
#include "mathlib/kmath.h"

#include <cmath>

namespace Control
{

//------------------------------------------------------------------------------
AngleSmoother::AngleSmoother() :
    time(0.0),
    stepSize(0.001f),
    gain(1.0f),
    goal(0.0f),
    state(0.0f)
{
}

//------------------------------------------------------------------------------
void
AngleSmoother::Reset(double t, float step, float g, float value)
{
    this->time = t;
    this->stepSize = step;
    this->gain = g;
    this->goal = Wrap(value);
    // Starting the state at the goal leaves nothing for the first Update to close.
    this->state = this->goal;
}

//------------------------------------------------------------------------------
void
AngleSmoother::SetGoal(float angle)
{
    this->goal = Wrap(angle);
}

float
AngleSmoother::GetGoal() const
{
    return this->goal;
}

float
AngleSmoother::GetState() const
{
    return this->state;
}

double
AngleSmoother::GetTime() const
{
    return this->time;
}

//------------------------------------------------------------------------------
float
AngleSmoother::Wrap(float angle)
{
    const float twoPi = 2.0f * K_PI;
    // An infinite or NaN angle would never leave the loop below, or would come out of fmod as NaN,
    // so it maps to 0.
    if (!std::isfinite(angle)) {
        return 0.0f;
    }
    // Example: -0.5 becomes about 5.78 (2pi - 0.5), so fmod only has to fold values of 2pi and
    // above.
    while (angle < 0.0f) {
        angle += twoPi;
    }
    angle = std::fmod(angle, twoPi);
    // fmod of a value just below 2pi after the additions can round to 2pi
    return angle >= twoPi ? 0.0f : angle;
}

//------------------------------------------------------------------------------
float
AngleSmoother::Difference(float goalAngle, float current)
{
    float diff = Wrap(goalAngle) - Wrap(current);
    // Example: goal 0.1 and current 6.2 give -6.1, which is below -pi; adding 2pi makes it about
    // 0.18, the short way forward.
    if (diff >= K_PI) {
        diff -= 2.0f * K_PI;
    } else if (diff < -K_PI) {
        diff += 2.0f * K_PI;
    }
    return diff;
}

//------------------------------------------------------------------------------
void
AngleSmoother::Update(double t)
{
    FeedbackSteps(this->time, t, this->stepSize, [this]() {
        const float diff = Difference(this->goal, this->state);
        // Wrapping after each step keeps the state in [0, 2pi) when a step crosses zero.
        this->state = Wrap(this->state + this->stepSize * this->gain * diff);
    });
}

} // namespace Control
