#ifndef TOLL_PHYSICS_FEEDBACKLOOP_H
#define TOLL_PHYSICS_FEEDBACKLOOP_H
//------------------------------------------------------------------------------
/**
    @class FeedbackLoop
    A first-order smoother that lets a value follow a goal in fixed time
    steps, independent of the frame rate: each step moves the state by
    stepSize x gain x (state - goal), so a gain of -g approaches the goal
    with the time constant 1/g seconds. The value type needs + - and a
    product with float, such as vector3 (components are stepped in floats).

    Update never catches up more than half a second: after a stall or a
    jump back in time (by a step or more) the smoother starts again from
    the new time without moving. The state runs up to the first step boundary at or after the
    time, so it may lead it by less than one step.
*/

/// Runs step once per fixed step from time up to t, as FeedbackLoop does:
/// a jump back by a step or more, or a gap over half a second, restarts at
/// t without stepping; time ends at the first step boundary at or after t.
template<class STEP>
void
FeedbackSteps(double& time, double t, float stepSize, STEP step)
{
    // The state may lead t by up to a step; only a time further back is a
    // jump.
    const double dt = t - time;
    if (dt <= -double(stepSize) || dt > 0.5) {
        time = t;
    }
    // A zero step would never reach t.
    if (stepSize <= 0.0f) {
        time = t;
        return;
    }
    while (time < t) {
        step();
        time += stepSize;
    }
}

template<class TYPE>
class FeedbackLoop
{
public:
    FeedbackLoop();

    /// Sets the parameters and puts both the goal and the state at value.
    void Reset(double time, float stepSize, float gain, const TYPE& value);
    void SetGoal(const TYPE& goal);
    const TYPE& GetGoal() const;
    const TYPE& GetState() const;
    double GetTime() const;
    /// Advances the state to the time t.
    void Update(double t);

private:
    double time;
    float stepSize;
    float gain;
    TYPE goal;
    TYPE state;
};

//------------------------------------------------------------------------------
template<class TYPE>
FeedbackLoop<TYPE>::FeedbackLoop() :
    time(0.0),
    stepSize(0.001f),
    gain(-1.0f),
    goal(),
    state()
{
}

template<class TYPE>
void
FeedbackLoop<TYPE>::Reset(double t, float step, float g, const TYPE& value)
{
    this->time = t;
    this->stepSize = step;
    this->gain = g;
    this->goal = value;
    this->state = value;
}

template<class TYPE>
void
FeedbackLoop<TYPE>::SetGoal(const TYPE& g)
{
    this->goal = g;
}

template<class TYPE>
const TYPE&
FeedbackLoop<TYPE>::GetGoal() const
{
    return this->goal;
}

template<class TYPE>
const TYPE&
FeedbackLoop<TYPE>::GetState() const
{
    return this->state;
}

template<class TYPE>
double
FeedbackLoop<TYPE>::GetTime() const
{
    return this->time;
}

template<class TYPE>
void
FeedbackLoop<TYPE>::Update(double t)
{
    FeedbackSteps(this->time, t, this->stepSize, [this]() {
        this->state = this->state + ((this->state - this->goal) * this->gain) * this->stepSize;
    });
}

#endif
