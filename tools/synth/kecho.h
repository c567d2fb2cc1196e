#ifndef K_ECHO_H
#define K_ECHO_H
//------------------------------------------------------------------------------
/**
    @class kEcho
    A ping-pong echo: repeats alternate between the sides, each one quieter
    and a little darker than the one before.
*/
#include "tools/synth/kstereoeffect.h"

#include <vector>

class kEcho : public kStereoEffect
{
public:
    kEcho(int rate, double seconds, double feedback);
    void Process(float in, float& outLeft, float& outRight) override;

private:
    std::vector<float> left;
    std::vector<float> right;
    int pos;
    float feedback;
    float toneLeft;
    float toneRight;
};

#endif
