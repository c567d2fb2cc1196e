#ifndef TOLL_CONTROL_ANGLESMOOTHER_H
#define TOLL_CONTROL_ANGLESMOOTHER_H
//------------------------------------------------------------------------------
/**
    @class Control::AngleSmoother
    The heading counterpart of FeedbackLoop: an angle in [0, 2pi) follows
    its goal in fixed time steps, each step moving it by stepSize x gain x
    the signed difference to the goal, taken the short way round (in
    [-pi, pi)). A positive gain approaches the goal. Like FeedbackLoop it
    never catches up more than half a second, and a jump back in time
    restarts it at the new time.
*/

namespace Control
{

class AngleSmoother
{
public:
    AngleSmoother();

    /// Sets the parameters and puts both the goal and the angle at value.
    void Reset(double time, float stepSize, float gain, float value);
    void SetGoal(float angle);
    float GetGoal() const;
    float GetState() const;
    double GetTime() const;
    /// Advances the angle to the time t.
    void Update(double t);

    /// The angle brought into [0, 2pi).
    static float Wrap(float angle);
    /// goal - current, both wrapped, brought into [-pi, pi).
    static float Difference(float goal, float current);

private:
    double time;
    float stepSize;
    float gain;
    float goal;
    float state;
};

} // namespace Control

#endif
